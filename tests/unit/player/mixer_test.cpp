// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <random>
#include <utility>

#include "player/mix_kernels.h"
#include "player/mix_path.h"
#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

// A state with one channel (two voices) and a sample of the given values,
// laid out as the loader lays them out (a 0 before them, the values after).
struct MixRig {
  Engine::State s{Engine::kArenaBudget};
  Sample sample;
  std::vector<int16_t> block;

  MixRig(std::vector<int16_t> values, uint32_t loop_start, uint32_t loop_length,
         uint8_t loop_type) {
    block.assign(values.size() + 4, 0);
    std::copy(values.begin(), values.end(), block.begin() + 1);
    int16_t* data = block.data() + 1;
    if (loop_type == kLoopForward) data[loop_start + loop_length] = data[loop_start];
    if (loop_type == kLoopPingPong)
      data[loop_start + loop_length] = data[loop_start + loop_length - 1];
    sample.length = static_cast<uint32_t>(values.size());
    sample.loop_start = loop_start;
    sample.loop_length = loop_length;
    sample.loop_type = loop_type;
    sample.data = data;
    s.channel_count = 1;
    s.voices = s.arena.AllocateArray<Voice>(2);
  }
  Voice& v() { return s.voices[0]; }
};

TEST(MixerTest, StepOfOneSampleReadsEachValueAtFullWeight) {
  MixRig rig({1000, -2000, 3000, 4000}, 0, 4, kLoopForward);
  Voice& v = rig.v();
  v.sample = &rig.sample;
  v.step = 1ull << 32;
  v.left_current = 127 * 128;
  v.right_current = 0;
  v.left_target = 127;
  v.target_key = 127u << 16;
  v.ramp_counter = 0;
  int32_t mix[2 * 8] = {};
  MixFrames(rig.s, mix, 8);
  const int16_t expect[8] = {1000, -2000, 3000, 4000, 1000, -2000, 3000, 4000};
  for (int f = 0; f < 8; ++f) {
    const int64_t val = 64ll * expect[f] * (127 * 128);
    const int32_t u = static_cast<int32_t>(val >> 6) + (val < 0 ? 1 : 0);
    EXPECT_EQ(mix[2 * f], u >> 1) << f;
    EXPECT_EQ(mix[2 * f + 1], 0) << f;
  }
  EXPECT_EQ(static_cast<uint32_t>(v.position), 0u);  // the fraction never moved
}

TEST(MixerTest, PingPongWithAStepLargerThanTheLoopStaysInside) {
  std::vector<int16_t> values(40);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i * 100);
  MixRig rig(values, 10, 3, kLoopPingPong);
  Voice& v = rig.v();
  v.sample = &rig.sample;
  v.step = (7ull << 32) + 0x40000000;  // 7.25 samples per frame
  v.position = 10ull << 32;
  v.left_current = v.right_current = 64 * 128;
  v.left_target = v.right_target = 64;
  v.target_key = (64u << 16) | 64u;
  int32_t mix[2 * 1024] = {};
  for (int run = 0; run < 50; ++run) {
    std::fill(std::begin(mix), std::end(mix), 0);
    MixFrames(rig.s, mix, 1024);
    ASSERT_NE(v.sample, nullptr);
    const uint64_t whole = v.position >> 32;
    ASSERT_GE(whole, 10u);
    ASSERT_LE(whole, 13u);
    // Every frame interpolates within the loop's values (1000..1300), each
    // worth 64 * 64 at level 64.
    for (int f = 0; f < 1024; ++f) {
      ASSERT_GE(mix[2 * f], 1000 * 4096 - 1) << f << " run " << run;
      ASSERT_LE(mix[2 * f], 1300 * 4096) << f << " run " << run;
    }
  }
}

TEST(MixerTest, UnloopedSampleEndsAndFreesTheVoice) {
  MixRig rig({5000, 5000, 5000}, 0, 3, kLoopNone);
  Voice& v = rig.v();
  v.sample = &rig.sample;
  v.step = 1ull << 31;  // half a sample per frame: six frames
  int32_t mix[2 * 16] = {};
  MixFrames(rig.s, mix, 16);
  EXPECT_EQ(v.sample, nullptr);
  EXPECT_EQ(v.position, 0u);
}

