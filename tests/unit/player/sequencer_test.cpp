// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <functional>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

using test::BasicSong;
using test::Load;
using xmw::Cell;
using Rows = std::vector<std::pair<int, int>>;

// Two orders of 4-row patterns at speed 1, so every tick starts a row.
xmw::Song FlowSong() {
  // The first argument gives the song two channels, which cases that put effects side by side on
  // one row rely on; AddPattern then makes the second pattern, number 1.
  xmw::Song song = BasicSong(2, 4);
  song.AddPattern(4);
  song.orders = {0, 1};
  song.speed = 1;
  return song;
}

// One timeline case: edit changes a fresh FlowSong, and ticks limits how long it plays. At speed 1
// each tick adds one row to want, so 14 ticks list 14 rows. When a play-once song ends, the marker
// closes the list early: the first case asks for 20 ticks and gets 8 entries, the marker standing
// where (1, 3) would be.
struct FlowCase {
  const char* name;
  std::function<void(xmw::Song&)> edit;
  bool play_once;
  int ticks;
  Rows want;  // (order, row) of each row started; (-1, -1) = play-once end
};

TEST(SequencerTest, FlowControl) {
  const FlowCase cases[] = {
      {"natural end of a play-once song",
       [](xmw::Song&) {},
       true,
       20,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {-1, -1}}},
      {"looping goes on at the restart position",
       [](xmw::Song& s) {
         // The third entry plays pattern 0 again, so the song is 12 rows long and the 14 ticks
         // reach two rows into the repeat. The restart position counts entries in this list, not
         // patterns.
         s.orders = {0, 1, 0};
         s.restart_position = 1;
       },
       false,
       14,
       {{0, 0},
        {0, 1},
        {0, 2},
        {0, 3},
        {1, 0},
        {1, 1},
        {1, 2},
        {1, 3},
        {2, 0},
        {2, 1},
        {2, 2},
        {2, 3},
        {1, 0},
        {1, 1}}},
      {"a restart position beyond the song goes to entry 0",
       [](xmw::Song& s) { s.restart_position = 5; },
       false,
       10,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {0, 0}, {0, 1}}},
      {"speed 0 gives one tick per row",
       [](xmw::Song& s) {
         // Starting at 6 gives the effect something to change: at FlowSong's own speed of 1 the
         // rows would come out the same even if the parameter 0 were ignored.
         s.speed = 6;
         s.patterns[0].At(0, 0) = Cell{0, 0, 0, xm::kSpeedTempo, 0};
       },
       true,
       4,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}}},
      {"B then D: B's entry and D's row",
       [](xmw::Song& s) {
         // Four entries put the jump's target, 2, apart from entry 1, where a break alone would
         // lead. Landing on (2, 2) therefore needs both effects: the entry from channel 0 and the
         // row from channel 1.
         s.orders = {0, 1, 0, 1};
         s.patterns[0].At(1, 0) = Cell{0, 0, 0, xm::kPositionJump, 2};
         s.patterns[0].At(1, 1) = Cell{0, 0, 0, xm::kPatternBreak, 0x02};
       },
       true,
       4,
       {{0, 0}, {0, 1}, {2, 2}, {2, 3}}},
      {"D then B: B's entry and row 0",
       [](xmw::Song& s) {
         // The same two effects with their channels swapped. Channels are handled in order, so the
         // later jump drops the row that the break had set, and play goes on at (2, 0) instead of
         // (2, 2).
         s.orders = {0, 1, 0};
         s.patterns[0].At(1, 0) = Cell{0, 0, 0, xm::kPatternBreak, 0x02};
         s.patterns[0].At(1, 1) = Cell{0, 0, 0, xm::kPositionJump, 2};
       },
       true,
       4,
       {{0, 0}, {0, 1}, {2, 0}, {2, 1}}},
      {"B beyond the song length goes to entry 0",
       [](xmw::Song& s) {
         // The song has two entries, so 9 is out of range. Although the case plays once, going
         // back to entry 0 this way does not end it, and no (-1, -1) appears.
         s.patterns[1].At(0, 0) = Cell{0, 0, 0, xm::kPositionJump, 9};
       },
       true,
       7,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {0, 0}, {0, 1}}},
      {"D on the last entry goes on at entry 0 without ending",
       [](xmw::Song& s) {
         s.patterns[1].At(1, 0) = Cell{0, 0, 0, xm::kPatternBreak, 0x01};
       },
       true,
       8,
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {0, 1}, {0, 2}}},
      {"D naming a row beyond the pattern lands on row 0",
       [](xmw::Song& s) {
         // Pattern 1 has 4 rows, so 0x99 is out of range whether its digits are read as decimal or
         // as hexadecimal. The break still moves to the next entry; just its row falls back to 0.
         s.patterns[0].At(0, 0) = Cell{0, 0, 0, xm::kPatternBreak, 0x99};
       },
       true,
       3,
       {{0, 0}, {1, 0}, {1, 1}}},
      {"E6 loop: rows 1..2 three times",
       [](xmw::Song& s) {
         // Parameter 0 marks row 1 as the loop's start, and the 2 on row 2 asks for two jumps
         // back, so the pair plays three times: 1 + 3 * 2 rows, then row 3 and the next entry's
         // first row make 9 ticks.
         s.patterns[0].At(1, 1) =
             Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)};
         s.patterns[0].At(2, 1) =
             Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 2)};
       },
       true,
       9,
       {{0, 0}, {0, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 1}, {0, 2}, {0, 3}, {1, 0}}},
      {"pattern without data lasts its rows; 0 rows lasts one",
       [](xmw::Song& s) {
         // Entries 2 and 3 name the patterns added just below, which take the next free numbers
         // after FlowSong's 0 and 1; swapping the two AddPattern calls would swap their lengths.
         // The timeline is 3 rows, then 1, then 2 of pattern 1.
         s.orders = {2, 3, 1};
         s.AddPattern(3).without_data = true;
         s.AddPattern(0).without_data = true;
       },
       true,
       6,
       {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}, {2, 1}}},
  };
  for (const auto& c : cases) {
    xmw::Song song = FlowSong();
    // The edit must come before Load, which builds the engine's state from the song. Each case
    // edits its own new song, so no change leaks into the next one.
    c.edit(song);
    auto loaded = Load(song, c.play_once);
    // A failed load ends the whole test here, before the state is dereferenced, so later cases do
    // not run.
    ASSERT_TRUE(loaded.ok) << c.name << ": " << loaded.reason;
    EXPECT_EQ(test::RowTimeline(*loaded.state, c.ticks), c.want) << c.name;
  }
}

