// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The Donate screen's song, in F major, bright and bouncy. Orders 0 to 2 are an
// intro heard once; orders 3 to 18 loop. Order 18 ends on C major with a fill and
// leads straight back into the F major groove of order 3, so the loop has no seam.

#include "tools/xmcompose/section.h"
#include "tools/xmcompose/songs.h"

namespace vz::compose {
namespace {

// Holds the song as a table of 19 sections and turns it into an XM module. The melody strings list
// notes with their length in rows, and each string fills the 64 rows of one pattern as four bars
// of 16. Sections() pairs them with chords and playing styles; DonateSong() has AddSection write
// them one by one as patterns, then adds a pitch slide to pattern 9 and lists the orders. A
// section's index is therefore also its pattern and order number, which the restart position and
// the slide rely on.
const char* const kThemeD1 =
    "C5:2 F5:2 A5:2 C6:2 A5:4 F5:4  E5:2 G5:2 C6:4 G5:2 E5:2 C5:4 "
    "D5:2 F5:2 A5:4 G5:2 F5:2 D5:4  A#4:4 D5:4 F5:4 A#5:4";
// The last bar has only E5 and G5, both in the C chord, so this goes with "F C Dm C", while
// kThemeD1 ends on the notes of A#.
const char* const kThemeD1Home =  // ends on C major, back towards F
    "F5:4 A5:4 C6:4 A5:4  G5:4 E5:4 C5:4 E5:4  F5:4 D5:4 A5:4 F5:4  E5:8 G5:8";
// The closing rest counts towards the length: 12 + 4 rows complete the last bar.
const char* const kThemeD2 =
    "D6:6 C6:2 A#5:4 A5:4  G5:6 A5:2 A#5:4 C6:4  A5:4 E5:4 C5:4 E5:4  D5:12 r:4";
const char* const kThemeD2b =
    "F5:6 G5:2 A5:4 A#5:4  C6:6 A#5:2 A5:4 G5:4  E5:4 A5:4 C6:4 A5:4  D6:16";
// Fits "F A# Dm C" bar by bar: both notes of a bar belong to its chord, so a change of progression
// needs other notes here.
const char* const kGlide = "A5:8 ~C6:8  D6:8 ~A#5:8  A5:8 ~F5:8  G5:8 ~E5:8";
// Within this namespace kBell is this melody; the kBell that AddSection passes to AddMelody is the
// instrument.
const char* const kBell =
    "A#5:4 F5:4 D5:4 F5:4  C6:4 G5:4 E5:4 G5:4  C6:4 A5:4 E5:4 A5:4  D6:4 A5:4 F5:4 D5:4";
const char* const kIntroBell = "A5:8 F5:8  G5:8 E5:8  F5:8 D5:8  D5:8 A#4:8";

using B = BassStyle;
using A = ArpStyle;

// A field left out takes its default from Section, which is not always silence: without
// .pad_volume the pads still play at 30, and only 0 drops them. Lead and bell are not combined in
// one section, because the lead's echo and the bell melody share the echo channel.
std::vector<Section> Sections() {  // NOLINT(readability-function-size): a table
  std::vector<Section> s(19);
  // Intro, heard once.
  s[0] = {.chords = "F C Dm A#",
          .arp = A::kEffect,
          .arp_volume = 24,
          .pad_volume = 34,
          .bell = kIntroBell,
          .bell_volume = 26};
  s[1] = {.chords = "F C Dm A#",
          .drums = Drums::kHatsOnly,
          .bass = B::kLong,
          .bass_volume = 40,
          .arp = A::kEffect,
          .arp_volume = 26,
          .pad_volume = 34,
          .bell = kIntroBell};
  s[2] = {.chords = "F C Dm C",
          .drums = Drums::kHalf,
          .fill = Fill::kRoll,
          .bass = B::kEighths,
          .arp = A::kRolling,
          .arp_volume = 20,
          .pad_volume = 32};
  // The loop starts here.
  s[3] = {.chords = "F C Dm A#",
          .drums = Drums::kGroove,
          .crash = true,
          .bass = B::kOffbeat,
          .bass_volume = 46,
          .arp = A::kRolling,
          .arp_volume = 22,
          .pad_volume = 30};
  s[4] = {.chords = "F C Dm A#",
          .drums = Drums::kGroove,
          .bass = B::kOffbeat,
          .bass_volume = 46,
          .arp = A::kRolling,
          .arp_volume = 16,
          .lead = kThemeD1};
  s[5] = {.chords = "F C Dm C",
          .drums = Drums::kGroove,
          .fill = Fill::kSnare,
          .bass = B::kOffbeat,
          .bass_volume = 46,
          .arp = A::kRolling,
          .arp_volume = 16,
          .lead = kThemeD1Home};
  s[6] = {.chords = "A# C Am Dm",
          .drums = Drums::kGroove,
          .crash = true,
          .bass = B::kEighths,
          .bass_volume = 46,
          .arp = A::kClimb,
          .arp_volume = 16,
          .lead = kThemeD2};
  s[7] = {.chords = "A# C Am Dm",
          .drums = Drums::kGroove,
          .fill = Fill::kBreak,
          .bass = B::kEighths,
          .bass_volume = 46,
          .arp = A::kClimb,
          .arp_volume = 16,
          .lead = kThemeD2b};
  // Order 7 ends on a D6 held for its whole last bar. With no lead here, AddSection puts a key-off
  // in row 0 of the lead channel, and the bell melody takes over the echo channel.
  s[8] = {.chords = "A# C Am Dm",
          .drums = Drums::kHatsOnly,
          .crash = true,
          .bass = B::kLong,
          .bass_volume = 38,
          .arp = A::kEffect,
          .arp_volume = 22,
          .pad_volume = 34,
          .bell = kBell,
          .bell_volume = 32};
  // DonateSong writes a sliding note into the last bar of this pattern's lead channel, so a .lead
  // added here would collide with it.
  s[9] = {.chords = "A# C Am Dm",
          .drums = Drums::kKickOnly,
          .fill = Fill::kRoll,
          .bass = B::kEighths,
          .bass_volume = 40,
          .arp = A::kRolling,
          .arp_volume = 18,
          .pad_volume = 18,
          .pad_slide = 0x10,
          .pad_slide_rows = 4,
          .bell = kBell,
          .bell_volume = 26};
  // Lead and echo are raised above their defaults of 44 and 16, and the arpeggio drops to its
  // lowest volume, 14, to leave them room.
  s[10] = {.chords = "F C Dm A#",
           .drums = Drums::kClimax,
           .crash = true,
           .bass = B::kDrive,
           .bass_volume = 44,
           .arp = A::kRolling,
           .arp_volume = 14,
           .pad_volume = 28,
           .lead = kThemeD1,
           .lead_volume = 46,
           .echo_volume = 18};
  s[11] = {.chords = "A# C Am Dm",
           .drums = Drums::kClimax,
           .fill = Fill::kSnare,
           .bass = B::kDrive,
           .bass_volume = 44,
           .arp = A::kClimb,
           .arp_volume = 14,
           .pad_volume = 28,
           .lead = kThemeD2,
           .lead_volume = 46,
           .echo_volume = 18};
  s[12] = {.chords = "F C Dm A#",
           .drums = Drums::kDrive,
           .crash = true,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kClimb,
           .arp_volume = 24,
           .pad_volume = 30};
  s[13] = {.chords = "F C Dm C",
           .drums = Drums::kDrive,
           .fill = Fill::kSnare,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 16,
           .lead = kThemeD1Home};
  s[14] = {.chords = "F A# Dm C",
           .drums = Drums::kHalf,
           .crash = true,
           .bass = B::kLong,
           .bass_volume = 42,
           .arp = A::kEffect,
           .arp_volume = 20,
           .pad_volume = 32,
           .lead = kGlide};
  s[15] = {.chords = "F C Dm A#",
           .drums = Drums::kGroove,
           .crash = true,
           .bass = B::kEighths,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 16,
           .lead = kThemeD1};
  // Same as order 7 except for the fill.
  s[16] = {.chords = "A# C Am Dm",
           .drums = Drums::kGroove,
           .fill = Fill::kSnare,
           .bass = B::kEighths,
           .bass_volume = 46,
           .arp = A::kClimb,
           .arp_volume = 16,
           .lead = kThemeD2b};
  s[17] = {.chords = "A# C Am Dm",
           .drums = Drums::kDrive,
           .crash = true,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 18,
           .pad_volume = 30,
           .bell = kBell,
           .bell_volume = 28};
  // Back to the top: a fill on C major into order 3.
  s[18] = {.chords = "F C Dm C",
           .drums = Drums::kGroove,
           .fill = Fill::kRoll,
           .bass = B::kEighths,
           .bass_volume = 46,
           .arp = A::kClimb,
           .arp_volume = 18,
           .pad_volume = 30,
           .lead = kThemeD1Home,
           .lead_volume = 40};
  return s;
}

}  // namespace

xmw::Song DonateSong() {
  xmw::Song song;
  song.name = "vizmora donate";
  song.tracker = "vizmora xmcompose";
  song.channels = kChannels;
  // At 2.5 / 130 s a tick and 6 ticks a row, a pattern of 64 rows lasts about 7.4 s: some 22 s of
  // intro, then a loop of about 118 s.
  song.speed = 6;
  song.bpm = 130;
  song.linear_periods = true;
  // An index into the orders. Order 3 has neither lead nor bell, so its key-offs in row 0 also
  // silence the G5 that order 18 holds at its end.
  song.restart_position = 3;
  song.instruments = Instruments();
  // Must run before patterns[9] is used below, since the patterns are created here.
  for (const Section& s : Sections()) AddSection(song, s);
  // The build before the high-energy orders ends with a lead note sliding up.
  PatternWriter build(song.patterns[9]);
  // Row 48 opens the fourth bar (3 * 16).
  build.Put(48, kLeadCh, NoteNumber("C5"), kLead, 30);
  // With linear periods a step of 2 raises the pitch by 1/8 semitone on each of the 5 ticks after
  // a row's first: 15 rows give about 9.4 semitones, from C5 to just above A5. The theme in order
  // 10 then starts afresh on C5.
  for (int r = 49; r < 64; ++r) build.Effect(r, kLeadCh, xm::kPortaUp, 0x02);
  song.orders.clear();
  // The count must match the size of the table in Sections().
  for (int i = 0; i < 19; ++i) song.orders.push_back(static_cast<uint8_t>(i));
  return song;
}

}  // namespace vz::compose