// A new note on a sounding channel: the old note fades out on the other voice
// while the new one fades in, both over 128 frames.
TEST(MixerTest, HandOverRampsBothVoices) {
  xmw::Song song = test::BasicSong(1, 4);
  song.speed = 1;
  song.bpm = 250;  // 480 frames a tick
  std::vector<int16_t> dc(64, 16000);
  song.instruments[0].samples[0] = xmw::Sample::Looped(dc, 0, 64);
  song.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  song.patterns[0].At(1, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  auto loaded = test::Load(song);
  auto& s = *loaded.state;
  std::vector<int32_t> left;
  int32_t mix[2 * 1024];
  for (int tick = 0; tick < 2; ++tick) {
    StartTick(s);
    std::fill(std::begin(mix), std::end(mix), 0);
    MixFrames(s, mix, 480);
    for (int f = 0; f < 480; ++f) left.push_back(mix[2 * f]);
  }
  // Fades in from silence over 128 frames, then steady.
  EXPECT_EQ(left[0], 0);
  EXPECT_GT(left[127], left[64]);
  EXPECT_EQ(left[200], left[479]);
  const int32_t steady = left[479];
  // At the second note the sum of both voices stays level within the
  // rounding of the two ramps: never an abrupt cut.
  for (int f = 480; f < 480 + 140; ++f) {
    EXPECT_LT(std::abs(left[f] - left[f - 1]), steady / 64 + 2) << f;
    EXPECT_GT(left[f], steady * 9 / 10) << f;
  }
  EXPECT_EQ(s.channels[0].voice, &s.voices[1]);
  EXPECT_EQ(s.voices[0].total_volume, 0u);
  EXPECT_LT(std::abs(s.voices[0].left_current), 128);
  EXPECT_EQ(left[960 - 1], steady);
}

TEST(MixerTest, SlidesGlideOverTheTickInTheTrackerMode) {
  for (const bool compatible : {false, true}) {
    xmw::Song song = test::BasicSong(1, 4);
    song.speed = 2;
    song.bpm = 250;  // 480 frames a tick
    song.instruments[0].samples[0] = xmw::Sample::Looped(std::vector<int16_t>(64, 16000), 0, 64);
    song.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
    song.patterns[0].At(1, 0) =
        xmw::Cell{0, 0, 0, xm::kVolumeSlide, 0x0F};  // 64 -> 49 on the second tick
    song.patterns[0].At(2, 0) = xmw::Cell{
        0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteCut, 1)};  // cut on the second tick
    auto loaded = test::Load(song, true, compatible);
    auto& s = *loaded.state;
    std::vector<int32_t> left;
    int32_t mix[2 * 1024];
    for (int tick = 0; tick < 6; ++tick) {
      StartTick(s);
      std::fill(std::begin(mix), std::end(mix), 0);
      MixFrames(s, mix, 480);
      for (int f = 0; f < 480; ++f) left.push_back(mix[2 * f]);
    }
    const int32_t before = left[4 * 480 - 481], after = left[4 * 480 - 1];
    ASSERT_LT(after, before * 4 / 5) << compatible;
    // Halfway through the slide's tick: still halfway in the tracker mode, the
    // engine's short ramp long done.
    const int32_t middle = left[3 * 480 + 240];
    if (compatible)
      EXPECT_NEAR(middle, (before + after) / 2.0, before / 100.0) << "compatible";
    else
      EXPECT_EQ(middle, after) << "engine";
    // A change to silence takes the short ramp in both.
    EXPECT_LT(std::abs(left[5 * 480 + 130]), before / 100) << compatible;
  }
}

// A panning move raises one side and lowers the other: the quick ramp takes
// the 17 frames up for both, as the reference moves it in every maker's songs
// but the tracker's own (5 ms there).
TEST(MixerTest, PanningMovesTakeTheRampUp) {
  for (const auto saved_as : {xmw::SavedAs::kModPlug, xmw::SavedAs::kAsGiven}) {
    xmw::Song song = test::BasicSong(1, 4);
    song.saved_as = saved_as;
    song.speed = 2;
    song.bpm = 250;  // 480 frames a tick
    song.instruments[0].samples[0] = xmw::Sample::Looped(std::vector<int16_t>(64, 16000), 0, 64);
    song.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
    song.patterns[0].At(1, 0) = xmw::Cell{0, 0, 0, xm::kSetPanning, 0x00};
    auto loaded = test::Load(song, true, true);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    auto& s = *loaded.state;
    std::vector<int32_t> left, right;
    int32_t mix[2 * 1024];
    for (int tick = 0; tick < 3; ++tick) {
      StartTick(s);
      std::fill(std::begin(mix), std::end(mix), 0);
      MixFrames(s, mix, 480);
      for (int f = 0; f < 480; ++f) {
        left.push_back(mix[2 * f]);
        right.push_back(mix[2 * f + 1]);
      }
    }
    const int moved = 2 * 480 + 17;
    ASSERT_GT(right[2 * 480 - 1], 0);
    EXPECT_EQ(right[moved], 0) << static_cast<int>(saved_as);
    EXPECT_EQ(left[moved], left[3 * 480 - 1]) << static_cast<int>(saved_as);
    EXPECT_GT(left[moved], left[2 * 480 - 1]) << static_cast<int>(saved_as);
  }
}

