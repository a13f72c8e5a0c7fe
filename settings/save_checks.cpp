// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/save_checks.h"

#include <algorithm>

#include "settings/settings_file.h"

namespace vz::settings {

namespace {
bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}
// The cast keeps bytes above 127 out of the range: where char is signed they would be negative,
// pass as 32 or below, and TrimControl would cut UTF-8 letters off the ends.
bool IsBlankOrControl(char c) {
  return static_cast<unsigned char>(c) <= 32;
}
}  // namespace

bool IsDecimalText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return IsDigit(c) || c == '.'; });
}

bool IsDigitText(const std::string& text) {
  return std::all_of(text.begin(), text.end(), IsDigit);
}

std::string TrimControl(const std::string& text) {
  const auto first = std::find_if_not(text.begin(), text.end(), IsBlankOrControl);
  // base() turns the reverse hit into the position just past the last kept character. For a text
  // of blanks only, first is the end and last the beginning, so the test below gives the empty
  // text.
  const auto last = std::find_if_not(text.rbegin(), text.rend(), IsBlankOrControl).base();
  return first < last ? std::string(first, last) : std::string();
}

int StrToInt(const std::string& text) {
  int value = 0;
  if (!ParseStoredInt(text, &value))
    throw ConversionError("\"" + text + "\" is an invalid integer");
  return value;
}

}  // namespace vz::settings
