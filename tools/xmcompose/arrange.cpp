// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmcompose/arrange.h"

#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "tools/xmcompose/synth.h"

namespace vz::compose {
namespace {

// Reads a capital letter A to G and an optional # or b, and sets `used` to the characters taken,
// so the caller knows where the octave or the chord's "m" starts: "A#4" gives 10 and 2. Other
// input throws.
int PitchClass(const std::string& s, size_t* used) {
  static const int kLetters[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G
  if (s.empty() || s[0] < 'A' || s[0] > 'G') throw std::invalid_argument("bad note " + s);
  int pc = kLetters[s[0] - 'A'];
  *used = 1;
  if (s.size() > 1 && s[1] == '#') {
    pc = (pc + 1) % 12;
    *used = 2;
  } else if (s.size() > 1 && s[1] == 'b') {
    // Adding 11 is one semitone down modulo 12 without a negative step: "Bb" is (11 + 11) % 12 =
    // 10.
    pc = (pc + 11) % 12;
    *used = 2;
  }
  return pc;
}

// The octave of pitch class `pc` that lies in [low, low + 12).
int Place(int pc, int low) {
  // In C++ the remainder of a negative number is negative, hence the second + 12 and % 12. For A
  // (9) from 28: -19 % 12 is -7, which becomes 5, so the note is 33 (A2).
  return low + ((pc - low) % 12 + 12) % 12;
}

// The speed of the ~ glides in AddMelody.
constexpr int kPortaSpeed = 0x10;
constexpr int kVibratoParam = 0x54;  // speed 5, depth 4

}  // namespace

std::vector<xmw::Instrument> Instruments() {
  // Put stores the numbers of Ins, so this list and that enum must change together; one inserted
  // in the middle renumbers those after it.
  return {Kick(), Snare(), ClosedHat(), OpenHat(), Crash(), Bass(), Lead(), Pad(), Pluck(), Bell()};
}

// The octave is the single digit right after the name; what follows it is not read. "G#5" is 5 *
// 12 + 8 = 68.
int NoteNumber(const std::string& name) {
  size_t used = 0;
  const int pc = PitchClass(name, &used);
  if (used >= name.size()) throw std::invalid_argument("no octave in " + name);
  return (name[used] - '0') * 12 + pc;
}

// Root, third, fifth, in that order and not by pitch: A minor gives 9, 0, 4. AddPads relies on the
// order, while AddArp sorts the notes once they are placed.
std::vector<int> Chord::PitchClasses() const {
  return {root, (root + (minor ? 3 : 4)) % 12, (root + 7) % 12};
}

// Only an "m" right after the root makes the chord minor; without it the chord is major, and later
// characters are not read.
Chord ParseChord(const std::string& symbol) {
  size_t used = 0;
  Chord c;
  c.root = PitchClass(symbol, &used);
  c.minor = used < symbol.size() && symbol[used] == 'm';
  return c;
}

std::vector<Chord> Progression(const std::string& symbols) {
  std::istringstream in(symbols);
  std::vector<Chord> chords;
  for (std::string s; in >> s;) chords.push_back(ParseChord(s));
  // The parts index the chords by bar without a check, so a wrong count has to stop here.
  if (chords.size() != kBars) throw std::invalid_argument("need four chords: " + symbols);
  return chords;
}

// Merges into the cell: a note of -1, instrument 0, a negative volume or no effect leaves what is
// there. A row outside the pattern is dropped silently, which lets echoes run past the end; the
// channel is not checked.
void PatternWriter::Put(int row, int channel, int note, int instrument, int volume, int effect,
                        int param) {
  if (row < 0 || row >= pattern_.rows) return;
  xmw::Cell& c = At(row, channel);
  if (note == kOff) {
    c.note = xm::kKeyOffNote;
  } else if (note >= 0) {
    // XM cells count notes from 1, as 0 means no note: A4 (57) is stored as 58.
    c.note = static_cast<uint8_t>(note + 1);
  }
  if (instrument > 0) c.instrument = static_cast<uint8_t>(instrument);
  // Volumes 0 to 64 are 0x10 to 0x50 in the volume column. The cap matters because larger values
  // there are not volumes.
  if (volume >= 0) c.volume = static_cast<uint8_t>(0x10 + std::min(volume, 64));
  // The arpeggio is effect 0, so a parameter alone must count as an effect too.
  if (effect || param) {
    c.effect = static_cast<uint8_t>(effect);
    c.param = static_cast<uint8_t>(param);
  }
}

// A cell has one effect, so this replaces an earlier one, such as the panning set with a pad's
// note. Note, instrument and volume stay.
void PatternWriter::Effect(int row, int channel, int effect, int param) {
  if (row < 0 || row >= pattern_.rows) return;
  At(row, channel).effect = static_cast<uint8_t>(effect);
  At(row, channel).param = static_cast<uint8_t>(param);
}

// Unlike in Put, a negative volume does not mean "leave alone"; it must be 0 or more.
void PatternWriter::Volume(int row, int channel, int volume) {
  if (row < 0 || row >= pattern_.rows) return;
  At(row, channel).volume = static_cast<uint8_t>(0x10 + std::min(volume, 64));
}

// The fill goes into the last bar only (rows 48 to 63) and after that bar's beat, because kBreak
// wipes part of what the beat wrote.
void PatternWriter::AddDrums(Drums style, Fill fill, bool crash) {
  for (int bar = 0; bar < kBars; ++bar) {
    const int b = bar * kRowsPerBar;
    const bool filled = bar == kBars - 1 && fill != Fill::kNone;
    AddDrumBar(style, b, filled);
    if (filled) AddFill(fill, b);
  }
  // Shares the snare's channel, where no style has a hit on row 0. It is outside the styles, so
  // kNone with a crash still gives the crash.
  if (crash) Put(0, kSnareCh, NoteNumber("C5"), kCrash, 44);
}

void PatternWriter::AddDrumBar(Drums style, int b, bool filled) {
  const int drum = NoteNumber("C5");
  switch (style) {
    case Drums::kNone:
      break;
    case Drums::kHatsOnly:
      for (int r = 0; r < 16; r += 4) Put(b + r, kHatCh, drum, kClosedHat, r % 8 ? 20 : 28);
      break;
    case Drums::kKickOnly:
      for (int r = 0; r < 16; r += 4) Put(b + r, kKickCh, drum, kKick, 56);
      break;
    case Drums::kHalf:
      Put(b, kKickCh, drum, kKick, 60);
      Put(b + 10, kKickCh, drum, kKick, 50);
      if (!filled) Put(b + 8, kSnareCh, drum, kSnare, 50);
      for (int r = 0; r < 16; r += 2) Put(b + r, kHatCh, drum, kClosedHat, r % 4 ? 18 : 28);
      break;
    case Drums::kGroove:
      Put(b, kKickCh, drum, kKick, 62);
      Put(b + 8, kKickCh, drum, kKick, 58);
      Put(b + 10, kKickCh, drum, kKick, 44);
      // The fill plays on the snare's channel, so a filled bar gives up both backbeats, row 4 as
      // well as row 12.
      if (!filled) {
        Put(b + 4, kSnareCh, drum, kSnare, 52);
        Put(b + 12, kSnareCh, drum, kSnare, 52);
      }
      for (int r = 0; r < 16; r += 2)
        Put(b + r, kHatCh, drum, r == 14 ? kOpenHat : kClosedHat, r % 4 ? 18 : 30);
      break;
    case Drums::kDrive:
    case Drums::kClimax:
      AddDrivingBar(style == Drums::kClimax, b, filled);
      break;
  }
}

void PatternWriter::AddDrivingBar(bool climax, int b, bool filled) {
  const int drum = NoteNumber("C5");
  for (int r = 0; r < 16; r += 4) Put(b + r, kKickCh, drum, kKick, 62);
  if (!filled) {
    Put(b + 4, kSnareCh, drum, kSnare, 54);
    Put(b + 12, kSnareCh, drum, kSnare, 54);
    // A quiet extra hit just before the next bar's kick, which only the climax has.
    if (climax) Put(b + 15, kSnareCh, drum, kSnare, 22);
  }
  if (!climax) {
    for (int r = 0; r < 16; r += 2)
      Put(b + r, kHatCh, drum, r % 4 == 2 ? kOpenHat : kClosedHat, r % 4 ? 24 : 16);
  } else {
    for (int r = 0; r < 16; ++r)
      Put(b + r, kHatCh, drum, r % 4 == 2 ? kOpenHat : kClosedHat,
          r % 4 == 2 ? 26 : (r % 2 ? 14 : 22));
  }
}

// Expects the bar's beat to be written already. The snare fill rises from volume 46 on row 8 to 60
// on row 15, the roll from 20 to 50 over the bar.
void PatternWriter::AddFill(Fill fill, int b) {
  const int drum = NoteNumber("C5");
  switch (fill) {
    case Fill::kSnare:
      for (int r : {8, 10, 12, 13, 14, 15}) Put(b + r, kSnareCh, drum, kSnare, 30 + r * 2);
      break;
    case Fill::kRoll:
      // The last bar's snare doubles its pace twice and grows louder.
      for (int r = 0; r < 16; r += (r < 8 ? 2 : 1)) Put(b + r, kSnareCh, drum, kSnare, 20 + r * 2);
      break;
    case Fill::kBreak:
      // Everything stops for the last beat but one hit.
      for (int ch : {kKickCh, kSnareCh, kHatCh}) {
        // Only the three drum channels are emptied; bass and melody play on. The hit has to be put
        // after this or it would be wiped as well.
        for (int r = 12; r < 16; ++r) {
          At(b + r, ch) = xmw::Cell{};
        }
      }
      Put(b + 12, kSnareCh, drum, kSnare, 58);
      break;
    case Fill::kNone:
      break;
  }
}

// Softer notes play at up to 14 below `volume`. Put takes a negative result as "no volume", so
// `volume` should be at least 14.
void PatternWriter::AddBass(const std::vector<Chord>& chords, BassStyle style, int volume) {
  for (int bar = 0; bar < kBars; ++bar) {
    const int b = bar * kRowsPerBar;
    const int root = Place(chords[bar].root, 28);  // E-2 .. D#3
    switch (style) {
      case BassStyle::kNone:
        break;
      case BassStyle::kLong:
        Put(b, kBassCh, root, kBass, volume);
        // Released two rows early, so that the next bar's note is heard as a new one.
        Put(b + 14, kBassCh, kOff, 0);
        break;
      case BassStyle::kEighths:
        for (int r = 0; r < 16; r += 2)
          Put(b + r, kBassCh, r == 6 || r == 14 ? root + 12 : root, kBass,
              r % 4 ? volume - 10 : volume);
        break;
      case BassStyle::kOffbeat:
        Put(b, kBassCh, root, kBass, volume);
        for (int r = 2; r < 16; r += 4)
          Put(b + r, kBassCh, root + (r == 10 ? 12 : 0), kBass, volume);
        // Key-offs on rows 4, 8 and 12 cut the notes of rows 2, 6 and 10 short; the note of row 14
        // lasts until the next bar's first.
        for (int r = 4; r < 16; r += 4) Put(b + r, kBassCh, kOff, 0);
        break;
      case BassStyle::kDrive:
        for (int r = 0; r < 16; ++r) {
          const int note = r % 4 == 2 ? root + 12 : root;
          Put(b + r, kBassCh, note, kBass, r % 2 ? volume - 14 : volume);
        }
        break;
    }
  }
}

void PatternWriter::AddArp(const std::vector<Chord>& chords, ArpStyle style, int volume) {
  for (int bar = 0; bar < kBars; ++bar) {
    const int b = bar * kRowsPerBar;
    const Chord& c = chords[bar];
    std::vector<int> tones;
    for (int pc : c.PitchClasses()) tones.push_back(Place(pc, 55));  // G-4 .. F#5
    // Placing each tone in the same octave range may turn the chord over: F major comes out as 65,
    // 57, 60. Sorting gives 57, 60, 65, so the runs below go by pitch.
    std::sort(tones.begin(), tones.end());
    switch (style) {
      case ArpStyle::kNone:
        break;
      case ArpStyle::kEffect: {
        // One note per beat, the chord spelled by the arpeggio effect.
        const int root = Place(c.root, 55);
        // The two hex digits are the semitones above the root: 3 and 7 for minor, 4 and 7 for
        // major.
        const int param = c.minor ? 0x37 : 0x47;
        for (int r = 0; r < 16; ++r) {
          if (r % 4 == 0)
            Put(b + r, kArpCh, root, kPluck, r == 0 ? volume : volume - 8, xm::kArpeggio, param);
          else
            Effect(b + r, kArpCh, xm::kArpeggio, param);
        }
        break;
      }
      case ArpStyle::kRolling: {
        // Index 3 stands for the lowest tone an octave up. A minor (57, 60, 64) runs 57 60 64 69
        // 64 60 57 64.
        const int order[8] = {0, 1, 2, 3, 2, 1, 0, 2};
        for (int r = 0; r < 16; ++r) {
          const int i = order[r % 8];
          const int note = i == 3 ? tones[0] + 12 : tones[i];
          Put(b + r, kArpCh, note, kPluck, r % 2 ? volume - 8 : volume);
        }
        break;
      }
      case ArpStyle::kClimb:
        for (int r = 0; r < 16; ++r) {
          // Three tones low, then the same three an octave up: 57 60 64 69 72 76 for A minor.
          // Groups of three against beats of four rows keep shifting the accent.
          const int note = tones[r % 3] + 12 * ((r / 3) % 2);
          Put(b + r, kArpCh, note, kPluck, volume - (r % 3) * 3);
        }
        break;
    }
  }
}

void PatternWriter::AddPads(const std::vector<Chord>& chords, int volume, int slide,
                            int slide_rows) {
  const int channels[3] = {kPad1Ch, kPad2Ch, kPad3Ch};
  const int panning[3] = {0x50, 0x80, 0xB0};
  for (int bar = 0; bar < kBars; ++bar) {
    const int b = bar * kRowsPerBar;
    const std::vector<int> pcs = chords[bar].PitchClasses();
    for (int v = 0; v < 3; ++v) {
      Put(b, channels[v], Place(pcs[v], 43), kPad, volume, xm::kSetPanning,
          panning[v]);  // G-3 .. F#4
      // Starts on row 1 because row 0 holds the panning effect. With volume 16, slide 0x10 and 4
      // rows at speed 6, each row adds 1 on five ticks, so the pad swells from 16 to 36; the next
      // chord sets 16 again.
      if (slide)
        for (int r = 1; r <= slide_rows; ++r) Effect(b + r, channels[v], xm::kVolumeSlide, slide);
    }
  }
}

// Walks the tokens with `row` as the cursor, moving it by each length. Lengths are not rounded to
// bars, so one wrong length shifts the rest.
void PatternWriter::AddMelody(const std::string& melody, int channel, int instrument, int volume,
                              int transpose, int echo_volume, int start_row) {
  std::istringstream in(melody);
  int row = start_row;
  for (std::string token; in >> token;) {
    const size_t colon = token.find(':');
    if (colon == std::string::npos) throw std::invalid_argument("no length in " + token);
    const int rows = std::stoi(token.substr(colon + 1));
    std::string name = token.substr(0, colon);
    const bool glide = name[0] == '~';
    if (glide) name = name.substr(1);
    if (name == "r") {
      Put(row, channel, kOff, 0);
      if (echo_volume) Put(row + 3, kEchoCh, kOff, 0);
    } else {
      const int note = NoteNumber(name) + transpose;
      if (glide) {
        // Without an instrument or volume the sounding note is not struck again; the new note is
        // only the glide's target.
        Put(row, channel, note, 0, -1, xm::kTonePorta, kPortaSpeed);
        // A parameter of 0 keeps the last speed. The glide has the effect column for up to six
        // rows, so vibrato on a glided note waits until row 6.
        for (int r = 1; r < std::min(rows, 6); ++r) Effect(row + r, channel, xm::kTonePorta, 0);
      } else {
        Put(row, channel, note, instrument, volume);
      }
      // Held notes sing: vibrato from the third row on.
      for (int r = glide ? 6 : 3; r < rows && rows >= 6; ++r)
        Effect(row + r, channel, xm::kVibrato, kVibratoParam);
      // The echo strikes glided notes too, and has neither glide nor vibrato.
      if (echo_volume && row + 3 < pattern_.rows)
        Put(row + 3, kEchoCh, note, instrument, echo_volume, xm::kSetPanning, 0xD0);
    }
    row += rows;
  }
  // Put has already dropped what ran past the end; the throw makes a miscounted melody show up
  // instead of losing notes quietly.
  if (row > pattern_.rows) throw std::invalid_argument("melody longer than the pattern: " + melody);
}

}  // namespace vz::compose
