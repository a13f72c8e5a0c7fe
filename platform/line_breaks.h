// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Multi-line texts of the program separate their lines with "\n\r" (line feed, then
// carriage return). Labels and message boxes each show them in their own way.
#pragma once

#include <string>
#include <string_view>

namespace vz::platform {

// For labels: each "\n\r" pair, and any other lone CR or LF, becomes one "\n".
std::string LabelLineBreaks(std::string_view text);

// For message boxes: every line break (LF + CR or CR + LF, or either alone) becomes CR LF.
std::string MessageBoxLineBreaks(std::string_view text);

}  // namespace vz::platform
