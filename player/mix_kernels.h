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
  const int64_t half_fraction = static_cast<uint32_t>(position) >> 1;
  return 64 * static_cast<int64_t>(s0) + ((static_cast<int64_t>(s1 - s0) * half_fraction) >> 25);
}

// The value at a 32.32 position without interpolation: the sample value at
// or before it, scaled by 64.
inline int64_t InterpolateNearest(const int16_t* data, uint64_t position) {
  return 64 * static_cast<int64_t>(data[position >> 32]);
}

// The cubic spline's weights of the four values around a position (the one
// before, the two either side, the one after) for the top kCubicFractionBits
// of its fraction: Catmull-Rom, in 1/16384, rounded so that each row adds up
// to exactly 16384 and a steady sample stays exactly steady.
constexpr int kCubicFractionBits = 10;
struct CubicTable {
  alignas(64) int16_t weights[1 << kCubicFractionBits][4];
};

constexpr int16_t RoundedWeight(double w) {
  // Half away from zero; std::lround is not constexpr.
  const double magnitude = w < 0 ? -w : w;
  int32_t n = static_cast<int32_t>(magnitude);
  if (magnitude - n >= 0.5) ++n;
  return static_cast<int16_t>(w < 0 ? -n : n);
}

constexpr CubicTable MakeCubicTable() {
  CubicTable table{};
  for (int j = 0; j < (1 << kCubicFractionBits); ++j) {
    const double x = static_cast<double>(j) / (1 << kCubicFractionBits);
    const double x2 = x * x, x3 = x2 * x;
    int16_t* w = table.weights[j];
    w[0] = RoundedWeight(16384 * (-0.5 * x3 + x2 - 0.5 * x));
    w[1] = RoundedWeight(16384 * (1.5 * x3 - 2.5 * x2 + 1));
    w[2] = RoundedWeight(16384 * (-1.5 * x3 + 2 * x2 + 0.5 * x));
    w[3] = RoundedWeight(16384 * (0.5 * x3 - 0.5 * x2));
    // The rounding's error goes to the larger of the two inner weights.
    const int32_t error = 16384 - (w[0] + w[1] + w[2] + w[3]);
    w[x < 0.5 ? 1 : 2] = static_cast<int16_t>(w[x < 0.5 ? 1 : 2] + error);
  }
  return table;
}

inline constexpr CubicTable kCubicTable = MakeCubicTable();

// The spline overshoots a sample that swings from one end of the range to the
// other by up to a quarter; its values are held to the range of 64 times a
// sample value, which the level products of every path are made for.
constexpr int32_t kCubicLowest = -32768 * 64, kCubicHighest = 32767 * 64;

inline int32_t ClampCubic(int32_t v) {
  return v < kCubicLowest ? kCubicLowest : v > kCubicHighest ? kCubicHighest : v;
}

// The cubic spline's value at a 32.32 position, scaled by 64. The sum of the
// four products stays below 2^30 in magnitude (the weights' magnitudes add up
// to at most 1.25), so it is exact in any order.
inline int64_t InterpolateCubic(const int16_t* data, uint64_t position) {
  const int16_t* s = data + (static_cast<int64_t>(position >> 32) - 1);
  const int16_t* w =
      kCubicTable.weights[static_cast<uint32_t>(position) >> (32 - kCubicFractionBits)];
  const int32_t sum = w[0] * s[0] + w[1] * s[1] + w[2] * s[2] + w[3] * s[3];
  return ClampCubic(sum >> 8);
}

template <Interpolation kInterpolation>
inline int64_t InterpolateAs(const int16_t* data, uint64_t position) {
  if constexpr (kInterpolation == Interpolation::kNearest)
    return InterpolateNearest(data, position);
  else if constexpr (kInterpolation == Interpolation::kCubic)
    return InterpolateCubic(data, position);
  else
    return Interpolate(data, position);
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
  uint64_t loop_end = UINT64_MAX;
  uint64_t loop_length = 0;

  uint64_t InLoop(uint64_t p) const { return p >= loop_end ? p - loop_length : p; }
  // How many frames from p on (p itself is before the loop's end) come
  // before the loop's end, at most UINT32_MAX: they need no InLoop. All of
  // them without a loop, and so in backward play.
  uint32_t FramesBefore(uint64_t p) const {
    if (loop_end == UINT64_MAX) return UINT32_MAX;
    const uint64_t n = (loop_end - p - 1) / delta + 1;
    return n < UINT32_MAX ? static_cast<uint32_t>(n) : UINT32_MAX;
  }
  // FramesBefore at `next`, n frames after a position that had `before`.
  uint32_t FramesBeforeNext(uint32_t before, uint32_t n, uint64_t next) const {
    return before > n ? before - n : FramesBefore(next);
  }
  // The position n frames after p.
  uint64_t After(uint64_t p, uint32_t n) const {
    p += delta * n;
    return p < loop_end ? p : loop_end - loop_length + (p - loop_end) % loop_length;
  }
};

// Levels that change by an increment each frame (a ramp), or any steady
// levels: LevelOf per side.
struct LevelRamp {
  int32_t left, left_increment, right, right_increment;
};