// A global volume slide alone takes the short ramp on a later tick, as the
// reference ramps it in every maker's songs but ModPlug's, where it glides
// over the tick as the channel's own slides do.
TEST(MixerTest, GlobalVolumeSlidesTakeTheShortRamp) {
  for (const bool mod_plug : {false, true}) {
    xmw::Song song = test::BasicSong(2, 4);
    if (mod_plug) song.saved_as = xmw::SavedAs::kModPlug;
    song.speed = 2;
    song.bpm = 250;  // 480 frames a tick
    song.instruments[0].samples[0] = xmw::Sample::Looped(std::vector<int16_t>(64, 16000), 0, 64);
    song.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
    song.patterns[0].At(1, 1) = xmw::Cell{0, 0, 0, xm::kGlobalVolumeSlide, 0x08};
    auto loaded = test::Load(song, true, true);
    ASSERT_TRUE(loaded.ok) << loaded.reason;
    auto& s = *loaded.state;
    std::vector<int32_t> left;
    int32_t mix[2 * 1024];
    for (int tick = 0; tick < 4; ++tick) {
      StartTick(s);
      std::fill(std::begin(mix), std::end(mix), 0);
      MixFrames(s, mix, 480);
      for (int f = 0; f < 480; ++f) left.push_back(mix[2 * f]);
    }
    const int32_t before = left[4 * 480 - 481], after = left[4 * 480 - 1];
    ASSERT_LT(after, before) << mod_plug;
    if (mod_plug)
      EXPECT_GT(left[3 * 480 + 240], after) << "ModPlug";
    else
      EXPECT_EQ(left[3 * 480 + 46], after);
  }
}

TEST(MixerTest, ConvertBlockRoundsAndClipsOnEveryPath) {
  struct Case {
    int32_t in;
    int16_t out;
  };
  const Case cases[] = {
      {0, 0},
      {8159, 0},
      {8160, 1},
      {-8159, 0},
      {-8160, -1},
      {16320, 1},
      {24480, 2},
      {16320 * 32767 + 8159, 32767},
      {16320 * 32767 + 8160, 32767},
      {INT_MAX, 32767},
      {INT_MIN, -32767},
      {-16320 * 32767 - 8159, -32767},
  };
  int32_t mix[Engine::kBlockValues] = {};
  for (size_t i = 0; i < std::size(cases); ++i) mix[i] = cases[i].in;
  const MixPath before = ActiveMixPath();
  for (MixPath path : kMixPaths) {
    if (!SetMixPath(path)) continue;
    int16_t out[Engine::kBlockValues];
    ConvertBlock(mix, out);
    for (size_t i = 0; i < std::size(cases); ++i)
      EXPECT_EQ(out[i], cases[i].out) << cases[i].in << " " << MixPathName(path);
  }
  SetMixPath(before);
}

// Every path's conversion against the scalar one around each step of the
// output, where rounding decides, and at the clipping edges.
TEST(MixerTest, ConvertBlockAgreesWithTheScalarAtEveryStep) {
  std::vector<int32_t> values;
  for (int64_t q = 0; q <= 32768; ++q)
    for (const int64_t d : {-8161, -8160, -8159, 8158, 8159, 8160})
      for (const int64_t sign : {1, -1}) {
        const int64_t v = sign * (q * 16320 + d);
        if (v >= INT32_MIN && v <= INT32_MAX) values.push_back(static_cast<int32_t>(v));
      }
  // Beyond the clipping: where a float no longer divides exactly, and further.
  for (const int32_t v : {INT32_MIN, INT32_MIN + 1, INT32_MAX, 543227456, -543227456, 1 << 30,
                          -(1 << 30), (1 << 30) + 1})
    values.push_back(v);
  values.resize((values.size() / Engine::kBlockValues + 1) * Engine::kBlockValues, 0);
  const auto convert = [&](MixPath path) {
    SetMixPath(path);
    std::vector<int16_t> out(values.size());
    for (size_t b = 0; b < values.size(); b += Engine::kBlockValues)
      ConvertBlock(values.data() + b, out.data() + b);
    return out;
  };
  const MixPath before = ActiveMixPath();
  const std::vector<int16_t> scalar = convert(MixPath::kScalar);
  for (MixPath path : kMixPaths) {
    if (!MixPathSupported(path) || path == MixPath::kScalar) continue;
    const std::vector<int16_t> out = convert(path);
    for (size_t i = 0; i < values.size(); ++i)
      ASSERT_EQ(out[i], scalar[i]) << values[i] << " " << MixPathName(path);
  }
  SetMixPath(before);
}