TEST(SequencerTest, PatternDelayRepeatsTheRowsTicksWithItsEffects) {
  xmw::Song song = BasicSong(1, 4);
  song.speed = 6;
  // The volume column sets volume from 0x10 upward, so 0x50 is 0x10 + 64, the full volume from
  // which the slide on row 1 counts down.
  song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0x50, 0, 0};
  song.patterns[0].At(1, 0) = Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 2)};
  // This fills in the cell assigned on the line before, so it has to follow that assignment, which
  // would otherwise reset the volume column to 0.
  song.patterns[0].At(1, 0).volume = 0x61;  // volume slide down 1 on later ticks
  auto loaded = Load(song);
  auto& s = *loaded.state;
  // Row 0 takes 6 ticks, row 1 is played once and repeated twice for 3 * 6 = 18, and one more tick
  // starts row 2. The repeats are not new rows, so (0, 1) is listed once.
  const Rows rows = test::RowTimeline(s, 6 + 18 + 1);
  EXPECT_EQ(rows, (Rows{{0, 0}, {0, 1}, {0, 2}}));
  // Tick 0 and the 17 later ticks each take 1 from 64.
  EXPECT_EQ(s.channels[0].volume, 64 - 18);
}

// Runs the first `ticks` ticks and returns channel 0.
ChannelState RunTicks(const xmw::Song& song, int ticks, test::Loaded* keep = nullptr) {
  // Loading without play-once keeps the song looping, so a test may run more ticks than the song
  // has.
  auto loaded = Load(song, false);
  EXPECT_TRUE(loaded.ok) << loaded.reason;
  for (int i = 0; i < ticks; ++i) StartTick(*loaded.state);
  // The channel is copied before the state is handed over to keep. Its voice pointer refers to a
  // voice inside that state, so tests that look at voices pass keep and read them through it.
  ChannelState c = loaded.state->channels[0];
  if (keep) *keep = std::move(loaded);
  return c;
}

