// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The frame a window manager draws around a top-level window.
#pragma once

#include <QMargins>
#include <optional>

class QWindow;

namespace vz::platform {

// The widths of the frame around `window` (title bar, borders) in logical pixels, as the
// window manager states them (_NET_FRAME_EXTENTS on X11); none where it states none yet,
// or on another platform.
std::optional<QMargins> StatedFrame(const QWindow* window);

}  // namespace vz::platform