// The voice of one trial of the comparison below, drawn by `uniform` on rig's
// sample; the tracker mode's trials set rig's rules too.
template <typename Uniform>
Voice RandomVoice(Uniform& uniform, MixRig& rig, uint32_t loop_start, uint8_t loop_type,
                  int trial) {
  Voice start;
  start.sample = &rig.sample;
  start.step = static_cast<uint64_t>(uniform(1, 6ll << 32));
  start.position = (static_cast<uint64_t>(uniform(loop_start, loop_start + 900)) << 32) |
                   static_cast<uint64_t>(uniform(0, UINT32_MAX));
  start.direction = loop_type == kLoopPingPong && trial % 2 ? 1 : 0;
  const bool whole = trial % 4 > 1, fine = trial % 4 == 1;
  start.left_current = static_cast<int32_t>(whole  ? 128 * uniform(-127, 127)
                                            : fine ? uniform(0, 16383)
                                                   : uniform(-1 << 24, 1 << 24));
  start.right_current = static_cast<int32_t>(whole  ? 128 * uniform(-127, 127)
                                             : fine ? uniform(0, 16383)
                                                    : uniform(INT32_MIN, INT32_MAX));
  start.left_target = static_cast<int32_t>(uniform(0, 255));
  start.right_target = static_cast<int32_t>(uniform(0, 255));
  // Half of the voices steady at their current levels, half ramping.
  if (trial % 2)
    start.target_key = (static_cast<uint32_t>(start.left_target) << 16) |
                       static_cast<uint32_t>(start.right_target);
  start.ramp_counter = static_cast<uint16_t>(trial % 2 ? 0 : uniform(1, 128));
  // Fine levels ramp by little, within their range on most runs.
  start.left_increment = static_cast<int32_t>(fine ? uniform(-8, 8) : uniform(-3000, 3000));
  start.right_increment = static_cast<int32_t>(fine ? uniform(-8, 8) : uniform(-3000, 3000));
  if (trial >= 300) {
    // The tracker mode's fine levels gliding to new targets, by the short
    // ramp or a long one in pieces.
    rig.s.rules = TrackerRules(true);
    start.left_current = static_cast<int32_t>(uniform(1, 16383));
    start.right_current = static_cast<int32_t>(uniform(1, 16383));
    start.left_target = static_cast<int32_t>(uniform(1, 16320));
    start.right_target = static_cast<int32_t>(uniform(0, 16320));
    start.target_key = 0;
    start.ramp_counter = 0;
    start.long_ramp = static_cast<uint16_t>(trial % 2 ? uniform(64, 2048) : 0);
  }
  return start;
}

// Each path's loops against the scalar ones, on voices drawn at random: the
// widest neighbour differences, fractions near 1, backward play, ramps up and
// down, levels that are not multiples of 128 or are beyond the whole-level
// loop, fine levels ramping, run lengths that are not multiples of four, and a
// mix that wraps.
TEST(MixerTest, EveryPathMixesVoicesLikeTheScalarLoops) {
  std::mt19937 random(20261215);
  auto uniform = [&](int64_t lo, int64_t hi) {
    return std::uniform_int_distribution<int64_t>(lo, hi)(random);
  };
  std::vector<int16_t> values(3000);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] =
        i < 500 ? (i % 2 ? INT16_MIN : INT16_MAX) : static_cast<int16_t>(uniform(-32768, 32767));
  const uint8_t loops[] = {kLoopNone, kLoopForward, kLoopPingPong};
  const MixPath before = ActiveMixPath();
  for (int trial = 0; trial < 400; ++trial) {
    const uint8_t loop_type = loops[trial % 3];
    const uint32_t loop_start = static_cast<uint32_t>(uniform(0, 1000));
    MixRig rig(values, loop_start, static_cast<uint32_t>(uniform(1, 1999)), loop_type);
    const Voice start = RandomVoice(uniform, rig, loop_start, loop_type, trial);
    const uint32_t frames = static_cast<uint32_t>(uniform(1, 1024));
    std::vector<int32_t> initial(2 * frames);
    for (int32_t& v : initial) v = static_cast<int32_t>(uniform(INT32_MIN, INT32_MAX));

    for (const Interpolation interpolation :
         {Interpolation::kLinear, Interpolation::kNearest, Interpolation::kCubic}) {
      rig.s.interpolation = interpolation;
      std::vector<int32_t> scalar_mix;
      Voice scalar_voice;
      std::array<int32_t, 2> scalar_tail{};
      for (MixPath path : kMixPaths) {
        if (!SetMixPath(path)) continue;
        rig.v() = start;
        rig.s.tail[0] = rig.s.tail[1] = 0;
        std::vector<int32_t> mix = initial;
        MixFrames(rig.s, mix.data(), frames);
        const Voice& v = rig.v();
        if (path == MixPath::kScalar) {
          scalar_mix = mix;
          scalar_voice = v;
          scalar_tail = {rig.s.tail[0], rig.s.tail[1]};
          continue;
        }
        SCOPED_TRACE(testing::Message() << MixPathName(path) << " trial " << trial
                                        << " interpolation " << static_cast<int>(interpolation));
        ASSERT_TRUE(mix == scalar_mix);
        EXPECT_EQ(rig.s.tail[0], scalar_tail[0]);
        EXPECT_EQ(rig.s.tail[1], scalar_tail[1]);
        EXPECT_EQ(v.sample, scalar_voice.sample);
        EXPECT_EQ(v.position, scalar_voice.position);
        EXPECT_EQ(v.direction, scalar_voice.direction);
        EXPECT_EQ(v.left_current, scalar_voice.left_current);
        EXPECT_EQ(v.right_current, scalar_voice.right_current);
        EXPECT_EQ(v.ramp_counter, scalar_voice.ramp_counter);
      }
    }
  }
  SetMixPath(before);
}

