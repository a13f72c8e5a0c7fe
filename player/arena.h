// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vz::player {

// The song's private heap: hands out zero-filled blocks that live until the
// whole arena is released. A request that would take the arena past its
// budget fails, as if the system had no more memory.
class Arena {
 public:
  explicit Arena(uint64_t budget) : budget_(budget) {}
  ~Arena() { Release(); }
  Arena(const Arena&) = delete;
  Arena& operator=(const Arena&) = delete;

  // A zero-filled block of `bytes`, aligned for any record; null when the
  // budget or the system cannot supply it.
  void* Allocate(uint64_t bytes);

  template <typename T>
  T* AllocateArray(uint64_t count) {
    if (count > budget_ / sizeof(T) + 1) return nullptr;
    return static_cast<T*>(Allocate(count * sizeof(T)));
  }

  void Release();
  uint64_t used() const { return used_; }

 private:
  static constexpr uint64_t kChunkSize = 64 * 1024;

  uint64_t budget_;
  uint64_t used_ = 0;
  std::vector<void*> blocks_;
  uint8_t* chunk_ = nullptr;  // current chunk for small blocks
  uint64_t chunk_left_ = 0;
};

}  // namespace vz::player
