// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmplay's keys from what a terminal sends: an Escape alone quits, while the escape
// sequences of arrows and other special keys, which start with the same byte, are
// taken whole and never leak their later bytes as keys of their own.

#include "tools/xmplay/keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vz::xmplay {
namespace {

// Feeds the bytes; '|' stands for a pause longer than a sequence takes. Returns the
// keys that came out.
std::vector<Key> Decode(const std::string& input) {
  KeyDecoder decoder;
  std::vector<Key> keys;
  for (char c : input) {
    const Key key = c == '|' ? decoder.Timeout() : decoder.Feed(static_cast<unsigned char>(c));
    if (key != Key::kNone) keys.push_back(key);
  }
  return keys;
}

TEST(KeyDecoderTest, SequencesAndLoneEscapes) {
  struct Case {
    const char* what;
    std::string input;
    std::vector<Key> keys;
  };
  const Case cases[] = {
      {"Escape alone", "\x1b|", {Key::kQuit}},
      {"Escape twice", "\x1b\x1b", {Key::kQuit}},
      {"Escape, not yet alone", "\x1b", {}},
      {"arrows", "\x1b[C\x1b[D", {Key::kNextEntry, Key::kPreviousEntry}},
      {"arrows in application mode", "\x1bOC\x1bOD", {Key::kNextEntry, Key::kPreviousEntry}},
      {"Ctrl-Right's parameters", "\x1b[1;5C", {Key::kNextEntry}},
      {"up, Insert, F5 and F1: nothing, nor their bytes", "\x1b[A\x1b[2~\x1b[15~\x1bOP", {}},
      {"Alt-q is not q", "\x1bq", {}},
      {"a sequence cut short is dropped", "\x1b[|q", {Key::kQuit}},
      {"a sequence broken by a new one", "\x1b[1\x1b[D", {Key::kPreviousEntry}},
      {"plain keys",
       " nNpP+=-_hH?qQx",
       {Key::kPause, Key::kNextSong, Key::kNextSong, Key::kPreviousSong, Key::kPreviousSong,
        Key::kLouder, Key::kLouder, Key::kSofter, Key::kSofter, Key::kHelp, Key::kHelp, Key::kHelp,
        Key::kQuit, Key::kQuit}},
      {"keys right after a sequence", "\x1b[Cn", {Key::kNextEntry, Key::kNextSong}},
  };
  for (const Case& c : cases) EXPECT_EQ(Decode(c.input), c.keys) << c.what;
}

}  // namespace
}  // namespace vz::xmplay