TEST(SequencerTest, VolumeColumn) {
  struct Case {
    uint8_t volume;
    int ticks;
    int32_t want_volume, want_panning;
  };
  // The note sets volume 48 and panning 128 from its sample; speed 4.
  const Case cases[] = {
      {0x10, 1, 0, 128},      {0x30, 4, 32, 128}, {0x50, 1, 64, 128}, {0x62, 4, 48 - 8, 128},
      {0x72, 4, 48 + 8, 128}, {0x83, 4, 45, 128}, {0x93, 4, 51, 128}, {0xC3, 4, 48, 48},
      {0xD2, 4, 48, 120},     {0xE2, 4, 48, 136}, {0x05, 4, 48, 128}, {0x55, 4, 48, 128},
  };
  // Slides act on all four ticks, tick 0 included: 0x62 takes 4 * 2 from 48 and 0xD2 takes 4 * 2
  // from panning 128. The fine slides 0x83 and 0x93 act once, giving 45 and 51. 0xC3 sets panning
  // to 3 * 16 = 48, while 0x05 and 0x55 change nothing.
  for (const auto& c : cases) {
    xmw::Song song = BasicSong();
    song.instruments[0].samples[0].volume = 48;
    song.speed = 4;
    song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, c.volume, 0, 0};
    const ChannelState ch = RunTicks(song, c.ticks);
    // The cast makes the byte print as a hexadecimal number; a uint8_t would be streamed as a
    // character.
    EXPECT_EQ(ch.volume, c.want_volume) << std::hex << int(c.volume);
    EXPECT_EQ(ch.panning, c.want_panning) << std::hex << int(c.volume);
  }
}

// One effect per case: a few rows on channel 0 of a song at speed 4 with
// linear periods (C-4 = 4608), a note volume of 64 and a centred sample, and
// the channel's value the effect gives after `ticks` ticks.
struct EffectCase {
  const char* name;
  std::vector<Cell> rows;
  int ticks;
  std::function<int64_t(const Engine::State&)> probe;
  int64_t want;
  std::function<void(xmw::Song&)> edit = nullptr;
};

// The period without arpeggio or vibrato, which are kept apart in period_offset and leave this
// value alone.
int64_t PeriodOf(const Engine::State& s) {
  return s.channels[0].period;
}
int64_t PeriodOffsetOf(const Engine::State& s) {
  return s.channels[0].period_offset;
}
int64_t VolumeOf(const Engine::State& s) {
  return s.channels[0].volume;
}
// Tremor silences a note through this offset, -64 against a volume of 64, so the channel's own
// volume survives and the sound can return.
int64_t VolumeOffsetOf(const Engine::State& s) {
  return s.channels[0].volume_offset;
}
int64_t PanningOf(const Engine::State& s) {
  return s.channels[0].panning;
}
int64_t GlobalVolumeOf(const Engine::State& s) {
  return s.global_volume;
}
// The index of the voice the channel plays on. Each start of a note moves the channel to its other
// voice, so 1 means one start after the first note and 0 means none or two. With E92 at speed 6,
// ticks 2 and 4 retrigger, and the index goes 0, 1, 0.
int64_t VoiceOf(const Engine::State& s) {
  return s.channels[0].voice - s.voices;
}

