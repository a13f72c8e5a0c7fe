// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The mixer's loops with AVX2, four or eight frames at a time. The 64-bit
// products of the scalar code are formed in 64-bit lanes, the 32-bit ones of
// whole and fine levels in 32-bit lanes, so every result is the same.

#include "player/mix_kernels.h"
#include "player/wrap32.h"

#if VZ_MIX_X86

#include <immintrin.h>

#include <algorithm>

#define VZ_AVX2 __attribute__((target("avx2")))

namespace vz::player {
namespace {

// The fractions (low 32 bits of the positions) of four frames from pos on,
// each in a 64-bit lane, and what moves them on by four frames: the low bits
// of a sum depend only on the low bits of its terms, and going back by a loop
// length (whole samples) leaves them alone.
struct FourFractions {
  __m256i now, step4, mask;
};

VZ_AVX2 inline FourFractions StartFractions(uint64_t pos, uint64_t delta) {
  const uint32_t f = static_cast<uint32_t>(pos), d = static_cast<uint32_t>(delta);
  FourFractions r;
  r.now = _mm256_setr_epi64x(f, static_cast<uint32_t>(f + d), static_cast<uint32_t>(f + 2 * d),
                             static_cast<uint32_t>(f + 3 * d));
  r.step4 = _mm256_set1_epi64x(static_cast<uint32_t>(4 * d));
  r.mask = _mm256_set1_epi64x(0xFFFFFFFFll);
  return r;
}

VZ_AVX2 inline void AdvanceFractions(FourFractions& f) {
  f.now = _mm256_and_si256(_mm256_add_epi64(f.now, f.step4), f.mask);
}

// The low 32 bits of four 64-bit lanes.
VZ_AVX2 inline __m128i LowHalves(__m256i v) {
  const __m256i low_halves = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
  return _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(v, low_halves));
}

// Interpolate for the four frames of a run from pos on.
VZ_AVX2 inline __m128i InterpolateFour(const VoiceRun& run, uint64_t pos, __m256i fractions,
                                       bool before) {
  const __m128i pairs = LoadNeighbours(run, pos, before);
  const __m256i diff = _mm256_cvtepi32_epi64(NeighbourDifferences(pairs));
  const __m256i half_fraction = _mm256_srli_epi64(fractions, 1);
  // Only the low 32 bits of the shifted product are kept, so a logical shift
  // gives the same bits as the arithmetic one.
  const __m256i shifted = _mm256_srli_epi64(_mm256_mul_epi32(diff, half_fraction), 25);
  return _mm_add_epi32(FirstNeighbours64(pairs), LowHalves(shifted));
}

// Interpolate, or the interpolation named, for four frames.
template <Interpolation kInterpolation>
VZ_AVX2 inline __m128i InterpolateFourAs(const VoiceRun& run, uint64_t pos, __m256i fractions,
                                         bool before) {
  if constexpr (kInterpolation == Interpolation::kNearest)
    return NearestFour(run, pos, before);
  else if constexpr (kInterpolation == Interpolation::kCubic)
    return CubicFour(run, pos, before);
  else
    return InterpolateFour(run, pos, fractions, before);
}

// The interpolated values of a run, four frames at a time.
template <Interpolation kInterpolation>
class FourFrameCursor {
 public:
  VZ_AVX2 explicit FourFrameCursor(const VoiceRun& run)
      : run_(run),
        pos_(run.position),
        fractions_(StartFractions(run.position, run.delta)),
        before_(run.FramesBefore(run.position)) {}
  VZ_AVX2 __m128i Next() {
    const __m128i i = InterpolateFourAs<kInterpolation>(run_, pos_, fractions_.now, before_ >= 4);
    AdvanceFractions(fractions_);
    pos_ = run_.InLoop(pos_ + 4 * run_.delta);
    before_ = run_.FramesBeforeNext(before_, 4, pos_);
    return i;
  }

 private:
  const VoiceRun run_;
  uint64_t pos_;
  FourFractions fractions_;
  uint32_t before_;  // frames from pos_ on before the loop's end
};

// LevelOf for four frames: i * level in 64 bits, the low 32 bits of v >> 6
// plus one for a negative v, then halved.
VZ_AVX2 inline __m128i LevelOfFour(__m128i i, __m128i level) {
  const __m256i v = _mm256_mul_epi32(_mm256_cvtepi32_epi64(i), _mm256_cvtepi32_epi64(level));
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), v);
  const __m256i u = _mm256_sub_epi64(_mm256_srli_epi64(v, 6), negative);
  return _mm_srai_epi32(LowHalves(u), 1);
}

