// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmplay/sound_ring.h"

#include <algorithm>
#include <cstring>

namespace vz::xmplay {

// The free slot lies outside the queued blocks, which are all the callback reads, so
// the renderer fills it without the lock.
SoundBlock* SoundRing::FreeSlot() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (count_ == kBlocks || ended_ || stop_) return nullptr;
  // The slot just past the queued blocks, wrapping round: with head_ 14 and count_ 3 it is (14 +
  // 3) % 16 = 1.
  return &blocks_[(head_ + count_) % kBlocks];
}

// Counts in the slot FreeSlot gave. A Take in between moves head_ up and count_ down by one, so
// their sum still names that slot; a Clear would change it, so the caller must keep Clear out of
// that interval.
void SoundRing::Commit() {
  std::lock_guard<std::mutex> lock(mutex_);
  ++count_;
}

void SoundRing::EndOfSong() {
  std::lock_guard<std::mutex> lock(mutex_);
  ended_ = true;
}

bool SoundRing::WaitForSpace() {
  std::unique_lock<std::mutex> lock(mutex_);
  // An ended song waits here too, rather than ending the renderer: a Clear after a jump resets
  // ended_ and wakes it.
  space_.wait(lock, [this] { return stop_ || (count_ < kBlocks && !ended_); });
  return !stop_;
}

void SoundRing::Stop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  space_.notify_all();
}

void SoundRing::Take(int16_t* out, uint32_t frames, int volume) {
  bool freed = false;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    while (frames > 0 && count_ > 0) {
      const SoundBlock& b = blocks_[head_];
      const uint32_t n = std::min(frames, b.frames - offset_);
      const int16_t* in = b.values + 2 * offset_;
      // Two values a frame. Above 100 percent a value can leave the 16-bit range: 20000 at 200
      // gives 40000, held to 32767.
      for (uint32_t i = 0; i < 2 * n; ++i)
        out[i] = static_cast<int16_t>(std::clamp(in[i] * volume / 100, -32768, 32767));
      out += 2 * n;
      frames -= n;
      offset_ += n;
      state_.position = b.position;
      // The block's time is that of its end, so the frames not yet taken come off: 256 taken of
      // 1024 ending at 5000 gives 4232.
      state_.song_time = b.song_time - (b.frames - offset_);
      starved_ = cleared_ = false;
      if (offset_ == b.frames) {
        head_ = (head_ + 1) % kBlocks;
        --count_;
        offset_ = 0;
        freed = true;
      }
    }
    if (frames > 0) {
      if (ended_) {
        state_.finished = true;
      } else if (!starved_ && !cleared_) {
        starved_ = true;
        ++state_.underruns;
      }
    }
  }
  // out now points past the sound copied; what is left is silence, at 4 bytes a frame.
  std::memset(out, 0, 4u * frames);
  if (freed) space_.notify_one();
}

void SoundRing::Clear(uint32_t position, uint64_t song_time) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    count_ = 0;
    offset_ = 0;
    ended_ = state_.finished = false;
    cleared_ = true;
    state_.position = position;
    state_.song_time = song_time;
  }
  space_.notify_one();
}

RingState SoundRing::State() {
  std::lock_guard<std::mutex> lock(mutex_);
  return state_;
}

}  // namespace vz::xmplay
