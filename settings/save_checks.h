// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The text checks and conversions of the save.
#pragma once

#include <stdexcept>
#include <string>

namespace vz::settings {

// Every character a digit or a point; the empty text passes, several points pass.
bool IsDecimalText(const std::string& text);
// Every character a digit; the empty text passes.
bool IsDigitText(const std::string& text);
// The text without the characters of code 32 or below (blanks, control characters) at
// both ends.
std::string TrimControl(const std::string& text);

// A text that is no 32-bit integer. The message quotes the rejected text, ready to show.
class ConversionError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Strict conversion: an optional sign and decimal digits within the 32-bit range; throws
// ConversionError for anything else, the empty text included.
int StrToInt(const std::string& text);

}  // namespace vz::settings