// A long ramp is run in pieces of this many frames (the first may be shorter),
// each starting on the exact level of a straight line to the target.
constexpr uint32_t kRampPiece = 64;

// The pieces of a long ramp that a run goes through: piece k starts at
// levels[k] and moves by its increments; the first lasts firstFrames frames,
// each later one kRampPiece.
struct RampPieces {
  const LevelRamp* levels;
  uint32_t first_frames;
};

// One instruction set's loops. Each mixes whole groups of four frames and
// returns how many it did; the scalar loop of the caller finishes the run.
// (The run is a copy so that the loops know their stores cannot change it.)
struct MixKernels {
  uint32_t (*mix_ramp)(VoiceRun run, const LevelRamp& levels);
  // Steady levels of at most 127 in magnitude: value * level fits 32 bits.
  uint32_t (*mix_whole_levels)(VoiceRun run, int32_t left, int32_t right);
  // Steady levels of 0..16383 (fine volumes): LevelOf from products that
  // fit 32 bits (value * (level >> 7) and value * (level & 127), or the
  // value's parts above and below 64 times the level).
  uint32_t (*mix_fine_levels)(VoiceRun run, int32_t left, int32_t right);
  // A ramp whose levels stay within 0..16383 on both sides, the same way.
  uint32_t (*mix_fine_ramp)(VoiceRun run, const LevelRamp& levels);
  // A long ramp whose levels stay within 0..16383, through its pieces.
  uint32_t (*mix_fine_ramp_pieces)(VoiceRun run, const RampPieces& pieces);
  void (*convert)(const int32_t* mix, int16_t* out);
};

// Each path's loops for an interpolation (the rows of mix_path.cpp); an unsupported path
// gets the scalar loops.
const MixKernels& KernelsOf(MixPath path, Interpolation interpolation);

// The scalar path has no loops of its own: the mixer's plain code runs where a loop
// reports 0 frames done.
extern const MixKernels kScalarKernels;

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define VZ_MIX_X86 1
extern const MixKernels kSse2Kernels;
extern const MixKernels kAvx2Kernels;
extern const MixKernels kSse2NearestKernels, kSse2CubicKernels;
extern const MixKernels kAvx2NearestKernels, kAvx2CubicKernels;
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

// The positions of four frames from pos on.
struct FourPositions {
  uint64_t p[4];
};
inline FourPositions PositionsOfFour(const VoiceRun& run, uint64_t pos, bool before) {
  FourPositions r{{pos, pos + run.delta, pos + 2 * run.delta, pos + 3 * run.delta}};
  if (!before)
    for (int k = 1; k < 4; ++k) r.p[k] = run.InLoop(r.p[k]);
  return r;
}

// InterpolateNearest for four frames from pos on.
inline __m128i NearestFour(const VoiceRun& run, uint64_t pos, bool before) {
  const FourPositions q = PositionsOfFour(run, pos, before);
  const int16_t* d = run.data;
  return _mm_slli_epi32(
      _mm_setr_epi32(d[q.p[0] >> 32], d[q.p[1] >> 32], d[q.p[2] >> 32], d[q.p[3] >> 32]), 6);
}

// InterpolateCubic for four frames from pos on: each frame's four values and
// its row of weights in a 64-bit lane, multiplied and added in pairs by
// _mm_madd_epi16, the pairs then added across.
inline __m128i CubicFour(const VoiceRun& run, uint64_t pos, bool before) {
  const FourPositions q = PositionsOfFour(run, pos, before);
  // Loaded straight into the registers: through memory, two 8-byte stores read
  // back as one 16-byte load stall the processor.
  __m128i values[4], weights[4];
  for (int k = 0; k < 4; ++k) {
    values[k] = _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(run.data + (static_cast<int64_t>(q.p[k] >> 32) - 1)));
    weights[k] = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
        kCubicTable.weights[static_cast<uint32_t>(q.p[k]) >> (32 - kCubicFractionBits)]));
  }
  const __m128i first = _mm_madd_epi16(_mm_unpacklo_epi64(values[0], values[1]),
                                       _mm_unpacklo_epi64(weights[0], weights[1]));
  const __m128i second = _mm_madd_epi16(_mm_unpacklo_epi64(values[2], values[3]),
                                        _mm_unpacklo_epi64(weights[2], weights[3]));
  // first: frame 0's two pair sums, then frame 1's; second: frames 2 and 3.
  const __m128i low = _mm_unpacklo_epi32(first, second), high = _mm_unpackhi_epi32(first, second);
  const __m128i sum = _mm_add_epi32(_mm_unpacklo_epi32(low, high), _mm_unpackhi_epi32(low, high));
  const __m128i v = _mm_srai_epi32(sum, 8);
  const __m128i highest = _mm_set1_epi32(kCubicHighest), lowest = _mm_set1_epi32(kCubicLowest);
  const __m128i above = _mm_cmpgt_epi32(v, highest), below = _mm_cmpgt_epi32(lowest, v);
  const __m128i upper = _mm_or_si128(_mm_andnot_si128(above, v), _mm_and_si128(above, highest));
  return _mm_or_si128(_mm_andnot_si128(below, upper), _mm_and_si128(below, lowest));
}

}  // namespace vz::player

#endif
