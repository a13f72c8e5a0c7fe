// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The building blocks the two songs are arranged from: one channel layout, chord
// symbols, melodies written as text, and the parts (drums, bass, arpeggio, pads,
// lead) that fill a 64-row pattern of four 16-row bars.

#include <string>
#include <vector>

#include "xm/writer.h"

namespace vz::compose {

// Channel layout shared by both songs.
enum Channel {
  kKickCh,
  kSnareCh,
  kHatCh,
  kBassCh,
  kLeadCh,
  kArpCh,
  kPad1Ch,
  kPad2Ch,
  kPad3Ch,
  kEchoCh,
  kChannels
};

// Instrument numbers as stored in the cells (1-based), in the order of Instruments().
enum Ins { kKick = 1, kSnare, kClosedHat, kOpenHat, kCrash, kBass, kLead, kPad, kPluck, kBell };

std::vector<xmw::Instrument> Instruments();

constexpr int kRowsPerBar = 16;
constexpr int kBars = 4;

// Notes are numbered from C-0 = 0; "A4" (440 Hz) is 57.
int NoteNumber(const std::string& name);

struct Chord {
  int root = 0;  // pitch class 0..11
  bool minor = false;
  std::vector<int> PitchClasses() const;
};
// "Am", "F", "A#", "C#m" ...
Chord ParseChord(const std::string& symbol);
// Four chords, one per bar: "Am F C G".
std::vector<Chord> Progression(const std::string& symbols);

enum class Drums { kNone, kHatsOnly, kHalf, kGroove, kDrive, kClimax, kKickOnly };
enum class Fill { kNone, kSnare, kRoll, kBreak };
enum class BassStyle { kNone, kLong, kEighths, kOffbeat, kDrive };
enum class ArpStyle { kNone, kEffect, kRolling, kClimb };

class PatternWriter {
 public:
  explicit PatternWriter(xmw::Pattern& pattern) : pattern_(pattern) {}

  // note: number from NoteNumber, -1 for none, kOff for a key-off.
  static constexpr int kOff = -2;
  void Put(int row, int channel, int note, int instrument, int volume = -1, int effect = 0,
           int param = 0);
  void Effect(int row, int channel, int effect, int param);
  void Volume(int row, int channel, int volume);

  void AddDrums(Drums style, Fill fill, bool crash);
  void AddBass(const std::vector<Chord>& chords, BassStyle style, int volume);
  void AddArp(const std::vector<Chord>& chords, ArpStyle style, int volume);
  // Pads on three channels; `slide` != 0 adds a volume slide (effect A) on the
  // `slideRows` rows after each chord.
  void AddPads(const std::vector<Chord>& chords, int volume, int slide = 0, int slide_rows = 15);
  // A melody of "note:rows" tokens ("E5:4 ~G5:4 r:2", ~ glides with tone portamento, r
  // rests with a key-off), transposed by `transpose` semitones. Long notes get vibrato.
  // With `echoVolume` > 0 the echo channel repeats it three rows later, panned right.
  void AddMelody(const std::string& melody, int channel, int instrument, int volume,
                 int transpose = 0, int echo_volume = 0, int start_row = 0);

 private:
  xmw::Cell& At(int row, int channel) { return pattern_.At(row, channel); }
  // One bar of a drum style from row b; a bar that ends in a fill leaves out its snare.
  void AddDrumBar(Drums style, int b, bool filled);
  // The drive and climax styles: a kick on every beat, hats on every step or half step.
  void AddDrivingBar(bool climax, int b, bool filled);
  void AddFill(Fill fill, int b);
  xmw::Pattern& pattern_;
};

}  // namespace vz::compose