// A case's tick count includes tick 0, so 4 ticks at speed 4 run tick 0 and three later ones;
// effects that slide on later ticks thus count three times. For 1xx with 0x10, each step is 4 * 16
// = 64 and the period ends at 4608 - 192 = 4416. A count of 5 reaches tick 0 of the second row.
TEST(SequencerTest, EffectValues) {
  const uint8_t c4 = xmw::Note("C-4");
  const Cell note{c4, 1, 0, 0, 0};
  auto effect = [&](uint8_t e, uint8_t param) { return Cell{c4, 1, 0, e, param}; };
  auto alone = [](uint8_t e, uint8_t param) { return Cell{0, 0, 0, e, param}; };
  const EffectCase cases[] = {
      {"arpeggio, first step", {effect(0, 0x37)}, 2, PeriodOffsetOf, 64 * 3},
      {"arpeggio, second step", {effect(0, 0x37)}, 3, PeriodOffsetOf, 64 * 7},
      {"arpeggio, back to the note", {effect(0, 0x37)}, 4, PeriodOffsetOf, 0},
      {"arpeggio on Amiga periods: C-4 to D#4",
       {effect(0, 0x30)},
       2,
       PeriodOffsetOf,
       1440 - 1712,
       [](xmw::Song& s) { s.linear_periods = false; }},
      {"portamento up", {effect(1, 0x10)}, 4, PeriodOf, 4608 - 3 * 64},
      {"portamento down", {effect(2, 0x08)}, 4, PeriodOf, 4608 + 3 * 32},
      {"portamento down takes the memory of up", {effect(1, 0x10), alone(2, 0)}, 8, PeriodOf, 4608},
      {"portamento up stops at period 1",
       {effect(1, 0xFF)},
       8,
       PeriodOf,
       1,
       [](xmw::Song& s) { s.speed = 8; }},
      // Depth 8 at the wave's top (127) moves the period by 15; at its bottom by -16.
      {"vibrato, sine", {effect(4, 0x88)}, 3, PeriodOffsetOf, 15},
      {"vibrato, square, first half", {effect(0xE, 0x42), alone(4, 0x88)}, 5, PeriodOffsetOf, 15},
      {"vibrato, square, second half",
       {effect(0xE, 0x42), alone(4, 0x88)},
       8 + 5,
       PeriodOffsetOf,
       -16,
       [](xmw::Song& s) { s.speed = 8; }},
      {"vibrato, a waveform of 4 keeps its place with a new note",
       {effect(0xE, 0x46), alone(4, 0x48), effect(4, 0)},
       8 + 8 + 1,
       PeriodOffsetOf,
       -16,
       [](xmw::Song& s) { s.speed = 8; }},
      {"tremor sounds for x + 1 ticks", {effect(0x1D, 0x12)}, 2, VolumeOffsetOf, 0},
      {"tremor is then silent", {effect(0x1D, 0x12)}, 3, VolumeOffsetOf, -64},
      {"tremor is silent for y + 1 ticks",
       {effect(0x1D, 0x12), alone(0x1D, 0)},
       5,
       VolumeOffsetOf,
       -64},
      {"tremor then sounds again", {effect(0x1D, 0x12), alone(0x1D, 0)}, 6, VolumeOffsetOf, 0},
      {"panning slide right", {effect(0x19, 0x30)}, 4, PanningOf, 128 + 3 * 3},
      {"panning slide left", {effect(0x19, 0x05)}, 4, PanningOf, 128 - 3 * 5},
      {"panning slide stops at 255", {effect(8, 0xFE), alone(0x19, 0xF0)}, 8, PanningOf, 255},
      {"global volume", {alone(0x10, 0x20)}, 1, GlobalVolumeOf, 32},
      {"global volume slide down",
       {alone(0x10, 0x20), alone(0x11, 0x02)},
       8,
       GlobalVolumeOf,
       32 - 3 * 2},
      {"global volume slide up",
       {alone(0x10, 0x20), alone(0x11, 0x30)},
       8,
       GlobalVolumeOf,
       32 + 3 * 3},
      {"fine portamento up", {effect(0xE, 0x13)}, 1, PeriodOf, 4608 - 4 * 3},
      {"fine portamento down", {effect(0xE, 0x24)}, 1, PeriodOf, 4608 + 4 * 4},
      {"extra fine portamento up", {effect(0x21, 0x13)}, 1, PeriodOf, 4608 - 3},
      {"extra fine portamento down", {effect(0x21, 0x24)}, 1, PeriodOf, 4608 + 4},
      {"fine volume slide up",
       {Cell{c4, 1, 0x10 + 32, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeUp, 5)}},
       1,
       VolumeOf,
       32 + 5},
      {"fine volume slide down",
       {Cell{c4, 1, 0x10 + 32, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 5)}},
       1,
       VolumeOf,
       32 - 5},
      {"fine volume slide down again by its memory",
       {Cell{c4, 1, 0x10 + 32, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 5)},
        alone(0xE, 0xB0)},
       5,
       VolumeOf,
       32 - 10},
      {"E9 retriggers at its tick", {effect(0xE, 0x92)}, 3, VoiceOf, 1},
      {"E9 not before", {effect(0xE, 0x92)}, 2, VoiceOf, 0},
      {"E9 and again two ticks on",
       {effect(0xE, 0x92)},
       5,
       VoiceOf,
       0,
       [](xmw::Song& s) { s.speed = 6; }},
      {"EC cuts at its tick", {effect(0xE, 0xC2)}, 3, VolumeOf, 0},
      {"EC not before", {effect(0xE, 0xC2)}, 2, VolumeOf, 64},
      {"key-off without volume envelope silences at once",
       {note, Cell{xm::kKeyOffNote, 0, 0, 0, 0}},
       5,
       [](const Engine::State& s) { return int64_t{s.channels[0].volume_envelope.output}; },
       0},
      {"key-off then fades out by the doubled fadeout each tick",
       {note, alone(0x14, 0)},
       4 + 3,
       [](const Engine::State& s) { return int64_t{s.channels[0].fadeout}; },
       65536 - 3 * 2048,
       [](xmw::Song& s) { s.instruments[0].fadeout = 1024; }},
  };
  for (const auto& c : cases) {
    xmw::Song song = BasicSong(1, 4);
    song.speed = 4;
    for (size_t r = 0; r < c.rows.size(); ++r)
      song.patterns[0].At(static_cast<int>(r), 0) = c.rows[r];
    // Runs after the defaults and the cells are in place, so a case can override either, such as
    // the speed of 4. Most cases leave it empty, and calling an empty std::function would throw.
    if (c.edit) c.edit(song);
    test::Loaded keep;
    RunTicks(song, c.ticks, &keep);
    EXPECT_EQ(c.probe(*keep.state), c.want) << c.name;
  }
}

