// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/line_breaks.h"

#include <gtest/gtest.h>

namespace vz::platform {
namespace {

// Runs each text through both converters and compares whole strings. "\n\r" and "\r\n" count as
// one break, and so does a lone "\r" or "\n". "a\n\n\rb" therefore holds two: a lone "\n", then a
// pair.
TEST(LineBreaks, LabelsShowEachPairAsOneBreakAndBoxesUseCrLf) {
  const struct {
    const char* text;
    const char* label;
    const char* box;
  } cases[] = {
      {"a\n\rb", "a\nb", "a\r\nb"},
      {"a\r\nb", "a\nb", "a\r\nb"},
      {"a\nb\rc", "a\nb\nc", "a\r\nb\r\nc"},
      {"a\n\n\rb", "a\n\nb", "a\r\n\r\nb"},
      {"no breaks", "no breaks", "no breaks"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(LabelLineBreaks(c.text), c.label) << c.text;
    EXPECT_EQ(MessageBoxLineBreaks(c.text), c.box) << c.text;
  }
}

}  // namespace
}  // namespace vz::platform
