// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The plain-text clipboard.
#pragma once

#include <string>

namespace vz::platform {

// Puts `text` (UTF-8) on the clipboard as plain text, replacing what was there.
void SetClipboardText(const std::string& text);

// Call as the program ends, before the application object goes. A clipboard lives only
// as long as the program that owns it, unless someone takes the text over: on X11 a
// clipboard manager (Qt hands it to one itself), on Wayland GNOME and weston themselves.
// Where the program still owns the clipboard and nobody would, a small detached process
// (xclip on X11, wl-copy on Wayland) keeps serving the text until another program takes
// the clipboard, and then ends.
void KeepClipboardAfterExit();

}  // namespace vz::platform
