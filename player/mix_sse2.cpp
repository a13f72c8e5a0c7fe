// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The mixer's loops with SSE2 (every x86-64 processor has it), four frames at
// a time. Their products are mostly _mm_madd_epi16 of 16-bit factors, split
// so that every sum fits 32 bits; where 32-bit values must be multiplied, SSE2
// multiplies only unsigned lanes into 64 bits, and each product of signed
// values is corrected afterwards. Every result is the scalar code's.

#include "player/mix_kernels.h"
#include "player/wrap32.h"

#if VZ_MIX_X86

#include <emmintrin.h>

#include <algorithm>

namespace vz::player {
namespace {

// The fractions (low 32 bits of the positions) of four frames from pos on:
// the low bits of a sum depend only on the low bits of its terms, and going
// back by a loop length (whole samples) leaves them alone.
inline __m128i StartFractions(uint64_t pos, uint64_t delta) {
  const uint32_t f = static_cast<uint32_t>(pos), d = static_cast<uint32_t>(delta);
  return _mm_setr_epi32(static_cast<int32_t>(f), static_cast<int32_t>(f + d),
                        static_cast<int32_t>(f + 2 * d), static_cast<int32_t>(f + 3 * d));
}

// From the 64-bit products of frames 0 and 2 (even) and of frames 1 and 3
// (odd), the low 32 bits of each, in frame order.
inline __m128i LowHalves(__m128i even, __m128i odd) {
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(3, 1, 2, 0)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(3, 1, 2, 0)));
}

// The same for the high 32 bits.
inline __m128i HighHalves(__m128i even, __m128i odd) {
  return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(2, 0, 3, 1)),
                            _mm_shuffle_epi32(odd, _MM_SHUFFLE(2, 0, 3, 1)));
}

// Lanes 1 and 3 copied to 0 and 2, where _mm_mul_epu32 reads them.
inline __m128i OddLanes(__m128i v) {
  return _mm_shuffle_epi32(v, _MM_SHUFFLE(3, 3, 1, 1));
}

// LoadNeighbours, each pair loaded straight into a vector register: built from
// four ints, the compiler takes some of them through general registers first,
// which costs instructions in the loop that matter most without AVX2.
inline __m128i LoadNeighboursSse2(const VoiceRun& run, uint64_t pos, bool before) {
  uint64_t p1 = pos + run.delta, p2 = pos + 2 * run.delta, p3 = pos + 3 * run.delta;
  if (!before) {
    p1 = run.InLoop(p1);
    p2 = run.InLoop(p2);
    p3 = run.InLoop(p3);
  }
  const auto at = [&](uint64_t p) { return _mm_loadu_si32(run.data + (p >> 32)); };
  return _mm_unpacklo_epi64(_mm_unpacklo_epi32(at(pos), at(p1)),
                            _mm_unpacklo_epi32(at(p2), at(p3)));
}

// Interpolate for the four frames of a run from pos on, times 1024 plus less
// than 1024 (the form the level products take, see FineOfFour). With F the
// fraction's high 16 bits and M its bits 15..1 (the half fraction is
// F * 2^15 + M), the value times 2^25 is s0 * 2^31 + d * (F * 2^15 + M) for
// d = s1 - s0. Taken down to 2^15 in two floors, that is
// s0 * 2^16 + d * F + ((d * M) >> 15), whose bits from 10 up are the value's.
// Each product is one _mm_madd_epi16 of a frame's neighbour pair (s0, s1) by
// 16-bit factors: (-M, M) gives d * M, and s0 * (65536 - F) + s1 * F, whose
// factors reach 65536, is the negated sum of the products by (F - 32768,
// 32767 - F) and by the fixed (-32768, -32767). Each product stays within
// 32 bits, and so does the value times 2^15; the sums wrap, so the order in
// which they are taken does not matter.
inline __m128i InterpolateFour(const VoiceRun& run, uint64_t pos, __m128i fractions, bool before) {
  const __m128i pairs = LoadNeighboursSse2(run, pos, before);
  // Each lane's F in both halves, then F - 32768 below and 32767 - F above.
  const __m128i high = _mm_shufflehi_epi16(_mm_shufflelo_epi16(fractions, 0xF5), 0xF5);
  const __m128i upper = _mm_xor_si128(high, _mm_set1_epi32(0x7FFF8000));
  // (0, M) less (M, 0), half by half: (-M, M).
  const __m128i low = _mm_slli_epi32(fractions, 16);
  const __m128i lower = _mm_sub_epi16(_mm_srli_epi16(low, 1), _mm_srli_epi32(low, 17));
  const __m128i fixed = _mm_set1_epi32(static_cast<int32_t>(0x80018000u));
  const __m128i below = _mm_srai_epi32(_mm_madd_epi16(pairs, lower), 15);
  return _mm_sub_epi32(_mm_sub_epi32(below, _mm_madd_epi16(pairs, upper)),
                       _mm_madd_epi16(pairs, fixed));
}