// A voice on a short forward loop, frame by frame: the interpolated value at
// each position, the position going back by the loop's length whenever it
// reaches the loop's end. Every path, mixing the frames in one call or in
// calls of a few frames, gives exactly that.
// Fine levels, steady or ramping, take 32-bit products; each frame must still
// be LevelOf's.
TEST(MixerTest, FineLevelsMixAsLevelOf) {
  std::vector<int16_t> values(4000);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int16_t>(i % 3 ? 32767 - 17 * int(i % 3855) : -32768);
  const MixPath before = ActiveMixPath();
  for (MixPath path : kMixPaths) {
    if (!SetMixPath(path)) continue;
    for (const int32_t increment : {0, 3}) {
      for (const int32_t level : {1, 127, 129, 5000, 16320, 16383}) {
        MixRig rig(values, 0, 0, kLoopNone);
        rig.s.rules = TrackerRules(true);  // levels in fine steps
        Voice& v = rig.v();
        v.sample = &rig.sample;
        v.step = (3ull << 32) / 7;
        v.left_current = level;
        v.right_current = 16383 - level;
        v.left_target = level;
        v.right_target = 16383 - level;
        v.target_key = (static_cast<uint32_t>(level) << 16) | static_cast<uint32_t>(16383 - level);
        // A ramp under way (the right side leaves the range near the top).
        v.ramp_counter = increment ? 128 : 0;
        v.left_increment = -increment;
        v.right_increment = increment;
        std::vector<int32_t> mix(2 * 128, 0);
        MixFrames(rig.s, mix.data(), 128);
        uint64_t pos = 0;
        for (int f = 0; f < 128; ++f, pos += (3ull << 32) / 7) {
          const int64_t i = Interpolate(rig.sample.data, pos);
          SCOPED_TRACE(testing::Message() << MixPathName(path) << " level " << level << " frame "
                                          << f << " increment " << increment);
          ASSERT_EQ(mix[2 * f], LevelOf(level - increment * f, i));
          ASSERT_EQ(mix[2 * f + 1], LevelOf(16383 - level + increment * f, i));
        }
      }
    }
  }
  SetMixPath(before);
}