// Adds four frames of left values and right values to interleaved out.
VZ_AVX2 inline void AddFour(int32_t* out, __m128i left, __m128i right) {
  __m128i* o = reinterpret_cast<__m128i*>(out);
  _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), _mm_unpacklo_epi32(left, right)));
  _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), _mm_unpackhi_epi32(left, right)));
}

template <Interpolation kInterpolation>
VZ_AVX2 uint32_t MixRampAvx2(VoiceRun run, const LevelRamp& levels) {
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  __m128i l = _mm_add_epi32(_mm_set1_epi32(levels.left),
                            _mm_mullo_epi32(steps, _mm_set1_epi32(levels.left_increment)));
  __m128i r = _mm_add_epi32(_mm_set1_epi32(levels.right),
                            _mm_mullo_epi32(steps, _mm_set1_epi32(levels.right_increment)));
  const __m128i l4 = _mm_slli_epi32(_mm_set1_epi32(levels.left_increment), 2);
  const __m128i r4 = _mm_slli_epi32(_mm_set1_epi32(levels.right_increment), 2);
  FourFrameCursor<kInterpolation> values(run);
  uint32_t f = 0;
  for (; f + 4 <= run.frames; f += 4) {
    const __m128i i = values.Next();
    AddFour(run.out + 2 * f, LevelOfFour(i, l), LevelOfFour(i, r));
    l = _mm_add_epi32(l, l4);
    r = _mm_add_epi32(r, r4);
  }
  return f;
}

// Interpolate for the eight frames of a run from pos on, the fractions in
// 32-bit lanes; pos moves on by eight frames. kBefore says that they and the
// frame after them all come before the loop's end.
template <bool kBefore>
VZ_AVX2 inline __m256i InterpolateEight(const VoiceRun& run, uint64_t& pos, __m256i fractions) {
  const uint64_t middle = kBefore ? pos + 4 * run.delta : run.InLoop(pos + 4 * run.delta);
  const __m256i pairs =
      _mm256_inserti128_si256(_mm256_castsi128_si256(LoadNeighbours(run, pos, kBefore)),
                              LoadNeighbours(run, middle, kBefore), 1);
  pos = kBefore ? middle + 4 * run.delta : run.InLoop(middle + 4 * run.delta);
  // As NeighbourDifferences and FirstNeighbours64 do.
  const __m256i diff = _mm256_madd_epi16(pairs, _mm256_set1_epi32(0x0001FFFF));
  const __m256i half_fraction = _mm256_srli_epi32(fractions, 1);
  // Even and odd frames' products in 64-bit lanes; as in InterpolateFour only
  // the low 32 bits of each shift are kept.
  const __m256i even = _mm256_srli_epi64(_mm256_mul_epi32(diff, half_fraction), 25);
  const __m256i odd = _mm256_srli_epi64(
      _mm256_mul_epi32(_mm256_srli_epi64(diff, 32), _mm256_srli_epi64(half_fraction, 32)), 25);
  const __m256i shifted = _mm256_blend_epi32(even, _mm256_slli_epi64(odd, 32), 0xAA);
  return _mm256_add_epi32(_mm256_srai_epi32(_mm256_slli_epi32(pairs, 16), 10), shifted);
}

// A frame's four values around p and its row of weights (CubicFour's), for two
// frames in one register.
inline __m128i CubicValuesOfTwo(const VoiceRun& run, uint64_t p, uint64_t q) {
  const auto at = [&](uint64_t x) {
    return _mm_loadl_epi64(
        reinterpret_cast<const __m128i*>(run.data + (static_cast<int64_t>(x >> 32) - 1)));
  };
  return _mm_unpacklo_epi64(at(p), at(q));
}
inline __m128i CubicWeightsOfTwo(uint64_t p, uint64_t q) {
  const auto at = [](uint64_t x) {
    return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(
        kCubicTable.weights[static_cast<uint32_t>(x) >> (32 - kCubicFractionBits)]));
  };
  return _mm_unpacklo_epi64(at(p), at(q));
}

VZ_AVX2 inline __m256i Halves(__m128i low, __m128i high) {
  return _mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1);
}

