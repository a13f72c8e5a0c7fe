// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The texts --info shows beside the title: instruments' and samples' names in
// either layout, the message chunk, a file cut short, and each text in the
// locale's encoding.

#include "tools/songtool/song_texts.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cstring>
#include <string>
#include <vector>

namespace vz::songtool {
namespace {

void Le(std::vector<uint8_t>& b, size_t at, uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i)
    b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}
void Name(std::vector<uint8_t>& b, size_t at, const char* name) {
  std::memcpy(b.data() + at, name, std::strlen(name));
}

// A song of one empty pattern and two instruments: the first with two samples of
// 4 data bytes each, the second with none; then a message chunk.
std::vector<uint8_t> Song(uint16_t version, const std::string& message) {
  std::vector<uint8_t> header(336), pattern(9), first(263), samples(80), second(29);
  std::memcpy(header.data(), "Extended Module: ", 17);
  Le(header, 58, version, 2);
  Le(header, 60, 276, 4);
  Le(header, 70, 1, 2);  // patterns
  Le(header, 72, 2, 2);  // instruments
  Le(pattern, 0, 9, 4);
  Le(pattern, 5, 64, 2);
  Le(first, 0, 263, 4);
  Name(first, 4, "Bass");
  first[27] = 2;
  Le(first, 29, 40, 4);
  for (int s = 0; s < 2; ++s) {
    Le(samples, 40 * static_cast<size_t>(s), 4, 4);
    Name(samples, 40 * static_cast<size_t>(s) + 18, s == 0 ? "bass.wav" : "");
  }
  Le(second, 0, 29, 4);
  Name(second, 4, "greetings to all");
  const std::vector<uint8_t> data(8, 0x11);
  std::vector<uint8_t> song = header;
  auto add = [&](const std::vector<uint8_t>& part) {
    song.insert(song.end(), part.begin(), part.end());
  };
  if (version >= 0x0104) {
    add(pattern), add(first), add(samples), add(data), add(second);
  } else {
    add(first), add(samples), add(second), add(pattern), add(data);
  }
  if (!message.empty()) {
    std::vector<uint8_t> chunk(8);
    std::memcpy(chunk.data(), "text", 4);
    Le(chunk, 4, static_cast<uint32_t>(message.size()), 4);
    add(chunk);
    song.insert(song.end(), message.begin(), message.end());
  }
  return song;
}

TEST(SongTextsTest, NamesAndMessageInEitherLayout) {
  for (const uint16_t version : {0x0104, 0x0103}) {
    const SongTexts t = ReadSongTexts(Song(version, "line one\r\nline two\rthree"));
    ASSERT_EQ(t.instruments.size(), 2u) << version;
    EXPECT_EQ(t.instruments[0].number, 1);
    EXPECT_EQ(t.instruments[0].name, "Bass");
    EXPECT_EQ(t.instruments[0].samples, (std::vector<std::string>{"bass.wav", ""}));
    EXPECT_EQ(t.instruments[1].name, "greetings to all");
    EXPECT_TRUE(t.instruments[1].samples.empty());
    EXPECT_EQ(t.message, "line one\nline two\nthree") << version;
  }
  EXPECT_EQ(ReadSongTexts(Song(0x0104, "")).message, "");
}

TEST(SongTextsTest, AFileCutShortGivesWhatComesBeforeTheCut) {
  std::vector<uint8_t> song = Song(0x0104, "never reached");
  song.resize(336 + 9 + 263 + 20);  // inside the first sample header
  const SongTexts t = ReadSongTexts(song);
  EXPECT_TRUE(t.instruments.empty());
  EXPECT_TRUE(t.message.empty());
  song = Song(0x0104, "cut");
  song.pop_back();
  EXPECT_EQ(ReadSongTexts(song).instruments.size(), 2u);
  EXPECT_TRUE(ReadSongTexts(song).message.empty());
  EXPECT_TRUE(ReadSongTexts(std::vector<uint8_t>(40)).instruments.empty());
  // Every cut, in either layout, reads nothing past the end (checked under the
  // sanitizers) and never more instruments than there are.
  for (const uint16_t version : {0x0104, 0x0103}) {
    const std::vector<uint8_t> whole = Song(version, "message");
    for (size_t n = 0; n < whole.size(); ++n) {
      const std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(n));
      EXPECT_LE(ReadSongTexts(cut).instruments.size(), 2u) << n;
    }
  }
}

TEST(SongTextsTest, TextsAreShownInTheLocalesEncoding) {
  struct Case {
    const char* bytes;
    const char* utf8;  // under a UTF-8 locale
    const char* c;     // under the C locale
  };
  const Case cases[] = {
      {"Caf\xC3\xA9 \xE2\x99\xAA", "Café ♪", "Caf? ?"},  // UTF-8
      {"Caf\x82 \x0E", "Café ?", "Caf? ?"},              // code page 437, a control code
      {"name  \0ignored", "name", "name"},
      {"\xC3", "├", "?"},                    // a lone lead byte is not UTF-8
      {"\xE6\x97\xA5 \xE2\x99", "日", "?"},  // the field cut the last character short
  };
  const std::string before = std::setlocale(LC_CTYPE, nullptr);
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) GTEST_SKIP() << "no C.UTF-8 locale";
  for (const Case& c : cases)
    EXPECT_EQ(ShownText(std::string(c.bytes, std::strlen(c.bytes) + (c.bytes[0] == 'n' ? 9 : 0))),
              c.utf8)
        << c.bytes;
  // A status line is cut to the terminal's columns between characters.
  EXPECT_EQ(FitColumns("Café ♪ tune", 6), "Café ♪");
  EXPECT_EQ(FitColumns("日本語", 5), "日本");  // two columns each
  EXPECT_EQ(FitColumns("ab", 5), "ab");
  std::setlocale(LC_CTYPE, "C");
  EXPECT_EQ(FitColumns("abcdef", 3), "abc");
  for (const Case& c : cases)
    EXPECT_EQ(ShownText(std::string(c.bytes, std::strlen(c.bytes) + (c.bytes[0] == 'n' ? 9 : 0))),
              c.c)
        << c.bytes;
  std::setlocale(LC_CTYPE, before.c_str());
}

}  // namespace
}  // namespace vz::songtool
