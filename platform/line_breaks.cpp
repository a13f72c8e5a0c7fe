// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/line_breaks.h"

namespace vz::platform {
namespace {

std::string ReplaceLineBreaks(std::string_view text, std::string_view with) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    // "a\r\n\nb" has two breaks, the pair and the single LF, so an empty line survives.
    if (c != '\n' && c != '\r') {
      out += c;
      continue;
    }
    // A pair of different break characters is one line break.
    if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r') && text[i + 1] != c)
      ++i;
    out += with;
  }
  return out;
}

}  // namespace

std::string LabelLineBreaks(std::string_view text) {
  return ReplaceLineBreaks(text, "\n");
}

std::string MessageBoxLineBreaks(std::string_view text) {
  return ReplaceLineBreaks(text, "\r\n");
}

}  // namespace vz::platform