TEST(SequencerTest, TonePortamentoSlidesToTheNoteWithoutStartingIt) {
  xmw::Song song = BasicSong(1, 4);
  song.speed = 4;
  song.AddInstrument("other").samples.push_back(xmw::Sample::OneShot({1, 2, 3}));
  song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  song.patterns[0].At(1, 0) = Cell{xmw::Note("D-4"), 2, 0, 3, 0x20};
  test::Loaded keep;
  const int32_t c4 = 7680 - 64 * 48;
  const int32_t d4 = c4 - 128;
  // Five ticks are row 0 and tick 0 of row 1: the target is already set, but the slide has not
  // moved the period yet.
  ChannelState c = RunTicks(song, 5, &keep);
  EXPECT_EQ(c.period, c4);
  EXPECT_EQ(c.portamento_target, d4);
  EXPECT_EQ(c.instrument, 0);  // the cell's instrument does not take over
  EXPECT_EQ(c.note, 48);
  EXPECT_EQ(keep.state->channels[0].voice, &keep.state->voices[0]);  // no new note
  // The first of these ticks covers the whole distance of 128, so the other two check that the
  // period stays at the target instead of running past it.
  for (int i = 0; i < 3; ++i) StartTick(*keep.state);
  // Three later ticks of 4 * 32 = 128 each, stopping at the target.
  EXPECT_EQ(keep.state->channels[0].period, d4);

  // The volume column form: a note with F4 sets speed 64 and slides.
  xmw::Song col = BasicSong(1, 4);
  // At speed 2 row 1 has a single later tick, so the slide moves once, by 4 * 64 = 256. C-5 lies
  // 12 * 64 = 768 away, so the target cannot cut the step short.
  col.speed = 2;
  col.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  col.patterns[0].At(1, 0) = Cell{xmw::Note("C-5"), 0, 0xF4, 0, 0};
  c = RunTicks(col, 4);
  EXPECT_EQ(c.period, c4 - 4 * 64);
}