// InterpolateCubic for eight frames from pos on, as CubicFour does it for four:
// frames 0, 1, 4 and 5 in one register, 2, 3, 6 and 7 in the other, so that the
// sums come out in frame order in each half. pos moves on by eight frames.
template <bool kBefore>
VZ_AVX2 inline __m256i CubicEight(const VoiceRun& run, uint64_t& pos) {
  const uint64_t middle = kBefore ? pos + 4 * run.delta : run.InLoop(pos + 4 * run.delta);
  const FourPositions a = PositionsOfFour(run, pos, kBefore),
                      b = PositionsOfFour(run, middle, kBefore);
  pos = kBefore ? middle + 4 * run.delta : run.InLoop(middle + 4 * run.delta);
  const __m256i first = _mm256_madd_epi16(
      Halves(CubicValuesOfTwo(run, a.p[0], a.p[1]), CubicValuesOfTwo(run, b.p[0], b.p[1])),
      Halves(CubicWeightsOfTwo(a.p[0], a.p[1]), CubicWeightsOfTwo(b.p[0], b.p[1])));
  const __m256i second = _mm256_madd_epi16(
      Halves(CubicValuesOfTwo(run, a.p[2], a.p[3]), CubicValuesOfTwo(run, b.p[2], b.p[3])),
      Halves(CubicWeightsOfTwo(a.p[2], a.p[3]), CubicWeightsOfTwo(b.p[2], b.p[3])));
  const __m256i low = _mm256_unpacklo_epi32(first, second),
                high = _mm256_unpackhi_epi32(first, second);
  const __m256i sum =
      _mm256_add_epi32(_mm256_unpacklo_epi32(low, high), _mm256_unpackhi_epi32(low, high));
  return _mm256_max_epi32(
      _mm256_min_epi32(_mm256_srai_epi32(sum, 8), _mm256_set1_epi32(kCubicHighest)),
      _mm256_set1_epi32(kCubicLowest));
}

// InterpolateEight, or the interpolation named: nearest goes four frames at a
// time, as its values are fetched one frame at a time.
template <Interpolation kInterpolation, bool kBefore>
VZ_AVX2 inline __m256i InterpolateEightAs(const VoiceRun& run, uint64_t& pos, __m256i fractions) {
  if constexpr (kInterpolation == Interpolation::kLinear) {
    return InterpolateEight<kBefore>(run, pos, fractions);
  } else if constexpr (kInterpolation == Interpolation::kCubic) {
    return CubicEight<kBefore>(run, pos);
  } else {
    const uint64_t middle = kBefore ? pos + 4 * run.delta : run.InLoop(pos + 4 * run.delta);
    const __m256i i =
        _mm256_inserti128_si256(_mm256_castsi128_si256(NearestFour(run, pos, kBefore)),
                                NearestFour(run, middle, kBefore), 1);
    pos = kBefore ? middle + 4 * run.delta : run.InLoop(middle + 4 * run.delta);
    return i;
  }
}

// Adds to out eight frames' left and right values.
VZ_AVX2 inline void AddEight(int32_t* out, __m256i il, __m256i ir) {
  // Interleaved within each 128-bit half: frames 0, 1, 4, 5 and 2, 3, 6, 7.
  const __m256i low = _mm256_unpacklo_epi32(il, ir), high = _mm256_unpackhi_epi32(il, ir);
  __m256i* o = reinterpret_cast<__m256i*>(out);
  _mm256_storeu_si256(
      o, _mm256_add_epi32(_mm256_loadu_si256(o), _mm256_permute2x128_si256(low, high, 0x20)));
  _mm256_storeu_si256(o + 1, _mm256_add_epi32(_mm256_loadu_si256(o + 1),
                                              _mm256_permute2x128_si256(low, high, 0x31)));
}

