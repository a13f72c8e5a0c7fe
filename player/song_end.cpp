// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Where a song played once through ends in trackers and the reference players:
// after its last row has been heard in full, or where it would jump back to a row
// it has already played (a song that loops by B or D ends there instead of
// playing forever). A pattern loop (E6x) repeats rows on purpose, so its jump
// back does not count.

#include "player/song_end.h"

#include <algorithm>

namespace vz::player {
namespace {

uint32_t RowBit(int32_t order, int32_t row) {
  return static_cast<uint32_t>(order & 0xFF) * 256 + static_cast<uint32_t>(row & 0xFF);
}

// Only a pattern loop names a next row without a next order entry.
bool LoopJumpsBack(const Engine::State& s) {
  return s.next_row >= 0 && s.next_order < 0;
}

}  // namespace

bool FullEndingReached(Engine::State& s) {
  if (s.end_at_next_row) return true;
  const uint32_t bit = RowBit(s.order, s.row);
  uint8_t& byte = s.played_rows[bit / 8];
  const uint8_t mask = static_cast<uint8_t>(1u << (bit % 8));
  if (byte & mask) return true;
  byte |= mask;
  return false;
}

bool RepeatsALoopPass(Engine::State& s) {
  if (!LoopJumpsBack(s)) return false;
  // FNV-1a over where the pass starts and every channel's loop count.
  uint64_t key = 14695981039346656037ull;
  auto mix = [&key](uint32_t value) { key = (key ^ value) * 1099511628211ull; };
  mix(static_cast<uint32_t>(s.order));
  mix(static_cast<uint32_t>(s.next_row));
  for (int32_t ch = 0; ch < s.channel_count; ++ch) mix(s.channels[ch].pattern_loop_counter);
  const uint64_t* passes = s.loop_passes;
  if (std::find(passes, passes + s.loop_pass_count, key) != passes + s.loop_pass_count) return true;
  // Past the limit passes go unremembered: the loops are then played as the
  // tracker plays them.
  if (s.loop_pass_count < Engine::State::kMostLoopPasses) s.loop_passes[s.loop_pass_count++] = key;
  return false;
}

void ForgetLoopedRows(Engine::State& s) {
  if (!LoopJumpsBack(s)) return;
  const int32_t from = std::min(s.next_row, s.row);
  const int32_t to = std::max(s.next_row, s.row);
  for (int32_t row = from; row <= to && row < 256; ++row) {
    const uint32_t bit = RowBit(s.order, row);
    s.played_rows[bit / 8] &= static_cast<uint8_t>(~(1u << (bit % 8)));
  }
}

}  // namespace vz::player