// Interpolate, or the interpolation named, for four frames, times 1024 (plus
// less than 1024).
template <Interpolation kInterpolation>
inline __m128i InterpolateFourAs(const VoiceRun& run, uint64_t pos, __m128i fractions,
                                 bool before) {
  if constexpr (kInterpolation == Interpolation::kNearest)
    return _mm_slli_epi32(NearestFour(run, pos, before), 10);
  else if constexpr (kInterpolation == Interpolation::kCubic)
    return _mm_slli_epi32(CubicFour(run, pos, before), 10);
  else
    return InterpolateFour(run, pos, fractions, before);
}

// The interpolated values of a run times 1024 (plus less than 1024), four
// frames at a time.
template <Interpolation kInterpolation>
class FourFrameCursor {
 public:
  explicit FourFrameCursor(const VoiceRun& run)
      : run_(run),
        pos_(run.position),
        fractions_(StartFractions(run.position, run.delta)),
        fraction_step_(_mm_set1_epi32(static_cast<int32_t>(4 * run.delta))),
        before_(run.FramesBefore(run.position)) {}
  // Groups of four from here on after which the position is still before
  // the loop's end: NextClear serves them.
  uint32_t ClearGroups() const { return before_ > 4 ? (before_ - 1) / 4 : 0; }

  // Inlined into each loop: a call per four frames costs more than its work.
  [[gnu::always_inline]] __m128i NextClear() {
    const __m128i i = InterpolateFourAs<kInterpolation>(run_, pos_, fractions_, true);
    fractions_ = _mm_add_epi32(fractions_, fraction_step_);
    pos_ += 4 * run_.delta;
    before_ -= 4;
    return i;
  }
  [[gnu::always_inline]] __m128i Next() {
    const __m128i i = InterpolateFourAs<kInterpolation>(run_, pos_, fractions_, before_ >= 4);
    fractions_ = _mm_add_epi32(fractions_, fraction_step_);
    pos_ = run_.InLoop(pos_ + 4 * run_.delta);
    before_ = run_.FramesBeforeNext(before_, 4, pos_);
    return i;
  }

 private:
  const VoiceRun run_;
  uint64_t pos_;
  __m128i fractions_, fraction_step_;
  uint32_t before_;  // frames from pos_ on before the loop's end
};

// LevelOf for four frames. The unsigned product of i and level exceeds the
// signed one by 2^32 * (level where i < 0, plus i where level < 0), modulo
// 2^64; that excess is taken off the high half, and off the low bits of the
// shift by 6 at 2^26.
inline __m128i LevelOfFour(__m128i i, __m128i level) {
  const __m128i even = _mm_mul_epu32(i, level);
  const __m128i odd = _mm_mul_epu32(OddLanes(i), OddLanes(level));
  const __m128i excess = _mm_add_epi32(_mm_and_si128(level, _mm_srai_epi32(i, 31)),
                                       _mm_and_si128(i, _mm_srai_epi32(level, 31)));
  const __m128i high = _mm_sub_epi32(HighHalves(even, odd), excess);
  const __m128i negative = _mm_srai_epi32(high, 31);  // -1 where the product is negative
  const __m128i low = _mm_sub_epi32(LowHalves(_mm_srli_epi64(even, 6), _mm_srli_epi64(odd, 6)),
                                    _mm_slli_epi32(excess, 26));
  return _mm_srai_epi32(_mm_sub_epi32(low, negative), 1);
}

