// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/clipboard.h"

#include <fcntl.h>
#include <linux/close_range.h>
#include <unistd.h>
#include <wayland-client.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QProcess>
#include <climits>
#include <string_view>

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

// The keeper reads the text, takes the clipboard, and leaves a child behind that serves it
// until another program takes the clipboard. Its own session keeps the child out of the
// hang-up sent to a closed terminal's processes.
void StartKeeper(const QByteArray& text, const QString& program, const QStringList& arguments,
                 const QProcessEnvironment& environment) {
  QProcess keeper;
  keeper.setProgram(program);
  keeper.setArguments(arguments);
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

void KeepOnX11(Display* display, const QByteArray& text) {
  if (ClipboardManagerRuns(display)) return;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert("DISPLAY", QString::fromLocal8Bit(DisplayString(display)));
  StartKeeper(text, "xclip", {"-selection", "clipboard", "-in"}, environment);
}

void NoteGlobal(void* data, wl_registry* /*registry*/, uint32_t /*name*/, const char* interface,
                uint32_t /*version*/) {
  const std::string_view offered(interface);
  if (offered == "zwlr_data_control_manager_v1" || offered == "ext_data_control_manager_v1") {
    *static_cast<bool*>(data) = true;
  }
}

void IgnoreRemoval(void* /*data*/, wl_registry* /*registry*/, uint32_t /*name*/) {}

// The compositors that let a program without a window hold the clipboard (wlroots ones such
// as sway, and KDE's) keep nothing of their own after its owner ends, so it is lost unless a
// clipboard manager runs; wl-copy can take it over there unseen. GNOME and weston offer no
// such thing but keep the clipboard themselves; wl-copy would have to open a window of its
// own there to take it.
bool CompositorOffersDataControl() {
  wl_display* display = wl_display_connect(nullptr);
  if (display == nullptr) return false;
  bool offered = false;
  wl_registry* registry = wl_display_get_registry(display);
  static const wl_registry_listener kListener = {NoteGlobal, IgnoreRemoval};
  wl_registry_add_listener(registry, &kListener, &offered);
  wl_display_roundtrip(display);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return offered;
}

void KeepOnWayland(const QByteArray& text) {
  if (!CompositorOffersDataControl()) return;
  // wl-copy tells the text's type from the text itself, as plain text here.
  StartKeeper(text, "wl-copy", {}, QProcessEnvironment::systemEnvironment());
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
  const QClipboard* clipboard = QGuiApplication::clipboard();
  if (clipboard == nullptr || !clipboard->ownsClipboard()) return;
  const QByteArray text = clipboard->text(QClipboard::Clipboard).toUtf8();
  const auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  if (Display* display = x11 != nullptr ? x11->display() : nullptr) {
    KeepOnX11(display, text);
  } else if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
    KeepOnWayland(text);
  }
}

}  // namespace vz::platform
