// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Note periods and playback steps. The two frequency tables are the only
// floating-point computations of the player; both are evaluated in extended
// precision with their constants rounded to single precision first, so the
// rounded results match the tables the songs were written for.

#include "player/period.h"

#include <atomic>
#include <cmath>

#include "player/wrap32.h"

namespace vz::player {
namespace {

// P(k) of the Amiga table.
int64_t AmigaPeriod(int64_t k) {
  const long double c = static_cast<long double>(static_cast<float>(1.0 / 12.0));
  const long double p = 13.375L * std::exp2l(static_cast<long double>(132 - k) * c);
  return std::llroundl(p);
}

// The frequency of a linear period, from its exponent 4608 - period + offset.
uint32_t LinearFrequency(int32_t e) {
  const long double c = static_cast<long double>(static_cast<float>(1.0 / 768.0));
  const long double hz = 8363.0L * std::exp2l(static_cast<long double>(e) * c);
  // Beyond 32 bits only with a corrupt period; keep the conversion defined.
  return hz >= 4294967295.0L ? 0xFFFFFFFFu : static_cast<uint32_t>(std::llroundl(hz));
}

// Vibrato and slides ask for a frequency on every tick, and exp2l costs more
// than mixing a voice's tick; each exponent of the range notes and their
// effects use is computed once per process. Its frequencies are between 207
// and 14 million, so 0 marks an entry not computed yet; threads that race
// store the same value.
constexpr int32_t kFirstCachedExponent = -4096;
constexpr uint32_t kCachedExponents = 12288;
std::atomic<uint32_t> gLinearFrequencies[kCachedExponents];

uint32_t CachedLinearFrequency(int32_t e) {
  const uint32_t slot = static_cast<uint32_t>(Sub32(e, kFirstCachedExponent));
  if (slot >= kCachedExponents) return LinearFrequency(e);
  uint32_t f = gLinearFrequencies[slot].load(std::memory_order_relaxed);
  if (f == 0) {
    f = LinearFrequency(e);
    gLinearFrequencies[slot].store(f, std::memory_order_relaxed);
  }
  return f;
}

}  // namespace

int32_t NotePeriod(bool linear, int32_t n, int32_t finetune) {
  if (linear) return 7680 - 64 * n - finetune / 2;
  const int64_t p = AmigaPeriod(n);
  int64_t result;
  if (finetune >= 0)
    result = p + (finetune * (AmigaPeriod(static_cast<int64_t>(n) + 1) - p)) / 128;
  else
    result = p + (-finetune * (AmigaPeriod(static_cast<int64_t>(n) - 1) - p)) / 128;
  return static_cast<int32_t>(result);
}

uint64_t PeriodToStep(bool linear, int32_t period, int32_t period_offset, uint32_t frame_rate) {
  uint32_t f;
  if (Add32(period, period_offset) <= 0) {
    f = 40;
  } else if (!linear) {
    f = 14317456u / static_cast<uint32_t>(Add32(period, period_offset));
  } else {
    f = CachedLinearFrequency(Add32(Sub32(4608, period), period_offset));
  }
  const uint64_t whole = f / frame_rate;
  const uint64_t fraction = (static_cast<uint64_t>(f % frame_rate) << 32) / frame_rate;
  return (whole << 32) | fraction;
}

uint32_t TickFrames(uint32_t frame_rate, uint32_t bpm) {
  // At 48000 this is 120000 / bpm, as it always was.
  return static_cast<uint32_t>(uint64_t{frame_rate} * 5 / (2ull * (bpm == 0 ? 1 : bpm)));
}

}  // namespace vz::player
