// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// What the mixer's per-instruction-set loops share: the scalar arithmetic
// they must reproduce bit for bit, and the table of loops for each path.

#include <cstdint>

#include "player/engine.h"
#include "player/mix_path.h"

namespace vz::player {

// An interpolated value i at a level (a volume scaled by 128): i * current
// over 128, in two shifts whose rounding every path keeps.
inline int32_t LevelOf(int32_t current, int64_t i) {
  const int64_t v = i * current;
  const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(v >> 6)) + (v < 0 ? 1u : 0u);
  return static_cast<int32_t>(u) >> 1;
}

// LevelOf for a level of 0..16383 in 32-bit arithmetic: with level = 128 a + b,
// i * level >> 6 is 2 i a + (i b >> 6) exactly, and the product is negative
// where i is.
inline int32_t FineLevelOf(int32_t current, int32_t i) {
  const int32_t a = current >> 7, b = current & 127;
  return i * a + ((((i * b) >> 6) + (i < 0 ? 1 : 0)) >> 1);
}

// The linearly interpolated value at a 32.32 position, scaled by 64; its
// magnitude stays below 2^23.
inline int64_t Interpolate(const int16_t* data, uint64_t position) {
  const uint32_t index = static_cast<uint32_t>(position >> 32);
  const int32_t s0 = data[index];
  const int32_t s1 = data[static_cast<uint64_t>(index) + 1];
  const int64_t halfFraction = static_cast<uint32_t>(position) >> 1;
  return 64 * static_cast<int64_t>(s0) + ((static_cast<int64_t>(s1 - s0) * halfFraction) >> 25);
}

// The mix to 16 bits, rounding half away from zero and clipping to +-32767.
// Branch-free so that the compiler turns it into vector code.
inline void ConvertValues(const int32_t* mix, int16_t* out) {
  for (int i = 0; i < Engine::kBlockValues; ++i) {
    const int32_t v = mix[i];
    const uint32_t sign = static_cast<uint32_t>(v >> 31);
    const uint32_t magnitude = (static_cast<uint32_t>(v) ^ sign) - sign;
    // A remainder of 8160 or more adds one; the sum cannot wrap since the
    // magnitude is at most 2^31.
    uint32_t q = (magnitude + 8160u) / 16320u;
    q = q > 32767u ? 32767u : q;
    out[i] = static_cast<int16_t>((q ^ sign) - sign);
  }
}

// Frames of one voice mixed (added) into interleaved stereo `out`: positions
// `position`, `position + delta`, ... (delta is the step, negated for
// backward play).
struct VoiceRun {
  const int16_t* data;
  uint64_t position;
  uint64_t delta;
  int32_t* out;
  uint32_t frames;
  // A forward loop that the run crosses: a position at or past loopEnd goes
  // back by loopLength (both 32.32), as the voice does at a loop's end. Runs
  // cross only loops of four steps or more, so four frames cross at most once;
  // without a loop, loopEnd is never reached.
  uint64_t loopEnd = UINT64_MAX;
  uint64_t loopLength = 0;

  uint64_t InLoop(uint64_t p) const { return p >= loopEnd ? p - loopLength : p; }
  // How many frames from p on (p itself is before the loop's end) come
  // before the loop's end, at most UINT32_MAX: they need no InLoop. All of
  // them without a loop, and so in backward play.
  uint32_t FramesBefore(uint64_t p) const {
    if (loopEnd == UINT64_MAX) return UINT32_MAX;
    const uint64_t n = (loopEnd - p - 1) / delta + 1;
    return n < UINT32_MAX ? static_cast<uint32_t>(n) : UINT32_MAX;
  }
  // FramesBefore at `next`, n frames after a position that had `before`.
  uint32_t FramesBeforeNext(uint32_t before, uint32_t n, uint64_t next) const {
    return before > n ? before - n : FramesBefore(next);
  }
  // The position n frames after p.
  uint64_t After(uint64_t p, uint32_t n) const {
    p += delta * n;
    return p < loopEnd ? p : loopEnd - loopLength + (p - loopEnd) % loopLength;
  }
};