// The eight-frame loop of the kernels below: `sides` turns eight frames'
// interpolated values into their left and right values, which are added to
// out. Returns the frames done (whole groups of eight). Groups run without
// tests up to the next edge: the loop's end, or where the sides' levels
// change course (Sides::SteadyGroups); the group at an edge goes through
// NextAtEdge.
template <Interpolation kInterpolation, typename Sides>
VZ_AVX2 inline uint32_t MixEights(const VoiceRun& run, Sides& sides) {
  const int32_t d = static_cast<int32_t>(static_cast<uint32_t>(run.delta));
  __m256i fractions = _mm256_add_epi32(
      _mm256_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(run.position))),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(d)));
  const __m256i fraction_step = _mm256_slli_epi32(_mm256_set1_epi32(d), 3);
  uint64_t pos = run.position;
  uint32_t before = run.FramesBefore(pos);
  uint32_t f = 0;
  __m256i il, ir;
  while (f + 8 <= run.frames) {
    // Groups after which the position is still before the loop's end need no
    // test of it.
    for (uint32_t n = std::min(
             {before > 8 ? (before - 1) / 8 : 0, (run.frames - f) / 8, sides.SteadyGroups()});
         n > 0; --n, f += 8) {
      const __m256i i = InterpolateEightAs<kInterpolation, true>(run, pos, fractions);
      fractions = _mm256_add_epi32(fractions, fraction_step);
      before -= 8;
      sides.Next(i, il, ir);
      AddEight(run.out + 2 * f, il, ir);
    }
    if (f + 8 > run.frames) break;
    // Up to or across the loop's end, or where the levels change course.
    const __m256i i = InterpolateEightAs<kInterpolation, false>(run, pos, fractions);
    fractions = _mm256_add_epi32(fractions, fraction_step);
    before = run.FramesBeforeNext(before, 8, pos);
    sides.NextAtEdge(i, il, ir);
    AddEight(run.out + 2 * f, il, ir);
    f += 8;
  }
  return f;
}

// Sides whose levels go one way all through the run.
struct OneCourse {
  static uint32_t SteadyGroups() { return UINT32_MAX; }
};

// Steady levels of at most 127 in magnitude: one 32-bit product a side.
struct WholeSides : OneCourse {
  __m256i left, right;
  VZ_AVX2 void Next(__m256i i, __m256i& l, __m256i& r) const {
    l = _mm256_mullo_epi32(i, left);
    r = _mm256_mullo_epi32(i, right);
  }
  VZ_AVX2 void NextAtEdge(__m256i i, __m256i& l, __m256i& r) const { Next(i, l, r); }
};

template <Interpolation kInterpolation>
VZ_AVX2 uint32_t MixWholeLevelsAvx2(VoiceRun run, int32_t left, int32_t right) {
  WholeSides sides{{}, _mm256_set1_epi32(left), _mm256_set1_epi32(right)};
  uint32_t f = MixEights<kInterpolation>(run, sides);
  if (f + 4 <= run.frames) {
    VoiceRun rest = run;
    rest.position = run.After(run.position, f);
    const __m128i i = FourFrameCursor<kInterpolation>(rest).Next();
    AddFour(run.out + 2 * f, _mm_mullo_epi32(i, _mm256_castsi256_si128(sides.left)),
            _mm_mullo_epi32(i, _mm256_castsi256_si128(sides.right)));
    f += 4;
  }
  return f;
}

// FineLevelOf for eight frames, from the two parts of the level.
VZ_AVX2 inline __m256i FineOfEight(__m256i i, __m256i whole, __m256i part) {
  const __m256i pb = _mm256_srai_epi32(_mm256_mullo_epi32(i, part), 6);
  return _mm256_add_epi32(_mm256_mullo_epi32(i, whole),
                          _mm256_srai_epi32(_mm256_sub_epi32(pb, _mm256_srai_epi32(i, 31)), 1));
}

// Steady fine levels: their parts split once.
struct FineSides : OneCourse {
  __m256i left_whole, left_part, right_whole, right_part;
  VZ_AVX2 void Next(__m256i i, __m256i& l, __m256i& r) const {
    l = FineOfEight(i, left_whole, left_part);
    r = FineOfEight(i, right_whole, right_part);
  }
  VZ_AVX2 void NextAtEdge(__m256i i, __m256i& l, __m256i& r) const { Next(i, l, r); }
};

template <Interpolation kInterpolation>
VZ_AVX2 uint32_t MixFineLevelsAvx2(VoiceRun run, int32_t left, int32_t right) {
  FineSides sides{{},
                  _mm256_set1_epi32(left >> 7),
                  _mm256_set1_epi32(left & 127),
                  _mm256_set1_epi32(right >> 7),
                  _mm256_set1_epi32(right & 127)};
  return MixEights<kInterpolation>(run, sides);
}

// Fine levels ramping: eight frames' levels a side, split anew each time and
// moved on by eight increments.
struct FineRampSides : OneCourse {
  __m256i left, right, left_step, right_step;
  VZ_AVX2 void Next(__m256i i, __m256i& l, __m256i& r) {
    const __m256i low7 = _mm256_set1_epi32(127);
    l = FineOfEight(i, _mm256_srli_epi32(left, 7), _mm256_and_si256(left, low7));
    r = FineOfEight(i, _mm256_srli_epi32(right, 7), _mm256_and_si256(right, low7));
    left = _mm256_add_epi32(left, left_step);
    right = _mm256_add_epi32(right, right_step);
  }
  VZ_AVX2 void NextAtEdge(__m256i i, __m256i& l, __m256i& r) { Next(i, l, r); }
};

