// The plain-text clipboard.
#pragma once

#include <string>

namespace vz::platform {

// Puts `text` (UTF-8) on the clipboard as plain text, replacing what was there.
void SetClipboardText(const std::string& text);

}  // namespace vz::platform
