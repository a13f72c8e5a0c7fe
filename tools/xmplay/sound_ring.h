// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The blocks xmplay has rendered and the device has not taken yet. One thread
// renders into the free slot and counts it in; the device's callback takes sound
// out, applying the volume, and notes each time it finds the ring empty before the
// song's end (an under-run: the listener hears a gap). Every call is thread-safe;
// the lock is held only to copy one callback's worth of sound.

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "player/engine.h"

namespace vz::xmplay {

struct SoundBlock {
  int16_t values[vz::player::Engine::kBlockValues];
  uint32_t frames = 0;
  uint32_t position = 0;   // (order << 16) | row at its end
  uint64_t song_time = 0;  // the song's time, in frames, at its end
};

// What the device has taken last: the place in the song, and how it went.
struct RingState {
  uint32_t position = 0;
  uint64_t song_time = 0;  // at the last frame taken
  uint64_t underruns = 0;
  bool finished = false;  // the song has ended and the device has taken all of it
};

class SoundRing {
 public:
  static constexpr int kBlocks = 16;  // 341 ms: rides out a busy machine

  // The slot to render into next, or nullptr when the ring is full or the song has
  // ended. Only one thread renders; the slot is its own until Commit.
  SoundBlock* FreeSlot();
  void Commit();
  // The renderer has nothing more: once the device has taken the rest, it is finished.
  void EndOfSong();
  // Waits until a slot is free (and the song has not ended) or Stop was called;
  // false after Stop.
  bool WaitForSpace();
  void Stop();

  // Fills out with frames of sound at volume percent, silence where the ring is empty.
  void Take(int16_t* out, uint32_t frames, int volume);

  // Drops what is queued (after a jump): the device hears silence until new blocks
  // come, which is not an under-run, and the place heard becomes the given one.
  void Clear(uint32_t position, uint64_t song_time);

  RingState State();

 private:
  std::mutex mutex_;
  std::condition_variable space_;
  SoundBlock blocks_[kBlocks];
  int head_ = 0;         // the block taken from next
  int count_ = 0;        // blocks queued
  uint32_t offset_ = 0;  // frames of the head block already taken
  bool ended_ = false;
  bool starved_ = false;  // in a gap now: it is counted once
  bool cleared_ = false;  // emptied on purpose, not yet refilled
  bool stop_ = false;
  RingState state_;
};

}  // namespace vz::xmplay
