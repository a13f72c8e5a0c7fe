// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

EnvelopeShape Shape(std::initializer_list<EnvelopePoint> points, uint8_t type = kEnvelopeOn) {
  EnvelopeShape s;
  int i = 0;
  for (auto p : points) s.points[i++] = p;
  s.count = static_cast<uint8_t>(points.size());
  s.type = type;
  return s;
}

std::vector<int32_t> Outputs(const EnvelopeShape& shape, EnvelopeState& e, int ticks,
                             bool key_off = false) {
  std::vector<int32_t> out;
  for (int i = 0; i < ticks; ++i) {
    EnvelopeStep(shape, e, key_off);
    out.push_back(e.output);
  }
  return out;
}

TEST(EnvelopeTest, FallsLinearlyAndStopsAtTheLastPoint) {
  const EnvelopeShape shape = Shape({{0, 64}, {10, 0}});
  EnvelopeState e;
  // 64 falling by 6.4 a tick in 16.16, truncated by the >> 16.
  EXPECT_EQ(Outputs(shape, e, 12),
            (std::vector<int32_t>{64, 57, 51, 44, 38, 32, 25, 19, 12, 6, 0, 0}));
  EXPECT_EQ(e.done, 1);
}

TEST(EnvelopeTest, SustainHoldsUntilKeyOff) {
  const EnvelopeShape shape = [] {
    EnvelopeShape s = Shape({{0, 64}, {10, 0}}, kEnvelopeOn | kEnvelopeSustain);
    s.sustain = 0;
    return s;
  }();
  EnvelopeState e;
  EXPECT_EQ(Outputs(shape, e, 5), (std::vector<int32_t>(5, 64)));
  EXPECT_EQ(Outputs(shape, e, 3, true), (std::vector<int32_t>{64, 57, 51}));
}

TEST(EnvelopeTest, LoopJumpsBackOnTheSameTick) {
  EnvelopeShape shape = Shape({{0, 64}, {2, 32}, {4, 48}, {8, 0}}, kEnvelopeOn | kEnvelopeLoop);
  shape.loop_start = 1;
  shape.loop_end = 2;
  EnvelopeState e;
  // x: 0 1 2 3 4->2 3 4->2
  EXPECT_EQ(Outputs(shape, e, 8), (std::vector<int32_t>{64, 48, 32, 40, 32, 40, 32, 40}));
  // The loop jump comes before the sustain test: a sustain on the loop end
  // is passed over (the index is already back at the loop start), while a
  // sustain on the loop start holds there.
  shape.type |= kEnvelopeSustain;
  shape.sustain = 2;
  EnvelopeState on_end;
  EXPECT_EQ(Outputs(shape, on_end, 7), (std::vector<int32_t>{64, 48, 32, 40, 32, 40, 32}));
  shape.sustain = 1;
  EnvelopeState on_start;
  EXPECT_EQ(Outputs(shape, on_start, 6), (std::vector<int32_t>{64, 48, 32, 32, 32, 32}));
  EXPECT_EQ(Outputs(shape, on_start, 3, true), (std::vector<int32_t>{32, 40, 32}));
}

TEST(EnvelopeTest, APointNotAfterTheOneBeforeIsReachedAtOnce) {
  // Point 2 lies before point 1: the envelope reaches it on the tick after
  // point 1 instead of sliding on from there without end.
  const EnvelopeShape shape = Shape({{0, 64}, {4, 0}, {2, 48}});
  EnvelopeState e;
  EXPECT_EQ(Outputs(shape, e, 7), (std::vector<int32_t>{64, 48, 32, 16, 0, 48, 48}));
  EXPECT_EQ(e.done, 1);
}

TEST(EnvelopeTest, IndicesBeyondTheStoredPointsAreHarmless) {
  EnvelopeShape shape = Shape({{0, 64}, {3, 10}}, kEnvelopeOn | kEnvelopeLoop | kEnvelopeSustain);
  shape.loop_start = 200;
  shape.loop_end = 1;
  shape.sustain = 250;
  EnvelopeState e;
  Outputs(shape, e, 50);  // must stay inside the instrument record
  SUCCEED();
}

