// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Text from the settings file goes into a field and comes back with the same bytes, valid
// UTF-8 or not.
#include "platform/raw_text.h"

#include <gtest/gtest.h>

#include <random>

namespace vz::platform {
namespace {

TEST(RawText, EveryByteStringComesBackUnchanged) {
  const struct {
    std::string bytes;
    bool utf8;
  } cases[] = {
      {"", true},
      {"C:\\Musik\\Spèl 音楽 😀.exe", true},
      {"--title=Caf\xe9", false},            // Latin-1
      {"\xff\xfe", false},                   // a UTF-16 byte-order mark
      {"\xed\xb2\x80", false},               // an encoded surrogate
      {"\xc0\xaf", false},                   // an overlong "/"
      {"\xf4\x90\x80\x80", false},           // beyond U+10FFFF
      {std::string("a\xe2\x82", 3), false},  // cut short
      {std::string("\0\x80x", 3), false},
  };
  for (const auto& c : cases) {
    const QString text = TextFromBytes(c.bytes);
    EXPECT_EQ(BytesFromText(text), c.bytes) << c.bytes;
    if (c.utf8) {
      EXPECT_EQ(text, QString::fromStdString(c.bytes)) << c.bytes;
    }
  }

  std::mt19937 random(7);
  for (int i = 0; i < 20000; ++i) {
    std::string bytes(random() % 12, '\0');
    for (char& b : bytes)
      b = static_cast<char>(random() % 4 == 0 ? random() % 0x80 : 0x80 + random() % 0x80);
    ASSERT_EQ(BytesFromText(TextFromBytes(bytes)), bytes);
  }
}

TEST(RawText, TypedTextIsWrittenAsUtf8) {
  EXPECT_EQ(BytesFromText(QString::fromUtf8("é€😀") + TextFromBytes("\xe9")), "é€😀\xe9");
  // A lone surrogate that no file produced cannot be typed either; it becomes U+FFFD.
  EXPECT_EQ(BytesFromText(QString(QChar(0xD800))), "\xef\xbf\xbd");
}

}  // namespace
}  // namespace vz::platform