// The four-frame loop of the kernels below: `sides` turns four frames'
// interpolated values (times 1024, plus less than 1024) into their left and
// right values, interleaved as out is (frames 0 and 1 first, then 2 and 3),
// which are added to out. Returns the frames done (whole groups of four).
// Groups run without tests up to the next edge: the loop's end, or where the
// sides' levels change course (Sides::SteadyGroups); the group at an edge goes
// through NextAtEdge.
template <Interpolation kInterpolation, typename Sides>
inline uint32_t MixFours(const VoiceRun& run, Sides& sides) {
  FourFrameCursor<kInterpolation> values(run);
  // The groups left, and where the next one goes: a pointer that moves on
  // costs the loops fewer instructions than an index into out.
  uint32_t groups = run.frames / 4;
  __m128i* o = reinterpret_cast<__m128i*>(run.out);
  const auto add = [&o](__m128i first, __m128i second) {
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), first));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), second));
    o += 2;
  };
  __m128i first, second;
  while (groups > 0) {
    uint32_t n = std::min({values.ClearGroups(), sides.SteadyGroups(), groups});
    groups -= n;
    for (; n > 0; --n) {
      sides.Next(values.NextClear(), first, second);
      add(first, second);
    }
    if (groups == 0) break;
    --groups;
    sides.NextAtEdge(values.Next(), first, second);
    add(first, second);
  }
  return run.frames / 4 * 4;
}

// Sides whose levels go one way all through the run.
struct OneCourse {
  static uint32_t SteadyGroups() { return UINT32_MAX; }
};

// A level and its next three steps.
inline __m128i FourLevels(int32_t level, int32_t increment) {
  const int32_t l1 = Add32(level, increment), l2 = Add32(l1, increment);
  return _mm_setr_epi32(level, l1, l2, Add32(l2, increment));
}

// Any levels, ramping: LevelOf of each frame's own levels.
struct RampSides : OneCourse {
  __m128i left, right, left_step, right_step;
  explicit RampSides(const LevelRamp& levels)
      : left(FourLevels(levels.left, levels.left_increment)),
        right(FourLevels(levels.right, levels.right_increment)),
        left_step(_mm_slli_epi32(_mm_set1_epi32(levels.left_increment), 2)),
        right_step(_mm_slli_epi32(_mm_set1_epi32(levels.right_increment), 2)) {}
  void Next(__m128i scaled, __m128i& first, __m128i& second) {
    const __m128i i = _mm_srai_epi32(scaled, 10);
    const __m128i l = LevelOfFour(i, left), r = LevelOfFour(i, right);
    first = _mm_unpacklo_epi32(l, r);
    second = _mm_unpackhi_epi32(l, r);
    left = _mm_add_epi32(left, left_step);
    right = _mm_add_epi32(right, right_step);
  }
  void NextAtEdge(__m128i i, __m128i& first, __m128i& second) { Next(i, first, second); }
};

template <Interpolation kInterpolation>
uint32_t MixRampSse2(VoiceRun run, const LevelRamp& levels) {
  RampSides sides(levels);
  return MixFours<kInterpolation>(run, sides);
}

// A level of at most 127 in magnitude as the two 16-bit factors _mm_madd_epi16
// multiplies a value by (see SplitValues).
inline int32_t LevelFactors(int32_t level) {
  return static_cast<int32_t>((static_cast<uint32_t>(level * 256) << 16) |
                              (static_cast<uint32_t>(level) & 0xFFFF));
}

// Values of magnitude below 2^23 as (value & 255, value >> 8) in 16-bit halves:
// with a level's factors (level, 256 * level) one _mm_madd_epi16 gives the
// whole product value * level.
inline __m128i SplitValues(__m128i i) {
  return _mm_or_si128(_mm_and_si128(i, _mm_set1_epi32(255)),
                      _mm_slli_epi32(_mm_srai_epi32(i, 8), 16));
}

// Factors of a left and a right level, alternating as the frames of out do.
inline __m128i SideFactors(int32_t left, int32_t right) {
  return _mm_setr_epi32(LevelFactors(left), LevelFactors(right), LevelFactors(left),
                        LevelFactors(right));
}

// Steady levels of at most 127 in magnitude: one product a side.
struct WholeSides : OneCourse {
  __m128i factors;
  void Next(__m128i scaled, __m128i& first, __m128i& second) const {
    // Each frame's value twice, once for each side.
    const __m128i split = SplitValues(_mm_srai_epi32(scaled, 10));
    first = _mm_madd_epi16(_mm_unpacklo_epi32(split, split), factors);
    second = _mm_madd_epi16(_mm_unpackhi_epi32(split, split), factors);
  }
  void NextAtEdge(__m128i i, __m128i& first, __m128i& second) const { Next(i, first, second); }
};