TEST(SequencerTest, TremoloOffsetLastsWhenTheEffectStops) {
  xmw::Song song = BasicSong(1, 4);
  song.speed = 3;
  song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0x30, 7, 0x48};
  song.patterns[0].At(1, 0) = Cell{0, 0, 0, 7, 0};
  const ChannelState c = RunTicks(song, 7);  // rows 0 and 1, then row 2 starts
  // Positions 0, 4, 8, 12 on the four later ticks; the last offset is
  // (8 * sine[12]) >> 5 = (8 * 117) >> 5 = 29.
  EXPECT_EQ(c.volume, 32 + 29);
  // The last offset has become part of the volume, so it must be cleared here, or it would count
  // twice.
  EXPECT_EQ(c.volume_offset, 0);
}

TEST(SequencerTest, SampleOffsetBeyondTheSampleEndSilencesTheNote) {
  xmw::Song song = BasicSong(1, 4);
  song.speed = 1;
  std::vector<int16_t> data(600, 1000);
  song.instruments[0].samples[0] = xmw::Sample::OneShot(data);
  song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0, 9, 2};  // offset 512
  song.patterns[0].At(1, 0) = Cell{xmw::Note("C-4"), 1, 0, 9, 3};  // 768 > 600
  song.patterns[0].At(2, 0) = Cell{0, 0, 0, 9, 1};                 // moves the next note
  song.patterns[0].At(3, 0) = Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  test::Loaded keep;
  RunTicks(song, 1, &keep);
  auto& s = *keep.state;
  // Remembered before the next tick, to show later that the fading voice still holds the same
  // sample. Positions are 32.32 fixed point, hence the shift by 32 to get whole samples.
  const Sample* played = s.voices[0].sample;
  EXPECT_EQ(s.voices[0].position >> 32, 512u);
  StartTick(s);
  // The channel moves on to the empty sample; the note that played fades out
  // where it was instead of starting over.
  EXPECT_EQ(s.channels[0].voice, &s.voices[1]);
  EXPECT_EQ(s.voices[1].sample, &s.empty_sample);
  EXPECT_EQ(s.voices[1].position, 0u);
  EXPECT_EQ(s.voices[0].sample, played);
  EXPECT_EQ(s.voices[0].position >> 32, 512u);
  EXPECT_EQ(s.voices[0].total_volume, 0u);
  StartTick(s);
  // 9xx on a row without a note leaves the playing position alone and stores 1 * 256 for later.
  // The next note uses it although it starts on the other voice, and uses it up: its own
  // start_offset is 0 afterwards.
  EXPECT_EQ(s.voices[1].start_offset, 256u);
  StartTick(s);
  EXPECT_EQ(s.channels[0].voice, &s.voices[0]);
  EXPECT_EQ(s.voices[0].position >> 32, 256u);
  EXPECT_EQ(s.voices[0].start_offset, 0u);
}

