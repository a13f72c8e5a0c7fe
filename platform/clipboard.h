// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The plain-text clipboard.
#pragma once

#include <string>

namespace vz::platform {

// Puts `text` (UTF-8) on the clipboard as plain text, replacing what was there.
void SetClipboardText(const std::string& text);

// Call as the program ends, before the application object goes. On X11 a clipboard
// lives only as long as the program that owns it: when the program still owns it and no
// clipboard manager runs to take the text over (Qt hands it to one itself), a small
// detached process (xclip) keeps serving the text until another program takes the
// clipboard, and then ends.
void KeepClipboardAfterExit();

}  // namespace vz::platform