template <Interpolation kInterpolation>
uint32_t MixWholeLevelsSse2(VoiceRun run, int32_t left, int32_t right) {
  WholeSides sides{{}, SideFactors(left, right)};
  return MixFours<kInterpolation>(run, sides);
}

// LevelOf for four frames of one side at fine levels of 0..16383. A value
// (of magnitude at most 2^21, as those of 16-bit samples are) times 1024 holds
// value >> 6 in its upper 16 bits and (value & 63) << 10 in bits 15..10, so
// value * level >> 6 is (value >> 6) * level plus (value & 63) * level >> 6
// (the high half of the unsigned 16-bit product of bits 15..10 and the
// level), exactly and in 32 bits. LevelOf's one more where the value is
// negative comes with the first product: the scaled value shifted down by 16
// holds value >> 6 below and -1 or 0 above, which _mm_madd_epi16 multiplies
// by the level and by -1. `shifted` is that, `lower` bits 15..10 (and 0
// elsewhere), `factors` each frame's FineFactors.
inline __m128i FineOfFour(__m128i shifted, __m128i lower, __m128i factors) {
  return _mm_srai_epi32(
      _mm_add_epi32(_mm_madd_epi16(shifted, factors), _mm_mulhi_epu16(lower, factors)), 1);
}

// A level of 0..16383 below and -1 above, the factors FineOfFour takes. Levels
// that step by an increment still step by it.
inline __m128i FineFactors(__m128i levels) {
  return _mm_sub_epi32(levels, _mm_set1_epi32(65536));
}

// Both sides' FineOfFour of interpolated values times 1024 (plus less than
// 1024), interleaved.
inline void FineSidesOfFour(__m128i scaled, __m128i left, __m128i right, __m128i& first,
                            __m128i& second) {
  const __m128i shifted = _mm_srai_epi32(scaled, 16);
  const __m128i lower = _mm_and_si128(scaled, _mm_set1_epi32(0xFC00));
  const __m128i l = FineOfFour(shifted, lower, left), r = FineOfFour(shifted, lower, right);
  first = _mm_unpacklo_epi32(l, r);
  second = _mm_unpackhi_epi32(l, r);
}

// Steady fine levels, as FineFactors.
struct FineSides : OneCourse {
  __m128i left, right;
  void Next(__m128i scaled, __m128i& first, __m128i& second) const {
    FineSidesOfFour(scaled, left, right, first, second);
  }
  void NextAtEdge(__m128i scaled, __m128i& first, __m128i& second) const {
    Next(scaled, first, second);
  }
};

template <Interpolation kInterpolation>
uint32_t MixFineLevelsSse2(VoiceRun run, int32_t left, int32_t right) {
  FineSides sides{{}, FineFactors(_mm_set1_epi32(left)), FineFactors(_mm_set1_epi32(right))};
  return MixFours<kInterpolation>(run, sides);
}

// Fine levels ramping, as FineFactors.
struct FineRampSides : RampSides {
  explicit FineRampSides(const LevelRamp& levels) : RampSides(levels) {
    left = FineFactors(left);
    right = FineFactors(right);
  }
  void Next(__m128i scaled, __m128i& first, __m128i& second) {
    FineSidesOfFour(scaled, left, right, first, second);
    left = _mm_add_epi32(left, left_step);
    right = _mm_add_epi32(right, right_step);
  }
  void NextAtEdge(__m128i scaled, __m128i& first, __m128i& second) { Next(scaled, first, second); }
};

template <Interpolation kInterpolation>
uint32_t MixFineRampSse2(VoiceRun run, const LevelRamp& levels) {
  FineRampSides sides(levels);
  return MixFours<kInterpolation>(run, sides);
}

// Fine levels through a long ramp's pieces. Four frames that a piece ends
// within take the next piece's levels from the frame it starts at; the
// levels then go on from there.
struct FinePiecesSides : FineRampSides {
  const LevelRamp* next;  // the piece after the current one
  uint32_t frames_left;   // of the current piece