// Linear values where the vector paths' arithmetic is closest to its limits:
// neighbours both at the lowest value or at opposite ends of the range,
// fractions whose halves are all zeros or all ones, the highest fine level,
// steady and ramping. Every frame is LevelOf of Interpolate.
TEST(MixerTest, LinearExtremesMixAsLevelOf) {
  const int16_t pattern[] = {INT16_MIN, INT16_MIN, INT16_MIN, INT16_MAX, INT16_MAX, INT16_MAX,
                             INT16_MIN, 0,         INT16_MAX, -1,        0,         1};
  std::vector<int16_t> values(600);
  for (size_t i = 0; i < values.size(); ++i) values[i] = pattern[i % std::size(pattern)];
  const uint32_t fractions[] = {0, 0xFFFFFFFF, 0xFFFF0000, 0x0000FFFF, 0x80000000, 0x00010000};
  const uint64_t steps[] = {0xFFFFFFFF, 0x0000FFFF, 0xFFFF0000,
                            0x00010001, 0x80000001, 0x1FFFFFFFF};
  const MixPath before = ActiveMixPath();
  for (MixPath path : kMixPaths) {
    if (!SetMixPath(path)) continue;
    for (const uint32_t fraction : fractions) {
      for (const uint64_t step : steps) {
        for (const int32_t increment : {0, 3}) {
          MixRig rig(values, 0, 0, kLoopNone);
          rig.s.rules = TrackerRules(true);  // levels in fine steps
          Voice& v = rig.v();
          v.sample = &rig.sample;
          v.step = step;
          const uint64_t start = (uint64_t{7} << 32) | fraction;
          v.position = start;
          v.left_current = v.left_target = 16383;
          v.right_current = v.right_target = 129;
          v.target_key = (16383u << 16) | 129u;
          v.ramp_counter = increment ? 128 : 0;
          v.left_increment = -increment;
          v.right_increment = increment;
          std::vector<int32_t> mix(2 * 128, 0);
          MixFrames(rig.s, mix.data(), 128);
          uint64_t pos = start;
          for (int f = 0; f < 128; ++f, pos += step) {
            const int64_t i = Interpolate(rig.sample.data, pos);
            SCOPED_TRACE(testing::Message() << MixPathName(path) << " fraction " << fraction
                                            << " step " << step << " frame " << f);
            ASSERT_EQ(mix[2 * f], LevelOf(16383 - increment * f, i));
            ASSERT_EQ(mix[2 * f + 1], LevelOf(129 + increment * f, i));
          }
        }
      }
    }
  }
  SetMixPath(before);
}

// The cubic spline against the Catmull-Rom formula at the table's fraction, and
// the nearest value: a steady sample and whole positions give the values
// themselves, a straight line stays straight, and an overshoot past full scale
// is held to the range the level products are made for.
TEST(MixerTest, CubicFollowsTheSplineAndNearestTakesTheValueBefore) {
  struct Case {
    const char* what;
    std::vector<int16_t> values;  // the four around the position
    uint32_t fraction;
    int64_t expected;  // scaled by 64; INT64_MIN: the formula's, within its rounding
  };
  const Case cases[] = {
      {"steady", {-7000, -7000, -7000, -7000}, 0x9E3779B9u, -7000 * 64},
      {"whole position", {32767, -32768, 1234, 32767}, 0, -32768 * 64},
      {"straight line", {-3000, -1000, 1000, 3000}, 0x40000000u, -500 * 64},
      {"overshoot up", {-32768, 32767, 32767, -32768}, 0x80000000u, kCubicHighest},
      {"overshoot down", {32767, -32768, -32768, 32767}, 0x80000000u, kCubicLowest},
      {"curve", {12000, -9000, 20000, -3000}, 0x2A000000u, INT64_MIN},
      {"curve near 1", {-500, 8000, 31000, 5000}, 0xFFFFFFFFu, INT64_MIN},
  };
  for (const Case& c : cases) {
    const int16_t padded[6] = {0, c.values[0], c.values[1], c.values[2], c.values[3], 0};
    const uint64_t position = (2ull << 32) | c.fraction;  // between values[1] and values[2]
    const int64_t cubic = InterpolateCubic(padded, position);
    if (c.expected != INT64_MIN) {
      EXPECT_EQ(cubic, c.expected) << c.what;
    } else {
      const double x = static_cast<double>(c.fraction >> 22) / 1024, x2 = x * x, x3 = x2 * x;
      const double w[4] = {-0.5 * x3 + x2 - 0.5 * x, 1.5 * x3 - 2.5 * x2 + 1,
                           -1.5 * x3 + 2 * x2 + 0.5 * x, 0.5 * x3 - 0.5 * x2};
      double exact = 0, magnitude = 0;
      for (int k = 0; k < 4; ++k) {
        exact += 64 * w[k] * c.values[k];
        magnitude += std::abs(c.values[k]);
      }
      // Each weight is within 2 / 16384 of the formula's.
      EXPECT_NEAR(static_cast<double>(cubic), exact, 64 * magnitude * 2 / 16384 + 1) << c.what;
    }
    EXPECT_EQ(InterpolateNearest(padded, position), 64 * c.values[1]) << c.what;
  }
}