TEST(SequencerTest, NoteDelayStartsTheNoteLater) {
  xmw::Song song = BasicSong(1, 4);
  song.speed = 6;
  song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0, xm::kSetVolume, 20};
  song.patterns[0].At(1, 0) =
      Cell{xmw::Note("G-4"), 1, 0x30, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 3)};
  test::Loaded keep;
  // Six ticks of row 0 and one of row 1. The delayed note must not show yet, so period, volume and
  // voice are still those of the first note.
  RunTicks(song, 7, &keep);  // row 1, tick 0
  auto& s = *keep.state;
  const int32_t c4 = 7680 - 64 * 48;
  EXPECT_EQ(s.channels[0].period, c4);  // restored
  EXPECT_EQ(s.channels[0].volume, 20);
  EXPECT_EQ(s.channels[0].voice, &s.voices[0]);
  StartTick(s);
  StartTick(s);
  EXPECT_EQ(s.channels[0].voice, &s.voices[0]);
  StartTick(s);  // tick 3: the note starts, with the volume column
  EXPECT_EQ(s.channels[0].voice, &s.voices[1]);
  EXPECT_EQ(s.channels[0].period, c4 - 7 * 64);
  EXPECT_EQ(s.channels[0].volume, 32);
}

TEST(SequencerTest, RetriggerVolumeTable) {
  // Volumes after one retrigger from 30, indexed by the parameter's high digit: 1 to 5 subtract 1,
  // 2, 4, 8 and 16, 6 takes two thirds, 7 halves; 9 to 13 add the same amounts, 14 gives three
  // halves and 15 doubles. 0 and 8 keep the volume. Starting at 30 keeps even the doubled value
  // below the maximum of 64.
  const int32_t want[16] = {30, 29, 28, 26, 22, 14, 20, 15, 30, 31, 32, 34, 38, 46, 45, 60};
  for (int x = 0; x < 16; ++x) {
    xmw::Song song = BasicSong(1, 4);
    song.speed = 3;
    song.patterns[0].At(0, 0) =
        Cell{xmw::Note("C-4"), 1, 0x10 + 30, 0x1B, static_cast<uint8_t>(x << 4 | 2)};
    test::Loaded keep;
    RunTicks(song, 3, &keep);  // ticks 0, 1, 2: only tick 2 retriggers
    EXPECT_EQ(keep.state->channels[0].volume, want[x]) << "x = " << x;
    EXPECT_EQ(keep.state->channels[0].voice, &keep.state->voices[1]) << "x = " << x;
  }
}

TEST(SequencerTest, NotePeriods) {
  EXPECT_EQ(NotePeriod(true, 48, 0), 4608);
  EXPECT_EQ(NotePeriod(true, 48, -3), 4609);  // -3 / 2 truncates to -1
  EXPECT_EQ(NotePeriod(false, 48, 0), 1712);
  EXPECT_EQ(NotePeriod(false, 60, 0), 856);
  // Finetune moves an eighth of the way per 16 toward the next note.
  EXPECT_EQ(NotePeriod(false, 48, 64), 1712 + (64 * (1616 - 1712)) / 128);
  // A negative finetune moves toward the next lower note, whose period is larger: half of 102 on
  // top of 1712 gives 1763.
  EXPECT_EQ(NotePeriod(false, 48, -64), 1712 + (64 * (1814 - 1712)) / 128);
  // 8363 Hz for the middle note in both tables: a step of 8363/48000.
  const uint64_t want = (static_cast<uint64_t>(8363) << 32) / 48000;
  EXPECT_EQ(PeriodToStep(true, 4608, 0), want);
  // The Amiga clock divided by 1712 is exactly 8363, so both tables give the same step for this
  // note. The value is widened to 64 bits before the shift, which would not fit in 32.
  EXPECT_EQ(PeriodToStep(false, 1712, 0), (static_cast<uint64_t>(14317456 / 1712) << 32) / 48000);
  // With no positive period left, as with 0 here or 10 - 20 below, the step is that of 40 Hz, so
  // there is neither a division by zero nor a negative rate.
  EXPECT_EQ(PeriodToStep(true, 0, 0), (40ull << 32) / 48000);
  EXPECT_EQ(PeriodToStep(false, 10, -20), (40ull << 32) / 48000);
}

}  // namespace
}  // namespace vz::player
