// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmplay's ring between the renderer and the device: sound comes out in order at
// the chosen volume, and a gap before the song's end is an under-run, counted once,
// while the silence after a jump or after the end is not.

#include "tools/xmplay/sound_ring.h"

#include <gtest/gtest.h>

#include <vector>

namespace vz::xmplay {
namespace {

// Renders one block whose left values count up from `first` (right: the negation).
void Put(SoundRing& ring, int16_t first, uint32_t frames, uint32_t position) {
  SoundBlock* slot = ring.FreeSlot();
  ASSERT_NE(slot, nullptr);
  for (uint32_t i = 0; i < frames; ++i) {
    slot->values[2 * i] = static_cast<int16_t>(first + i);
    slot->values[2 * i + 1] = static_cast<int16_t>(-(first + static_cast<int>(i)));
  }
  slot->frames = frames;
  slot->position = position;
  slot->song_time = 1000 + position;
  ring.Commit();
}

std::vector<int16_t> Take(SoundRing& ring, uint32_t frames, int volume = 100) {
  std::vector<int16_t> out(2 * frames, 777);
  ring.Take(out.data(), frames, volume);
  return out;
}

TEST(SoundRingTest, HandsOutTheBlocksInOrderAcrossCallbacksAtTheVolume) {
  SoundRing ring;
  Put(ring, 100, 3, 0x00010002);
  Put(ring, 200, 2, 0x00010003);
  std::vector<int16_t> a = Take(ring, 2);  // part of the first block
  EXPECT_EQ(a, (std::vector<int16_t>{100, -100, 101, -101}));
  EXPECT_EQ(ring.State().position, 0x00010002u);
  EXPECT_EQ(ring.State().song_time, 1000u + 0x00010002u - 1);  // one frame of it still to come
  std::vector<int16_t> b = Take(ring, 3, 50);  // the rest and the whole second one, at half
  EXPECT_EQ(b, (std::vector<int16_t>{51, -51, 100, -100, 100, -100}));
  const RingState state = ring.State();
  EXPECT_EQ(state.position, 0x00010003u);
  EXPECT_EQ(state.underruns, 0u);
  EXPECT_FALSE(state.finished);
}

TEST(SoundRingTest, LoudValuesAreClippedNotWrapped) {
  SoundRing ring;
  Put(ring, 30000, 1, 0);
  EXPECT_EQ(Take(ring, 1, 200), (std::vector<int16_t>{32767, -32768}));
}

TEST(SoundRingTest, EachGapBeforeTheEndIsOneUnderrunWithSilence) {
  SoundRing ring;
  Put(ring, 1, 1, 0);
  EXPECT_EQ(Take(ring, 2), (std::vector<int16_t>{1, -1, 0, 0}));  // runs dry halfway
  EXPECT_EQ(Take(ring, 2), (std::vector<int16_t>{0, 0, 0, 0}));   // the same gap
  EXPECT_EQ(ring.State().underruns, 1u);
  Put(ring, 5, 1, 0);
  Take(ring, 1);
  Take(ring, 1);  // a second gap
  EXPECT_EQ(ring.State().underruns, 2u);
}

TEST(SoundRingTest, SilenceAfterAJumpOrAtTheEndIsNoUnderrun) {
  SoundRing ring;
  Put(ring, 1, 4, 0x00030000);
  ring.Clear(0x00050000, 4242);
  const RingState jumped = ring.State();
  EXPECT_EQ(jumped.position, 0x00050000u);
  EXPECT_EQ(jumped.song_time, 4242u);
  EXPECT_EQ(Take(ring, 2), (std::vector<int16_t>{0, 0, 0, 0}));  // the old block is gone
  Put(ring, 9, 1, 0x00050001);
  ring.EndOfSong();
  EXPECT_EQ(ring.FreeSlot(), nullptr);  // nothing is rendered after the end
  EXPECT_EQ(Take(ring, 2), (std::vector<int16_t>{9, -9, 0, 0}));
  const RingState ended = ring.State();
  EXPECT_EQ(ended.underruns, 0u);
  EXPECT_TRUE(ended.finished);
}

TEST(SoundRingTest, AFullRingTakesNoMoreUntilTheDeviceTakesABlock) {
  SoundRing ring;
  for (int i = 0; i < SoundRing::kBlocks; ++i) Put(ring, 0, 2, 0);
  EXPECT_EQ(ring.FreeSlot(), nullptr);
  Take(ring, 1);
  EXPECT_EQ(ring.FreeSlot(), nullptr);  // half a block taken frees nothing
  Take(ring, 1);
  EXPECT_NE(ring.FreeSlot(), nullptr);
}

}  // namespace
}  // namespace vz::xmplay