TEST(MixerTest, ShortForwardLoopPlaysOnFrameByFrame) {
  std::vector<int16_t> values(40);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int16_t>((i * 7919) % 20000 - 10000);
  const uint32_t loop_start = 25, loop_length = 11;
  MixRig rig(values, loop_start, loop_length, kLoopForward);
  const uint32_t frames = 1000;
  const MixPath before = ActiveMixPath();
  // About 0.618 samples a frame, and a quarter, which lands on the loop's end;
  // audible and silent (whose position moves all the same).
  for (uint64_t step : {0x9E3779B9ull, 0x40000000ull})
    for (const auto& [left, right] : {std::pair{100, -7}, std::pair{0, 0}}) {
      std::vector<int32_t> expected(2 * frames);
      uint64_t pos = 3ull << 32;
      for (uint32_t f = 0; f < frames; ++f) {
        const int32_t i = static_cast<int32_t>(Interpolate(rig.sample.data, pos));
        expected[2 * f] = i * left;
        expected[2 * f + 1] = i * right;
        pos += step;
        if (pos >= static_cast<uint64_t>(loop_start + loop_length) << 32)
          pos -= static_cast<uint64_t>(loop_length) << 32;
      }
      for (MixPath path : kMixPaths) {
        if (!SetMixPath(path)) continue;
        for (uint32_t call : {frames, 7u}) {
          Voice& v = rig.v();
          v = Voice{};
          v.sample = &rig.sample;
          v.step = step;
          v.position = 3ull << 32;
          v.left_current = left * 128;
          v.right_current = right * 128;
          v.left_target = left;
          v.right_target = right;
          v.target_key = (static_cast<uint32_t>(left) << 16) | static_cast<uint32_t>(right);
          std::vector<int32_t> mix(2 * frames);
          for (uint32_t done = 0; done < frames; done += call)
            MixFrames(rig.s, mix.data() + 2 * done, std::min(call, frames - done));
          EXPECT_TRUE(mix == expected)
              << MixPathName(path) << " calls of " << call << " step " << step << " level " << left;
          EXPECT_EQ(v.position, pos)
              << MixPathName(path) << " calls of " << call << " step " << step << " level " << left;
        }
      }
    }
  SetMixPath(before);
}

// A voice at level 0 moves on exactly as a sounding one: through loops,
// ping-pong turns and to its sample's end, whether a call ends before an
// event or at it, so that it comes back in at the right place.
TEST(MixerTest, SilentVoiceMovesAsASoundingOne) {
  std::vector<int16_t> values(64);
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<int16_t>(i * 300 - 9000);
  struct Case {
    uint8_t loop_type;
    uint32_t loop_start, loop_length;
    uint64_t step, start;
  };
  const Case cases[] = {
      {kLoopNone, 0, 0, 0x9E3779B9ull, 0},                    // ends within the calls
      {kLoopNone, 0, 0, 1ull << 32, 60ull << 32},             // ends exactly at a call's end
      {kLoopForward, 20, 40, 0x9E3779B9ull, 0},               // crossed within a run
      {kLoopForward, 20, 3, 0x9E3779B9ull, 5ull << 32},       // too short to cross within
      {kLoopForward, 20, 8, 2ull << 32, 30ull << 32},         // started past the loop's end
      {kLoopPingPong, 10, 30, 0x9E3779B9ull, 0},              // turns at both ends
      {kLoopPingPong, 10, 3, (7ull << 32) + 1, 11ull << 32},  // more than the loop a frame
  };
  for (const Case& c : cases)
    for (uint32_t call : {64u, 7u, 1u}) {
      MixRig silent(values, c.loop_start, c.loop_length, c.loop_type);
      MixRig sounding(values, c.loop_start, c.loop_length, c.loop_type);
      for (auto [rig, level] : {std::pair{&silent, 0}, std::pair{&sounding, 1}}) {
        Voice& v = rig->v();
        v.sample = &rig->sample;
        v.step = c.step;
        v.position = c.start;
        v.left_current = v.right_current = level * 128;
        v.left_target = v.right_target = level;
        v.target_key = (static_cast<uint32_t>(level) << 16) | static_cast<uint32_t>(level);
      }
      std::vector<int32_t> mix(2 * call);
      for (int done = 0; done < 40; ++done) {
        MixFrames(silent.s, mix.data(), call);
        MixFrames(sounding.s, mix.data(), call);
        const Voice &a = silent.v(), &b = sounding.v();
        ASSERT_EQ(a.sample == nullptr, b.sample == nullptr)
            << "loop " << int{c.loop_type} << " calls of " << call << " call " << done;
        ASSERT_EQ(a.position, b.position)
            << "loop " << int{c.loop_type} << " calls of " << call << " call " << done;
        ASSERT_EQ(a.direction, b.direction)
            << "loop " << int{c.loop_type} << " calls of " << call << " call " << done;
      }
    }
}

