// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The texts an XM file holds beside its title: the instruments' and samples'
// names (where trackers put credits and greetings) and the song's message (a
// "text" chunk after the samples, where the tracker that wrote it keeps one), and
// how any of them is shown in the locale's encoding.

#include <cstdint>
#include <string>
#include <vector>

namespace vz::songtool {

struct SongTexts {
  struct Instrument {
    int number = 0;  // from 1
    std::string name;
    std::vector<std::string> samples;  // their names, in order
  };
  std::vector<Instrument> instruments;
  std::string message;  // empty when the file has none
};

// Reads what of the texts the bytes hold; a file cut short gives what comes before
// the cut.
SongTexts ReadSongTexts(const std::vector<uint8_t>& bytes);

// A text from the file, for the terminal: UTF-8 where it is valid UTF-8, else the
// tracker's DOS code page (437), in the locale's encoding (LC_CTYPE); a character
// the locale cannot show and a control code each become one '?'. Trailing spaces
// and NULs are dropped, and the text ends at its first NUL.
std::string ShownText(const std::string& bytes);

// The longest start of text (in the locale's encoding) that takes at most `columns`
// on a terminal: whole characters only, wide ones counted twice.
std::string FitColumns(const std::string& text, size_t columns);

}  // namespace vz::songtool