// A level and its next seven steps.
VZ_AVX2 inline __m256i EightLevels(int32_t level, int32_t increment) {
  return _mm256_add_epi32(
      _mm256_set1_epi32(level),
      _mm256_mullo_epi32(_mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7), _mm256_set1_epi32(increment)));
}

template <Interpolation kInterpolation>
VZ_AVX2 uint32_t MixFineRampAvx2(VoiceRun run, const LevelRamp& levels) {
  FineRampSides sides{{},
                      EightLevels(levels.left, levels.left_increment),
                      EightLevels(levels.right, levels.right_increment),
                      _mm256_slli_epi32(_mm256_set1_epi32(levels.left_increment), 3),
                      _mm256_slli_epi32(_mm256_set1_epi32(levels.right_increment), 3)};
  return MixEights<kInterpolation>(run, sides);
}

// Fine levels through a long ramp's pieces: as FineRampSides, and eight
// frames that a piece ends within take the next piece's levels from the frame
// it starts at.
struct FinePiecesSides : FineRampSides {
  const LevelRamp* next;  // the piece after the current one
  uint32_t frames_left;   // of the current piece

  VZ_AVX2 void Load(const LevelRamp& levels, int32_t from) {
    left =
        EightLevels(Sub32(levels.left, Mul32(levels.left_increment, from)), levels.left_increment);
    right = EightLevels(Sub32(levels.right, Mul32(levels.right_increment, from)),
                        levels.right_increment);
    left_step = _mm256_slli_epi32(_mm256_set1_epi32(levels.left_increment), 3);
    right_step = _mm256_slli_epi32(_mm256_set1_epi32(levels.right_increment), 3);
  }
  uint32_t SteadyGroups() const { return frames_left / 8; }
  VZ_AVX2 void Next(__m256i i, __m256i& l, __m256i& r) {
    FineRampSides::Next(i, l, r);
    frames_left -= 8;
  }
  VZ_AVX2 void NextAtEdge(__m256i i, __m256i& l, __m256i& r) {
    if (frames_left >= 8) {
      Next(i, l, r);
      return;
    }
    // Lanes below framesLeft keep the current piece's levels.
    const int32_t j = static_cast<int32_t>(frames_left);
    const __m256i current =
        _mm256_cmpgt_epi32(_mm256_set1_epi32(j), _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7));
    const __m256i left_before = left, right_before = right;
    Load(*next++, j);
    const __m256i left_now = left, right_now = right;
    left = _mm256_blendv_epi8(left, left_before, current);
    right = _mm256_blendv_epi8(right, right_before, current);
    FineRampSides::Next(i, l, r);
    left = _mm256_add_epi32(left_now, left_step);
    right = _mm256_add_epi32(right_now, right_step);
    frames_left += kRampPiece - 8;
  }
};

template <Interpolation kInterpolation>
VZ_AVX2 uint32_t MixFineRampPiecesAvx2(VoiceRun run, const RampPieces& pieces) {
  FinePiecesSides sides{};
  sides.Load(pieces.levels[0], 0);
  sides.next = pieces.levels + 1;
  sides.frames_left = pieces.first_frames;
  return MixEights<kInterpolation>(run, sides);
}

// The scalar conversion, vectorised by the compiler for AVX2.
VZ_AVX2 void ConvertAvx2(const int32_t* mix, int16_t* out) {
  ConvertValues(mix, out);
}

template <Interpolation kInterpolation>
constexpr MixKernels KernelsAs() {
  return {MixRampAvx2<kInterpolation>,           MixWholeLevelsAvx2<kInterpolation>,
          MixFineLevelsAvx2<kInterpolation>,     MixFineRampAvx2<kInterpolation>,
          MixFineRampPiecesAvx2<kInterpolation>, ConvertAvx2};
}

}  // namespace

const MixKernels kAvx2Kernels = KernelsAs<Interpolation::kLinear>();
const MixKernels kAvx2NearestKernels = KernelsAs<Interpolation::kNearest>();
const MixKernels kAvx2CubicKernels = KernelsAs<Interpolation::kCubic>();

}  // namespace vz::player

#endif
