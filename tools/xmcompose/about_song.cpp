// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The About screen's song, in A minor. It plays once, about three and a half
// minutes: intro, two themes, a breakdown, a bridge and a build, a climax from order
// 18 on (where the show speeds up), and a finale that rings out to silence before
// the last row.

#include "tools/xmcompose/section.h"
#include "tools/xmcompose/songs.h"

namespace vz::compose {
namespace {

// Melodies are "note:rows" tokens for AddMelody, one row being a sixteenth of a bar. The double
// spaces only mark the bars for the reader. The lengths here add up to 16 in each bar and 64 in
// all: a longer total throws, while a shorter one passes unnoticed and shifts what follows it.
const char* const kThemeA =
    "E5:4 A5:4 G5:2 E5:2 D5:2 E5:2  C5:6 D5:2 E5:4 C5:4  G4:4 C5:4 E5:2 G5:2 E5:4  D5:8 B4:4 G4:4";
// The closing G#5 is the third of E major, so a section that uses this needs E as its fourth
// chord, where kThemeA has G.
const char* const kThemeA2 =  // ends on E major, leading home
    "E5:4 A5:4 B5:2 C6:2 B5:2 A5:2  C6:6 A5:2 F5:4 A5:4  G5:4 E5:4 C5:2 E5:2 G5:4  B5:4 A5:4 G#5:8";
// The rest in the last four rows is a key-off at row 60, which leaves a breath before the next
// section.
const char* const kThemeB =
    "A5:6 G5:2 F5:4 E5:4  D5:6 E5:2 F5:4 G5:4  E5:4 B4:4 E5:2 G5:2 B5:4  A5:12 r:4";
const char* const kThemeB2 = "C6:6 A5:2 F5:4 A5:4  B5:6 G5:2 D5:4 G5:4  B5:4 G5:4 E5:4 G5:4  A5:16";
// A note marked ~ is not struck again: the pitch of the one before slides to it, so it must follow
// a sounding note.
const char* const kBridge = "F5:8 ~A5:8  G5:8 ~B5:8  C6:8 A5:8  B5:8 ~D6:8";
// Two chord tones a bar for Am F C G (E and A, C and F, E and G, D and B); other chords need
// another bell line.
const char* const kIntroBell = "E5:8 A4:8  C5:8 F4:8  E5:8 G4:8  D5:8 B4:8";
// The space that ends the first literal matters, because the two are joined. Without it
// "A4:4A#4:2" would be one token, read as A4 for 4 rows: the A# would vanish and the rest come two
// rows early, without an exception.
const char* const kBreakBell =
    "D5:2 F5:2 A5:4 F5:2 D5:2 A4:4  C5:2 E5:2 A5:4 E5:2 C5:2 A4:4 "
    "A#4:2 D5:2 F5:4 D5:2 A#4:2 F4:4  B4:2 E5:2 G#5:4 E5:2 B4:2 G#4:4";
const char* const kFinaleLead = "E5:4 A5:4 G5:2 E5:2 D5:2 E5:2  C5:16  G4:4 C5:4 E5:8  D5:16";
// Ends on G#4 over E major, which the A minor of AddLastChord resolves.
const char* const kOutroBell = "A5:8 E5:8  A5:8 C5:8  F5:8 D5:8  E5:8 G#4:8";

using B = BassStyle;
using A = ArpStyle;

// The index of a section is also its pattern and order number: AboutSong lists the orders by
// counting and reaches into pattern 17 directly, so inserting a section moves both that and the
// climax at 18. The designated initializers must follow the order of Section's fields, and a field
// left out keeps the default Section gives it.
std::vector<Section> Sections() {  // NOLINT(readability-function-size): a table
  std::vector<Section> s(26);
  // Intro: pads fade in under an arpeggio and a bell.
  s[0] = {.chords = "Am F C G",
          .arp = A::kEffect,
          .arp_volume = 24,
          .pad_volume = 36,
          .bell = kIntroBell,
          .bell_volume = 24};
  s[1] = {.chords = "Am F C G",
          .drums = Drums::kHatsOnly,
          .bass = B::kLong,
          .bass_volume = 40,
          .arp = A::kEffect,
          .arp_volume = 28,
          .pad_volume = 36,
          .bell = kIntroBell};
  s[2] = {.chords = "Am F C G",
          .drums = Drums::kHalf,
          .fill = Fill::kSnare,
          .bass = B::kEighths,
          .arp = A::kRolling,
          .arp_volume = 22,
          .pad_volume = 32};
  s[3] = {.chords = "Am F C G",
          .drums = Drums::kGroove,
          .fill = Fill::kRoll,
          .bass = B::kEighths,
          .bass_volume = 46,
          .arp = A::kRolling,
          .arp_volume = 24,
          .pad_volume = 32};
  // Theme A.
  s[4] = {.chords = "Am F C G",
          .drums = Drums::kGroove,
          .crash = true,
          .bass = B::kEighths,
          .bass_volume = 46,
          .arp = A::kRolling,
          .arp_volume = 16,
          .lead = kThemeA};
  // A copy, so a change to section 4 carries over here. The crash is taken out again because it
  // marks only the start of the theme.
  s[5] = s[4];
  s[5].crash = false;
  s[5].fill = Fill::kSnare;
  // The same tune and chords as section 4; only the bass and arpeggio patterns change, to keep the
  // repeat moving.
  s[6] = {.chords = "Am F C G",
          .drums = Drums::kGroove,
          .crash = true,
          .bass = B::kOffbeat,
          .bass_volume = 46,
          .arp = A::kClimb,
          .arp_volume = 16,
          .lead = kThemeA};
  // E replaces G as the last chord to carry the G#5 of kThemeA2. The break leaves a single snare
  // hit on the last beat, so the breakdown's crash enters out of near silence.
  s[7] = {.chords = "Am F C E",
          .drums = Drums::kGroove,
          .fill = Fill::kBreak,
          .bass = B::kOffbeat,
          .bass_volume = 46,
          .arp = A::kClimb,
          .arp_volume = 16,
          .lead = kThemeA2};
  // Breakdown: no drums, the bell takes the tune.
  s[8] = {.chords = "Dm Am A# E",
          .crash = true,
          .bass = B::kLong,
          .bass_volume = 36,
          .arp = A::kEffect,
          .arp_volume = 22,
          .pad_volume = 34,
          .bell = kBreakBell,
          .bell_volume = 34};
  // The kick returns under the same bell, now softer (28 after 34), and the roll in the last bar
  // leads into theme B.
  s[9] = {.chords = "Dm Am A# E",
          .drums = Drums::kKickOnly,
          .fill = Fill::kRoll,
          .bass = B::kLong,
          .bass_volume = 40,
          .arp = A::kRolling,
          .arp_volume = 18,
          .pad_volume = 34,
          .bell = kBreakBell,
          .bell_volume = 28};
  // Theme B, then the same with a driving beat.
  s[10] = {.chords = "F G Em Am",
           .drums = Drums::kGroove,
           .crash = true,
           .bass = B::kEighths,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 16,
           .lead = kThemeB};
  s[11] = {.chords = "F G Em Am",
           .drums = Drums::kGroove,
           .fill = Fill::kSnare,
           .bass = B::kEighths,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 16,
           .lead = kThemeB2};
  s[12] = {.chords = "F G Em Am",
           .drums = Drums::kDrive,
           .crash = true,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kClimb,
           .arp_volume = 16,
           .lead = kThemeB};
  s[13] = {.chords = "F G Em Am",
           .drums = Drums::kDrive,
           .fill = Fill::kSnare,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kClimb,
           .arp_volume = 16,
           .lead = kThemeB2};
  // Bridge: long gliding notes over a half-time beat.
  s[14] = {.chords = "Dm Em F G",
           .drums = Drums::kHalf,
           .crash = true,
           .bass = B::kLong,
           .bass_volume = 42,
           .arp = A::kEffect,
           .arp_volume = 20,
           .pad_volume = 32,
           .lead = kBridge};
  s[15] = {.chords = "Dm Em F G",
           .drums = Drums::kHalf,
           .fill = Fill::kSnare,
           .bass = B::kEighths,
           .arp = A::kEffect,
           .arp_volume = 20,
           .pad_volume = 32,
           .lead = kBridge};
  // Build: swelling pads, a climbing arpeggio, a roll and a rising lead.
  s[16] = {.chords = "Am F C G",
           .drums = Drums::kKickOnly,
           .bass = B::kEighths,
           .bass_volume = 42,
           .arp = A::kRolling,
           .arp_volume = 18,
           .pad_volume = 16,
           .pad_slide = 0x10,
           .pad_slide_rows = 4,
           .bell = kIntroBell,
           .bell_volume = 26};
  // Sets no lead: AboutSong writes a rising note into rows 48 to 63 of this pattern once all
  // sections are in. A lead given here would share the channel with it.
  s[17] = {.chords = "F G E E",
           .drums = Drums::kDrive,
           .fill = Fill::kRoll,
           .bass = B::kDrive,
           .bass_volume = 40,
           .arp = A::kClimb,
           .arp_volume = 20,
           .pad_volume = 28};
  // Climax from order 18: hats on every row, driving bass.
  s[18] = {.chords = "Am F C G",
           .drums = Drums::kClimax,
           .crash = true,
           .bass = B::kDrive,
           .bass_volume = 44,
           .arp = A::kRolling,
           .arp_volume = 14,
           .pad_volume = 28,
           .lead = kThemeA,
           .lead_volume = 46,
           .echo_volume = 18};
  // Has to follow the assignment of section 18, which it copies. The chords and the lead change
  // together, as the G#5 of kThemeA2 needs the E.
  s[19] = s[18];
  s[19].chords = "Am F C E";
  s[19].crash = false;
  s[19].fill = Fill::kSnare;
  s[19].lead = kThemeA2;
  s[20] = {.chords = "F G Em Am",
           .drums = Drums::kClimax,
           .crash = true,
           .bass = B::kDrive,
           .bass_volume = 44,
           .arp = A::kClimb,
           .arp_volume = 14,
           .pad_volume = 28,
           .lead = kThemeB,
           .lead_volume = 46,
           .echo_volume = 18};
  // Copies section 20 and gives the answering half of theme B, without the crash and with a fill.
  s[21] = s[20];
  s[21].crash = false;
  s[21].fill = Fill::kSnare;
  s[21].lead = kThemeB2;
  // The bridge tune again, now over the climax drums in place of the half-time beat of sections 14
  // and 15.
  s[22] = {.chords = "Dm Em F G",
           .drums = Drums::kClimax,
           .crash = true,
           .bass = B::kOffbeat,
           .bass_volume = 46,
           .arp = A::kRolling,
           .arp_volume = 14,
           .pad_volume = 30,
           .lead = kBridge,
           .lead_volume = 46,
           .echo_volume = 18};
  // The break empties the last beat of the drums, so the finale can start slower without a jolt.
  s[23] = {.chords = "Am F C E",
           .drums = Drums::kClimax,
           .fill = Fill::kBreak,
           .bass = B::kDrive,
           .bass_volume = 44,
           .arp = A::kClimb,
           .arp_volume = 14,
           .pad_volume = 28,
           .lead = kThemeA2,
           .lead_volume = 46,
           .echo_volume = 18};
  // Finale: the theme once more, slower, then the bell alone.
  s[24] = {.chords = "Am F C G",
           .drums = Drums::kHalf,
           .crash = true,
           .bass = B::kLong,
           .bass_volume = 40,
           .arp = A::kEffect,
           .arp_volume = 22,
           .pad_volume = 32,
           .lead = kFinaleLead,
           .lead_volume = 40};
  s[25] = {.chords = "Am F Dm E",
           .drums = Drums::kHatsOnly,
           .bass = B::kLong,
           .bass_volume = 36,
           .arp = A::kEffect,
           .arp_volume = 20,
           .pad_volume = 32,
           .bell = kOutroBell,
           .bell_volume = 28};
  return s;
}

// The last pattern: one A minor chord that fades to nothing well before the end.
void AddLastChord(xmw::Song& song) {
  // Writes directly with Put and Effect rather than through a section, since nothing here repeats
  // by the bar. Becomes pattern 26, after the 26 sections.
  xmw::Pattern& pattern = song.AddPattern(64);
  PatternWriter w(pattern);
  const int drum = NoteNumber("C5");
  w.Put(0, kKickCh, drum, kKick, 60);
  w.Put(0, kSnareCh, drum, kCrash, 40);
  w.Put(0, kBassCh, NoteNumber("A2"), kBass, 44);
  // Without a key-off the bass note would be held under the fading pads.
  w.Put(24, kBassCh, PatternWriter::kOff, 0);
  const char* pad[3] = {"A3", "C4", "E4"};
  const int pads[3] = {kPad1Ch, kPad2Ch, kPad3Ch};
  // Left, centre and right, the same places AddPads gives the three voices, so the chord does not
  // jump in the stereo image.
  const int panning[3] = {0x50, 0x80, 0xB0};
  for (int v = 0; v < 3; ++v) {
    w.Put(0, pads[v], NoteNumber(pad[v]), kPad, 40, xm::kSetPanning, panning[v]);
    // Fine volume slide down by one each row from row 16: silent by row 56.
    for (int r = 16; r < 58; ++r)
      w.Effect(r, pads[v], xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 1));
    // The 40 slides on rows 16 to 55 have taken the volume from 40 to 0 by now, so the release
    // that follows a key-off cannot be heard.
    w.Put(58, pads[v], PatternWriter::kOff, 0);
  }
  w.Put(0, kLeadCh, NoteNumber("A5"), kLead, 40);
  // Repeated on each row because an XM effect acts only on the row that holds it.
  for (int r = 3; r < 20; ++r) w.Effect(r, kLeadCh, xm::kVibrato, 0x54);
  w.Put(20, kLeadCh, PatternWriter::kOff, 0);
  // Starts at row 16, when the pads begin to fade, and ends at row 48. The echo channel is free
  // here as the lead above has no echo; the echo volume must stay 0, or the melody would write its
  // echoes over itself.
  w.AddMelody("A5:8 E5:8 C5:8 A4:8", kEchoCh, kBell, 26, 0, 0, 16);
  // 0x37 adds 3 and 7 semitones to A4, which spells A minor on one channel. From row 12 on the
  // effect is gone and the plain A4 rings out.
  w.Put(0, kArpCh, NoteNumber("A4"), kPluck, 24, xm::kArpeggio, 0x37);
  for (int r = 1; r < 12; ++r) w.Effect(r, kArpCh, xm::kArpeggio, 0x37);
}

}  // namespace