// A long ramp of fine levels is mixed through several of its pieces in one
// call; a frame at a time, each call is within one piece. Both give the same
// frames and leave the voice in the same place, on every path: ramps up and
// down, whose pieces start where the call's groups of frames do or within
// them, over a short forward loop.
TEST(MixerTest, LongRampsMixTheSameInOneCallAsFrameByFrame) {
  std::vector<int16_t> values(300);
  for (size_t i = 0; i < values.size(); ++i)
    values[i] = static_cast<int16_t>((i * 7919) % 60000 - 30000);
  MixRig rig(values, 200, 37, kLoopForward);
  rig.s.rules = TrackerRules(true);
  struct Case {
    uint16_t ramp;           // frames
    int32_t from, to;        // left levels; the right ones go the other way
    uint32_t before, count;  // frames mixed before the call, and by it
  };
  const Case cases[] = {
      {960, 100, 16000, 0, 960},    {960, 16320, 3, 13, 947}, {2048, 5000, 9000, 0, 1024},
      {2048, 9000, 5000, 2001, 47}, {130, 40, 16383, 1, 129}, {1000, 200, 300, 9, 700},
  };
  const MixPath before = ActiveMixPath();
  for (MixPath path : kMixPaths) {
    if (!SetMixPath(path)) continue;
    for (const Case& c : cases) {
      std::vector<int32_t> mixes[2];
      Voice after[2];
      for (int by_frame = 0; by_frame < 2; ++by_frame) {
        Voice& v = rig.v();
        v = Voice{};
        v.sample = &rig.sample;
        v.step = 0x9E3779B9ull;
        v.position = 150ull << 32;
        v.left_current = c.from;
        v.right_current = c.to;
        v.left_target = c.to;
        v.right_target = c.from;
        v.long_ramp = c.ramp;
        std::vector<int32_t>& mix = mixes[by_frame];
        mix.assign(2 * (c.before + c.count), 0);
        if (c.before > 0) MixFrames(rig.s, mix.data(), c.before);
        if (by_frame)
          for (uint32_t f = c.before; f < c.before + c.count; ++f)
            MixFrames(rig.s, mix.data() + 2 * f, 1);
        else
          MixFrames(rig.s, mix.data() + 2 * c.before, c.count);
        after[by_frame] = v;
      }
      SCOPED_TRACE(testing::Message() << MixPathName(path) << " ramp " << c.ramp << " from "
                                      << c.from << " after " << c.before);
      EXPECT_TRUE(mixes[0] == mixes[1]);
      EXPECT_EQ(after[0].position, after[1].position);
      EXPECT_EQ(after[0].left_current, after[1].left_current);
      EXPECT_EQ(after[0].right_current, after[1].right_current);
      EXPECT_EQ(after[0].left_increment, after[1].left_increment);
      EXPECT_EQ(after[0].ramp_counter, after[1].ramp_counter);
    }
  }
  SetMixPath(before);
}

// A linear period an octave (768) lower doubles the frequency. Octaves from
// -7 to +5 around the middle note cross both ends of the range whose
// frequencies are kept once computed; each is asked for three times, so that a
// kept value that differs from a computed one shows. (Octave -1 is left out:
// its 4181.5 Hz falls just below the half in the table's rounded constant.)
TEST(MixerTest, LinearPeriodsDoubleTheStepEachOctave) {
  for (int pass = 0; pass < 3; ++pass)
    for (int octave = -7; octave <= 5; ++octave) {
      const int k = pass == 1 ? -2 - octave : octave;  // the middle pass goes down
      if (k == -1) continue;
      const uint64_t hz = static_cast<uint64_t>(std::llround(std::ldexp(8363.0, k)));
      const uint64_t want = ((hz / 48000) << 32) | (((hz % 48000) << 32) / 48000);
      EXPECT_EQ(PeriodToStep(true, 4608 - 768 * k, 0), want) << k << " pass " << pass;
    }
}

// VZ_MIX is read when the mixer is first used, so each case runs in a new
// process; the exit status is the path chosen.
TEST(MixerTest, EnvironmentForcesAPath) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  auto chosen_with = [](const char* value) {
    setenv("VZ_MIX", value, 1);
    std::exit(static_cast<int>(ActiveMixPath()));
  };
  MixPath fastest = MixPath::kScalar;
  for (MixPath path : kMixPaths) {
    if (!MixPathSupported(path)) continue;
    fastest = path;
    EXPECT_EXIT(chosen_with(MixPathName(path)), testing::ExitedWithCode(static_cast<int>(path)),
                "^$")
        << MixPathName(path);
  }
  EXPECT_EXIT(
      chosen_with("fast"), testing::ExitedWithCode(static_cast<int>(fastest)),
      std::string("VZ_MIX=fast is not scalar, sse2 or avx2; mixing with ") + MixPathName(fastest));
  if (!MixPathSupported(MixPath::kAvx2)) {
    EXPECT_EXIT(chosen_with("avx2"), testing::ExitedWithCode(static_cast<int>(fastest)),
                "this processor cannot run it");
  }
}

}  // namespace
}  // namespace vz::player