TEST(EnvelopeTest, SetPosition) {
  const EnvelopeShape shape = Shape({{0, 64}, {10, 0}, {20, 32}});
  EnvelopeState e;
  SetEnvelopePosition(shape, e, 5);
  EXPECT_EQ(e.output, 32);
  EXPECT_EQ(e.index, 1);
  EXPECT_EQ(e.x, 5);
  EXPECT_EQ(e.done, 0);
  EnvelopeStep(shape, e, false);
  EXPECT_EQ(e.output, 25);
  SetEnvelopePosition(shape, e, 15);
  EXPECT_EQ(e.output, 15);  // 5 * (32 << 16) / 10 truncated twice
  EXPECT_EQ(e.index, 2);
  SetEnvelopePosition(shape, e, 200);  // beyond the last point
  EXPECT_EQ(e.output, 32);
  EXPECT_EQ(e.done, 1);
  EXPECT_EQ(Outputs(shape, e, 2), (std::vector<int32_t>{32, 32}));
}

TEST(EnvelopeTest, KeyOffAndFadeout) {
  struct Case {
    const char* name;
    bool envelope;
    uint16_t fadeout;
    int32_t want_envelope;
    uint32_t want_fadeout;  // after the key-off row's tick 0 and two later ticks
  };
  const Case cases[] = {
      {"no envelope: silent at once", false, 0, 0, 65536},
      {"envelope, no fadeout: follows the envelope", true, 0, 48, 65536},
      {"envelope and fadeout", true, 1000, 48, 65536 - 3 * 2000},
  };
  for (const auto& c : cases) {
    xmw::Song song = test::BasicSong(1, 4);
    song.speed = 3;
    auto& ins = song.instruments[0];
    ins.fadeout = c.fadeout;
    if (c.envelope) {
      ins.volume_envelope.points = {{0, 64}, {100, 48}, {101, 48}};
      ins.volume_envelope.on = true;
      ins.volume_envelope.sustain = true;
      ins.volume_envelope.sustain_point = 1;
    }
    song.patterns[0].At(0, 0) =
        xmw::Cell{xmw::Note("C-4"), 1, 0, xm::kEnvelopePosition, 100};  // to the sustain point
    song.patterns[0].At(1, 0) = xmw::Cell{xm::kKeyOffNote, 0, 0, 0, 0};
    auto loaded = test::Load(song);
    auto& s = *loaded.state;
    for (int i = 0; i < 6; ++i) StartTick(s);
    EXPECT_EQ(s.channels[0].volume_envelope.output, c.want_envelope) << c.name;
    EXPECT_EQ(s.channels[0].fadeout, c.want_fadeout) << c.name;
    EXPECT_EQ(s.channels[0].voice->total_volume == 0, c.want_envelope == 0) << c.name;
  }
}

TEST(EnvelopeTest, AutoVibratoGrowsOverItsSweep) {
  Instrument ins;
  ins.vibrato_type = 1;  // square: +64 for the first half
  ins.vibrato_depth = 16;
  ins.vibrato_sweep = 10;
  ChannelState c;
  std::vector<int32_t> offsets;
  for (int i = 0; i < 12; ++i) {
    c.period_offset = 0;
    c.flags = 0;
    AutoVibrato(c, &ins);
    offsets.push_back(c.period_offset);
    EXPECT_EQ(c.flags, kFlagFrequency);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{0, 1, 3, 4, 6, 8, 9, 11, 12, 14, 16, 16}));

  // The tracker's way: a tick ahead, and raising an Amiga pitch (a lower period).
  ChannelState ahead;
  offsets.clear();
  for (int i = 0; i < 12; ++i) {
    ahead.period_offset = 0;
    AutoVibrato(ahead, &ins, {true, true}, true);
    offsets.push_back(ahead.period_offset);
  }
  EXPECT_EQ(offsets, (std::vector<int32_t>{-1, -3, -4, -6, -8, -9, -11, -12, -14, -16, -16, -16}));

  // The wave shapes at a few positions, at full depth (no sweep).
  struct Shape {
    uint8_t type, position;
    int32_t want;  // depth 64: offset = w
  };
  const Shape shapes[] = {{0, 32, 45},   {0, 64, 64},  {0, 192, -64}, {1, 200, -64}, {2, 0, 0},
                          {2, 127, -64}, {2, 128, 64}, {3, 128, 64},  {3, 129, -64}, {3, 255, -1}};
  for (const auto& sh : shapes) {
    Instrument v;
    v.vibrato_type = sh.type;
    v.vibrato_depth = 64;
    ChannelState ch;
    ch.auto_vibrato_position = sh.position;
    AutoVibrato(ch, &v);
    EXPECT_EQ(ch.period_offset, sh.want) << int(sh.type) << "/" << int(sh.position);
  }
}

}  // namespace
}  // namespace vz::player