// Levels that change by an increment each frame (a ramp), or any steady
// levels: LevelOf per side.
struct LevelRamp {
  int32_t left, leftIncrement, right, rightIncrement;
};

// A long ramp is run in pieces of this many frames (the first may be shorter),
// each starting on the exact level of a straight line to the target.
constexpr uint32_t kRampPiece = 64;

// The pieces of a long ramp that a run goes through: piece k starts at
// levels[k] and moves by its increments; the first lasts firstFrames frames,
// each later one kRampPiece.
struct RampPieces {
  const LevelRamp* levels;
  uint32_t firstFrames;
};

// One instruction set's loops. Each mixes whole groups of four frames and
// returns how many it did; the scalar loop of the caller finishes the run.
// (The run is a copy so that the loops know their stores cannot change it.)
struct MixKernels {
  uint32_t (*mixRamp)(VoiceRun run, const LevelRamp& levels);
  // Steady levels of at most 127 in magnitude: value * level fits 32 bits.
  uint32_t (*mixWholeLevels)(VoiceRun run, int32_t left, int32_t right);
  // Steady levels of 0..16383 (fine volumes): LevelOf from products that
  // fit 32 bits (value * (level >> 7) and value * (level & 127), or the
  // value's parts above and below 64 times the level).
  uint32_t (*mixFineLevels)(VoiceRun run, int32_t left, int32_t right);
  // A ramp whose levels stay within 0..16383 on both sides, the same way.
  uint32_t (*mixFineRamp)(VoiceRun run, const LevelRamp& levels);
  // A long ramp whose levels stay within 0..16383, through its pieces.
  uint32_t (*mixFineRampPieces)(VoiceRun run, const RampPieces& pieces);
  void (*convert)(const int32_t* mix, int16_t* out);
};

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VZ_MIX_X86 1
extern const MixKernels kSse2Kernels;
extern const MixKernels kAvx2Kernels;
#endif

}  // namespace vz::player

#if VZ_MIX_X86
#include <emmintrin.h>

#include <cstring>

namespace vz::player {

// The two neighbours of four frames at pos, pos + delta, ... (the sample
// values an interpolation starts from and goes to), each frame's pair in a
// 32-bit lane: the first in its low half, the second in its high half.
// `before` says that none of the frames reaches the loop's end
// (VoiceRun::FramesBefore), which spares the test of each position.
inline __m128i LoadNeighbours(const VoiceRun& run, uint64_t pos, bool before) {
  uint64_t p1 = pos + run.delta, p2 = pos + 2 * run.delta, p3 = pos + 3 * run.delta;
  if (!before) {
    p1 = run.InLoop(p1);
    p2 = run.InLoop(p2);
    p3 = run.InLoop(p3);
  }
  // One 32-bit load fetches both neighbours of a frame; gathers are slow on
  // many processors, and these four loads are independent.
  int32_t w0, w1, w2, w3;
  std::memcpy(&w0, run.data + (pos >> 32), 4);
  std::memcpy(&w1, run.data + (p1 >> 32), 4);
  std::memcpy(&w2, run.data + (p2 >> 32), 4);
  std::memcpy(&w3, run.data + (p3 >> 32), 4);
  return _mm_setr_epi32(w0, w1, w2, w3);
}

// From neighbour pairs: the second less the first (one _mm_madd_epi16 by -1
// and 1), and 64 times the first.
inline __m128i NeighbourDifferences(__m128i pairs) {
  return _mm_madd_epi16(pairs, _mm_set1_epi32(0x0001FFFF));
}
inline __m128i FirstNeighbours64(__m128i pairs) {
  return _mm_srai_epi32(_mm_slli_epi32(pairs, 16), 10);
}

}  // namespace vz::player

#endif
