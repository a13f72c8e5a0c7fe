// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/clipboard.h"

#include <unistd.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>

// Xlib last: its macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xlib.h>

namespace vz::platform {
namespace {

constexpr int kKeeperStartLimitMs = 2000;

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
  keeper.setChildProcessModifier([] { ::setsid(); });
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