xmw::Song AboutSong() {
  xmw::Song song;
  song.name = "vizmora about";
  song.tracker = "vizmora xmcompose";
  song.channels = kChannels;
  // At speed 6 and 125 BPM a tick lasts 2.5 / 125 = 0.02 s, a row 0.12 s and a pattern of 64 rows
  // 7.68 s. The 27 orders thus take about 207 s, and the climax at order 18 starts near 138 s.
  song.speed = 6;
  song.bpm = 125;
  // With linear periods a portamento covers the same interval per tick at any pitch, so the glide
  // speeds suit high and low notes alike.
  song.linear_periods = true;
  song.restart_position = 0;
  song.instruments = Instruments();
  for (const Section& s : Sections()) AddSection(song, s);
  // Must come after the sections, so that its pattern gets the last number, 26.
  AddLastChord(song);
  // The build ends with a rising lead note (portamento up) into the climax.
  PatternWriter build(song.patterns[17]);
  // One struck note, then 15 rows of slide without a new one. The first note of kThemeA in the
  // next pattern sets the pitch afresh, so the slide needs no end.
  build.Put(48, kLeadCh, NoteNumber("E5"), kLead, 30);
  for (int r = 49; r < 64; ++r) build.Effect(r, kLeadCh, xm::kPortaUp, 0x02);
  // Emptied first so that the list is exactly 0 to 26 whatever it held. The 27 below is the 26
  // sections and the last chord, and must change with their number.
  song.orders.clear();
  for (int i = 0; i < 27; ++i) song.orders.push_back(static_cast<uint8_t>(i));
  return song;
}

}  // namespace vz::compose
