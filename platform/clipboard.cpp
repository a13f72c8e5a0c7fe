// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/clipboard.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <climits>

// Xlib last: its macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace vz::platform {
namespace {

constexpr int kKeeperStartLimitMs = 2000;

// In the child, before it runs xclip: every descriptor but the standard three closes at
// the exec. The keeper outlives the panel, and a descriptor the panel had from its caller
// (a lock, the write end of a pipe a launcher waits on) would stay held until another
// program takes the clipboard.
void CloseInheritedOnExec() {
  if (::close_range(3, UINT_MAX, CLOSE_RANGE_CLOEXEC) == 0) return;
  const long limit = ::sysconf(_SC_OPEN_MAX);
  const int last = limit > 0 && limit < 65536 ? static_cast<int>(limit) : 65536;
  for (int fd = 3; fd < last; ++fd) {
    const int flags = ::fcntl(fd, F_GETFD);
    if (flags >= 0) ::fcntl(fd, F_SETFD, flags | FD_CLOEXEC);
  }
}

bool ClipboardManagerRuns(Display* display) {
  const Atom manager = XInternAtom(display, "CLIPBOARD_MANAGER", False);
  return XGetSelectionOwner(display, manager) != None;
}

// xclip reads the text, takes the clipboard, and leaves a child behind that serves it
// until another program takes the clipboard. Its own session keeps the child out of
// the hang-up sent to a closed terminal's processes.
void StartKeeper(const QByteArray& text, const char* display_name) {
  QProcess keeper;
  keeper.setProgram("xclip");
  keeper.setArguments({"-selection", "clipboard", "-in"});
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", QString::fromLocal8Bit(display_name));
  keeper.setProcessEnvironment(environment);
  keeper.setStandardOutputFile(QProcess::nullDevice());
  keeper.setStandardErrorFile(QProcess::nullDevice());
  keeper.setChildProcessModifier([] {
    ::setsid();
    CloseInheritedOnExec();
  });
  keeper.start(QIODevice::WriteOnly);
  if (!keeper.waitForStarted(kKeeperStartLimitMs)) return;
  keeper.write(text);
  keeper.closeWriteChannel();
  if (!keeper.waitForFinished(kKeeperStartLimitMs)) keeper.kill();
}

}  // namespace

void SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       QClipboard::Clipboard);
  }
}

void KeepClipboardAfterExit() {
  auto* application = qGuiApp;
  if (application == nullptr) return;
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  if (display == nullptr) return;  // not X11: the session's clipboard manager keeps it
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || !clipboard->ownsClipboard()) return;
  if (ClipboardManagerRuns(display)) return;
  StartKeeper(clipboard->text(QClipboard::Clipboard).toUtf8(), DisplayString(display));
}

}  // namespace vz::platform