  explicit FinePiecesSides(const RampPieces& pieces)
      : FineRampSides(pieces.levels[0]),
        next(pieces.levels + 1),
        frames_left(pieces.first_frames) {}
  uint32_t SteadyGroups() const { return frames_left / 4; }
  void Next(__m128i scaled, __m128i& first, __m128i& second) {
    FineRampSides::Next(scaled, first, second);
    frames_left -= 4;
  }
  // Called from a loop of each interpolation, which would make the compiler
  // keep it apart: a call at every piece's edge costs more than its work.
  [[gnu::always_inline]] void NextAtEdge(__m128i scaled, __m128i& first, __m128i& second) {
    if (frames_left >= 4) {
      Next(scaled, first, second);
      return;
    }
    // Lanes below framesLeft keep the current piece's levels.
    const int32_t j = static_cast<int32_t>(frames_left);
    const __m128i current = _mm_cmpgt_epi32(_mm_set1_epi32(j), _mm_setr_epi32(0, 1, 2, 3));
    const FineRampSides piece(
        LevelRamp{Sub32(next->left, Mul32(next->left_increment, j)), next->left_increment,
                  Sub32(next->right, Mul32(next->right_increment, j)), next->right_increment});
    ++next;
    const __m128i l =
        _mm_or_si128(_mm_and_si128(current, left), _mm_andnot_si128(current, piece.left));
    const __m128i r =
        _mm_or_si128(_mm_and_si128(current, right), _mm_andnot_si128(current, piece.right));
    static_cast<FineRampSides&>(*this) = piece;
    FineSidesOfFour(scaled, l, r, first, second);
    left = _mm_add_epi32(left, left_step);
    right = _mm_add_epi32(right, right_step);
    frames_left += kRampPiece - 4;
  }
};

template <Interpolation kInterpolation>
uint32_t MixFineRampPiecesSse2(VoiceRun run, const RampPieces& pieces) {
  FinePiecesSides sides(pieces);
  return MixFours<kInterpolation>(run, sides);
}

// ConvertValues' quotient for the magnitudes of four values (`sign` -1 where a
// value is negative), before clipping. SSE2 has no vector division: the
// quotient by 16320 is (magnitude + 8160) / 64 / 255, and the division by 255
// of a whole number below 8487929 is exact in floats (multiplied by 1 / 255
// and truncated; tried for every one). Larger numbers, rounded on the way,
// still give more than 32767, where the result is clipped.
inline __m128i ConvertFour(__m128i v, __m128i sign) {
  // The magnitude as an unsigned sum (INT_MIN's does not fit a signed lane).
  const __m128i magnitude = _mm_sub_epi32(_mm_xor_si128(v, sign), sign);
  const __m128i y = _mm_srli_epi32(_mm_add_epi32(magnitude, _mm_set1_epi32(8160)), 6);
  return _mm_cvttps_epi32(_mm_mul_ps(_mm_cvtepi32_ps(y), _mm_set1_ps(1.0f / 255)));
}

void ConvertSse2(const int32_t* mix, int16_t* out) {
  for (int i = 0; i < Engine::kBlockValues; i += 8) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(mix + i + 4));
    const __m128i a_sign = _mm_srai_epi32(a, 31), b_sign = _mm_srai_epi32(b, 31);
    // The quotients of the magnitudes stay below 2^18: the saturating pack
    // clips them to 32767, and the signs go back on the 16-bit values, where
    // 32767 becomes -32767 as the clipping wants.
    const __m128i sign = _mm_packs_epi32(a_sign, b_sign);
    const __m128i q = _mm_packs_epi32(ConvertFour(a, a_sign), ConvertFour(b, b_sign));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                     _mm_sub_epi16(_mm_xor_si128(q, sign), sign));
  }
}

template <Interpolation kInterpolation>
constexpr MixKernels KernelsAs() {
  return {MixRampSse2<kInterpolation>,           MixWholeLevelsSse2<kInterpolation>,
          MixFineLevelsSse2<kInterpolation>,     MixFineRampSse2<kInterpolation>,
          MixFineRampPiecesSse2<kInterpolation>, ConvertSse2};
}

}  // namespace

const MixKernels kSse2Kernels = KernelsAs<Interpolation::kLinear>();
const MixKernels kSse2NearestKernels = KernelsAs<Interpolation::kNearest>();
const MixKernels kSse2CubicKernels = KernelsAs<Interpolation::kCubic>();

}  // namespace vz::player

#endif
