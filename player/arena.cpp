// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/arena.h"

#include <cstdlib>

namespace vz::player {

// Serves requests of up to 16 KiB by advancing through shared zeroed chunks and gives larger ones
// a calloc block of their own; blocks_ records both kinds, so Release frees them together.
void* Arena::Allocate(uint64_t bytes) {
  constexpr uint64_t kAlign = alignof(std::max_align_t);
  const uint64_t rounded = (bytes + kAlign - 1) & ~(kAlign - 1);
  // A size near 2^64 wraps to a small value when rounded up, which the first test catches.
  if (rounded < bytes || rounded > budget_ || used_ + rounded > budget_) return nullptr;
  if (rounded <= kChunkSize / 4) {
    if (rounded > chunk_left_) {
      if (used_ + kChunkSize > budget_) return nullptr;
      void* chunk = std::calloc(1, kChunkSize);
      if (!chunk) return nullptr;
      blocks_.push_back(chunk);
      chunk_ = static_cast<uint8_t*>(chunk);
      chunk_left_ = kChunkSize;
    }
    void* out = chunk_;
    chunk_ += rounded;
    chunk_left_ -= rounded;
    used_ += rounded;
    return out;
  }
  void* block = std::calloc(1, static_cast<size_t>(rounded));
  if (!block) return nullptr;
  blocks_.push_back(block);
  used_ += rounded;
  return block;
}

void Arena::Release() {
  for (void* b : blocks_) std::free(b);
  blocks_.clear();
  chunk_ = nullptr;
  // With nothing left, the next small request takes a new chunk instead of the freed one.
  chunk_left_ = 0;
  used_ = 0;
}

}  // namespace vz::player
