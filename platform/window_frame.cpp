// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/window_frame.h"

#include <QGuiApplication>
#include <QWindow>
#include <cmath>

// Xlib last: its macros (None, Bool, Status) would clash with Qt's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace vz::platform {

std::optional<QMargins> StatedFrame(const QWindow* window) {
  if (window == nullptr || qGuiApp == nullptr) return std::nullopt;
  const auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  Display* display = x11 != nullptr ? x11->display() : nullptr;
  // Asked of a window that exists on the display only: winId() would make one.
  if (display == nullptr || window->handle() == nullptr) return std::nullopt;
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", True);
  if (extents == 0) return std::nullopt;  // no window manager has ever stated one
  Atom type = 0;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  const int status =
      XGetWindowProperty(display, static_cast<::Window>(window->winId()), extents, 0, 4, False,
                         XA_CARDINAL, &type, &format, &count, &remaining, &data);
  std::optional<QMargins> frame;
  if (status == Success && type == XA_CARDINAL && format == 32 && count == 4) {
    // Format 32 comes as longs; the order is left, right, top, bottom, in device pixels.
    const auto* values = reinterpret_cast<const long*>(data);  // NOLINT(*-reinterpret-cast)
    const qreal ratio = window->devicePixelRatio();
    const auto logical = [ratio](long v) { return static_cast<int>(std::lround(v / ratio)); };
    frame =
        QMargins(logical(values[0]), logical(values[2]), logical(values[1]), logical(values[3]));
  }
  if (data != nullptr) XFree(data);
  return frame;
}

}  // namespace vz::platform
