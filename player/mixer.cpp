// Voices, resampling and the 16-bit conversion. Each voice is mixed in runs
// that end at the next event (loop or sample end, ramp end, end of the frames
// asked for), so the inner loops test nothing per frame.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>
#define VZ_MIX_AVX2 1
#endif

#include "player/song.h"

namespace vz::player {
namespace {

constexpr uint64_t kStepOf40Hz = 3579136;
constexpr int32_t kMaxLevel = 64 * 64 * 255;

inline int32_t LevelOf(int32_t current, int64_t i) {
  const int64_t v = i * current;
  const uint32_t u = static_cast<uint32_t>(static_cast<uint64_t>(v >> 6)) + (v < 0 ? 1u : 0u);
  return static_cast<int32_t>(u) >> 1;
}

inline int64_t Interpolate(const int16_t* data, uint64_t position) {
  const uint32_t index = static_cast<uint32_t>(position >> 32);
  const int32_t s0 = data[index];
  const int32_t s1 = data[static_cast<uint64_t>(index) + 1];
  const int64_t halfFraction = static_cast<uint32_t>(position) >> 1;
  return 64 * static_cast<int64_t>(s0) + ((static_cast<int64_t>(s1 - s0) * halfFraction) >> 25);
}

inline void AddTo(int32_t& slot, int32_t v) {
  slot = static_cast<int32_t>(static_cast<uint32_t>(slot) + static_cast<uint32_t>(v));
}

bool gVectorMixing = true;

#if VZ_MIX_AVX2
bool HaveAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have && gVectorMixing;
}

// Interpolated values of four frames at pos, pos + delta, ... (the scalar
// Interpolate, which always fits 32 bits).
__attribute__((target("avx2"))) inline __m128i InterpolateFour(const int16_t* data, uint64_t pos,
                                                               uint64_t delta, __m256i fractions) {
  // Scalar loads of each frame's neighbour pair: gathers are slow on many
  // processors, and these four loads are independent.
  int32_t w0, w1, w2, w3;
  std::memcpy(&w0, data + (pos >> 32), 4);
  std::memcpy(&w1, data + ((pos + delta) >> 32), 4);
  std::memcpy(&w2, data + ((pos + 2 * delta) >> 32), 4);
  std::memcpy(&w3, data + ((pos + 3 * delta) >> 32), 4);
  const __m128i pair = _mm_setr_epi32(w0, w1, w2, w3);
  const __m128i s0 = _mm_srai_epi32(_mm_slli_epi32(pair, 16), 16);
  const __m128i s1 = _mm_srai_epi32(pair, 16);
  const __m256i diff = _mm256_cvtepi32_epi64(_mm_sub_epi32(s1, s0));
  const __m256i halfFraction = _mm256_srli_epi64(fractions, 1);
  // Only the low 32 bits of the shifted product are kept, so a logical shift
  // gives the same bits as the arithmetic one.
  const __m256i shifted = _mm256_srli_epi64(_mm256_mul_epi32(diff, halfFraction), 25);
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
  const __m128i t = _mm256_castsi256_si128(_mm256_permutevar8x32_epi32(shifted, lowHalves));
  return _mm_add_epi32(_mm_slli_epi32(s0, 6), t);
}

// The fractions (low 32 bits of the positions) of four frames from pos on,
// each in a 64-bit lane, and what moves them on by four frames: the low bits
// of a sum depend only on the low bits of its terms.
struct FourFractions {
  __m256i now, step4, mask;
};
__attribute__((target("avx2"))) inline FourFractions StartFractions(uint64_t pos, uint64_t delta) {
  const uint32_t f = static_cast<uint32_t>(pos), d = static_cast<uint32_t>(delta);
  FourFractions r;
  r.now = _mm256_setr_epi64x(f, static_cast<uint32_t>(f + d), static_cast<uint32_t>(f + 2 * d),
                             static_cast<uint32_t>(f + 3 * d));
  r.step4 = _mm256_set1_epi64x(static_cast<uint32_t>(4 * d));
  r.mask = _mm256_set1_epi64x(0xFFFFFFFFll);
  return r;
}
__attribute__((target("avx2"))) inline void AdvanceFractions(FourFractions& f) {
  f.now = _mm256_and_si256(_mm256_add_epi64(f.now, f.step4), f.mask);
}

// LevelOf for four frames: i * level in 64 bits, the low 32 bits of v >> 6
// plus one for a negative v, then halved.
__attribute__((target("avx2"))) inline __m128i LevelOfFour(__m128i i, __m128i level) {
  const __m256i v = _mm256_mul_epi32(_mm256_cvtepi32_epi64(i), _mm256_cvtepi32_epi64(level));
  const __m256i negative = _mm256_cmpgt_epi64(_mm256_setzero_si256(), v);
  const __m256i u = _mm256_sub_epi64(_mm256_srli_epi64(v, 6), negative);
  const __m256i lowHalves = _mm256_setr_epi32(0, 2, 4, 6, 0, 0, 0, 0);
  return _mm_srai_epi32(_mm256_castsi256_si128(_mm256_permutevar8x32_epi32(u, lowHalves)), 1);
}

// The general loop (any levels, ramping or not) four frames at a time.
// Returns the frames done, a multiple of four.
__attribute__((target("avx2"))) uint32_t MixLevelsAvx2(const int16_t* data, uint64_t pos,
                                                       uint64_t delta, int32_t left,
                                                       int32_t leftIncrement, int32_t right,
                                                       int32_t rightIncrement, int32_t* out,
                                                       uint32_t m) {
  const __m128i steps = _mm_setr_epi32(0, 1, 2, 3);
  __m128i l =
      _mm_add_epi32(_mm_set1_epi32(left), _mm_mullo_epi32(steps, _mm_set1_epi32(leftIncrement)));
  __m128i r =
      _mm_add_epi32(_mm_set1_epi32(right), _mm_mullo_epi32(steps, _mm_set1_epi32(rightIncrement)));
  const __m128i l4 =
      _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(leftIncrement) * 4u));
  const __m128i r4 =
      _mm_set1_epi32(static_cast<int32_t>(static_cast<uint32_t>(rightIncrement) * 4u));
  FourFractions fractions = StartFractions(pos, delta);
  uint32_t f = 0;
  for (; f + 4 <= m; f += 4) {
    const __m128i i = InterpolateFour(data, pos, delta, fractions.now);
    AdvanceFractions(fractions);
    pos += 4 * delta;
    const __m128i il = LevelOfFour(i, l), ir = LevelOfFour(i, r);
    __m128i* o = reinterpret_cast<__m128i*>(out + 2 * f);
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), _mm_unpacklo_epi32(il, ir)));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), _mm_unpackhi_epi32(il, ir)));
    l = _mm_add_epi32(l, l4);
    r = _mm_add_epi32(r, r4);
  }
  return f;
}

// The whole-level loop of MixSteady four frames at a time, with the same
// integer results: one 32-bit load fetches both neighbours, the product of
// difference and half fraction is formed in 64 bits, and only the low 32 bits
// of its shift are kept, as the scalar code does. Returns the frames done (a
// multiple of four); `delta` is the step, negated for backward play.
__attribute__((target("avx2"))) uint32_t MixWholeLevelsAvx2(const int16_t* data, uint64_t pos,
                                                            uint64_t delta, int32_t l, int32_t r,
                                                            int32_t* out, uint32_t m) {
  const __m128i vl = _mm_set1_epi32(l), vr = _mm_set1_epi32(r);
  FourFractions fractions = StartFractions(pos, delta);
  uint32_t f = 0;
  for (; f + 4 <= m; f += 4) {
    const __m128i i = InterpolateFour(data, pos, delta, fractions.now);
    AdvanceFractions(fractions);
    pos += 4 * delta;
    const __m128i il = _mm_mullo_epi32(i, vl), ir = _mm_mullo_epi32(i, vr);
    __m128i* o = reinterpret_cast<__m128i*>(out + 2 * f);
    _mm_storeu_si128(o, _mm_add_epi32(_mm_loadu_si128(o), _mm_unpacklo_epi32(il, ir)));
    _mm_storeu_si128(o + 1, _mm_add_epi32(_mm_loadu_si128(o + 1), _mm_unpackhi_epi32(il, ir)));
  }
  return f;
}
#endif

// Mixes m frames of a voice whose levels are changing (a ramp), or whose
// levels are not whole multiples of 128.
template <bool kBackward>
void MixRamp(Voice& v, int32_t* out, uint32_t m) {
  const int16_t* data = v.sample->data;
  const uint64_t step = v.step;
  uint64_t pos = v.position;
  int32_t left = v.leftCurrent, right = v.rightCurrent;
  uint32_t f = 0;
#if VZ_MIX_AVX2
  if (HaveAvx2()) {
    const uint64_t delta = kBackward ? 0 - step : step;
    f = MixLevelsAvx2(data, pos, delta, left, v.leftIncrement, right, v.rightIncrement, out, m);
    pos += delta * f;
    left = static_cast<int32_t>(static_cast<uint32_t>(left) +
                                static_cast<uint32_t>(v.leftIncrement) * f);
    right = static_cast<int32_t>(static_cast<uint32_t>(right) +
                                 static_cast<uint32_t>(v.rightIncrement) * f);
  }
#endif
  for (; f < m; ++f) {
    const int64_t i = Interpolate(data, pos);
    AddTo(out[2 * f], LevelOf(left, i));
    AddTo(out[2 * f + 1], LevelOf(right, i));
    left = Add32(left, v.leftIncrement);
    right = Add32(right, v.rightIncrement);
    pos = kBackward ? pos - step : pos + step;
  }
  v.position = pos;
  v.leftCurrent = left;
  v.rightCurrent = right;
}

// Mixes m frames at steady levels. A level that is a whole multiple of 128
// (the usual case: ramps move in steps of target differences) makes the
// rounding of LevelOf exact, so the product reduces to i * (level >> 7).
template <bool kBackward>
void MixSteady(Voice& v, int32_t* out, uint32_t m) {
  const uint64_t step = v.step;
  const int32_t left = v.leftCurrent, right = v.rightCurrent;
  if (left == 0 && right == 0) {
    // Silent (a faded-out voice whose loop goes on): only the position moves.
    v.position = kBackward ? v.position - step * m : v.position + step * m;
    return;
  }
  const int16_t* data = v.sample->data;
  uint64_t pos = v.position;
  const int32_t l = left >> 7, r = right >> 7;
  // Bounded so that i * level cannot overflow (|i| < 2^23).
  if ((left & 127) == 0 && (right & 127) == 0 && l >= -127 && l <= 127 && r >= -127 && r <= 127) {
    uint32_t f = 0;
#if VZ_MIX_AVX2
    if (HaveAvx2()) {
      const uint64_t delta = kBackward ? 0 - step : step;
      f = MixWholeLevelsAvx2(data, pos, delta, l, r, out, m);
      pos += delta * f;
    }
#endif
    for (; f < m; ++f) {
      const int32_t i = static_cast<int32_t>(Interpolate(data, pos));
      AddTo(out[2 * f], i * l);
      AddTo(out[2 * f + 1], i * r);
      pos = kBackward ? pos - step : pos + step;
    }
    v.position = pos;
  } else {
    MixRamp<kBackward>(v, out, m);  // the increments are 0 outside a ramp
  }
}

// Reflects a ping-pong position back into the loop. Crossing the loop twice
// (2L) brings the voice back to the same place moving the same way, so large
// overshoots are reduced first; the result equals reflecting one crossing at
// a time.
void ReflectPingPong(Voice& v) {
  const Sample& s = *v.sample;
  const int64_t start = static_cast<int64_t>(static_cast<uint64_t>(s.loopStart) << 32);
  const int64_t end = static_cast<int64_t>(static_cast<uint64_t>(s.loopStart + s.loopLength) << 32);
  const int64_t period = 2 * (end - start);
  int64_t p = static_cast<int64_t>(v.position);
  if (v.direction == 0 && p > end + period) p = end + ((p - end - 1) % period) + 1;
  if (v.direction != 0 && p < start - period) p = start - ((start - p - 1) % period) - 1;
  // Landing exactly on the loop end while moving forward would send the voice
  // past the loop (the distance is then measured to the sample's end), so
  // that case turns back as well.
  bool first = true;
  while (first || p < start || p > end || (p == end && v.direction == 0)) {
    first = false;
    if (v.direction == 0) {
      p = 2 * end - p;
      v.direction = 1;
    } else {
      p = 2 * start - p;
      v.direction = 0;
    }
  }
  v.position = static_cast<uint64_t>(p);
}

void MixVoice(Voice& v, int32_t* out, uint32_t frames) {
  uint32_t r = frames;
  while (r > 0 && v.sample) {
    const Sample& s = *v.sample;
    const int64_t pos = static_cast<int64_t>(v.position);
    int64_t d;
    if (v.direction == 0) {
      const uint32_t loopEnd = s.loopStart + s.loopLength;
      const uint32_t whole = static_cast<uint32_t>(v.position >> 32);
      const uint64_t limit = whole < loopEnd ? loopEnd : s.length;
      d = static_cast<int64_t>(limit << 32) - pos;
    } else {
      d = pos - static_cast<int64_t>(static_cast<uint64_t>(s.loopStart) << 32);
    }
    if (d < 0) return;
    if (v.step < 32) v.step = kStepOf40Hz;
    const uint64_t k = (static_cast<uint64_t>(d) + v.step - 1) / v.step;
    bool endReached = true;
    if (k != 0) {
      uint64_t m = std::min<uint64_t>(k, r);
      endReached = k <= r;
      const uint64_t untilEvent = m;
      const uint32_t key =
          (static_cast<uint32_t>(v.leftTarget) << 16) | static_cast<uint32_t>(v.rightTarget);
      if (v.rampCounter == 0 || key != v.targetKey) {
        v.targetKey = key;
        v.rightIncrement = Sub32(Mul32(v.rightTarget, 128), v.rightCurrent) >> 7;
        v.leftIncrement = Sub32(Mul32(v.leftTarget, 128), v.leftCurrent) >> 7;
        v.rampCounter = (v.rightIncrement != 0 || v.leftIncrement != 0) ? 128 : 0;
      }
      if (v.rampCounter != 0) m = std::min<uint64_t>(m, v.rampCounter);
      const uint32_t run = static_cast<uint32_t>(m);
      int32_t* at = out + 2 * (frames - r);
      if (v.rampCounter != 0 && v.direction == 0)
        MixRamp<false>(v, at, run);
      else if (v.rampCounter != 0)
        MixRamp<true>(v, at, run);
      else if (v.direction == 0)
        MixSteady<false>(v, at, run);
      else
        MixSteady<true>(v, at, run);
      r -= run;
      if (v.rampCounter != 0) {
        v.rampCounter = static_cast<uint16_t>(v.rampCounter - run);
        if (v.rampCounter == 0) {
          v.leftIncrement = 0;
          v.rightIncrement = 0;
          if (m < untilEvent) continue;
        }
      }
    }
    if (!endReached) return;
    switch (s.loopType) {
      case kLoopForward: {
        const uint64_t loopEnd = s.loopStart + s.loopLength;
        const uint64_t whole = v.position >> 32;
        const uint64_t fraction = v.position & 0xFFFFFFFFu;
        const uint64_t next =
            whole > loopEnd ? s.loopStart + (whole - loopEnd) % s.loopLength : whole - s.loopLength;
        v.position = (static_cast<uint64_t>(static_cast<uint32_t>(next)) << 32) | fraction;
        break;
      }
      case kLoopPingPong:
        ReflectPingPong(v);
        break;
      default:
        v.sample = nullptr;
        v.position = 0;
        break;
    }
  }
}

}  // namespace

void SetVectorMixing(bool on) {
  gVectorMixing = on;
}

void UpdateVoice(Engine::State& s, ChannelState& c, const Instrument* inst, const Sample* sample) {
  AutoVibrato(c, inst);

  if (c.flags & kFlagTrigger) {
    Voice* voice = c.voice;
    if (voice->sample) {
      const ptrdiff_t index = voice - s.voices;
      Voice* other = &s.voices[index ^ 1];
      other->totalVolume = voice->totalVolume;
      other->panning = voice->panning;
      other->startOffset = voice->startOffset;
      other->rightTarget = voice->rightTarget;
      other->leftTarget = voice->leftTarget;
      other->position = voice->position;
      other->step = voice->step;
      other->targetKey = voice->targetKey;
      other->rightIncrement = voice->rightIncrement;
      other->leftIncrement = voice->leftIncrement;
      voice->totalVolume = 0;
      voice->rightTarget = 0;
      voice->leftTarget = 0;
      c.voice = voice = other;
    }
    voice->sample = sample;
    voice->position = static_cast<uint64_t>(voice->startOffset) << 32;
    voice->startOffset = 0;
    voice->rightCurrent = 0;
    voice->leftCurrent = 0;
    voice->rampCounter = 0;
    voice->direction = 0;
  }

  Voice& v = *c.voice;
  if (c.flags & kFlagVolume) {
    int32_t t = Mul32(Mul32(Add32(c.volume, c.volumeOffset), 255), s.globalVolume);
    t = std::clamp(t, 0, kMaxLevel);
    const int64_t product =
        static_cast<int64_t>(t) * c.volumeEnvelope.output * static_cast<int64_t>(c.fadeout);
    v.totalVolume = static_cast<uint32_t>(product >> 35);
    v.rightTarget = static_cast<int32_t>(v.totalVolume * v.panning / 255u);
    v.leftTarget = static_cast<int32_t>(v.totalVolume * (255u - v.panning) / 255u);
  }
  if (c.flags & kFlagPanning) {
    const int32_t fromCentre = Sub32(c.panning, 128);
    const uint32_t distance =
        fromCentre < 0 ? 0u - static_cast<uint32_t>(fromCentre) : static_cast<uint32_t>(fromCentre);
    const int32_t room = static_cast<int32_t>(128u - distance) >> 5;
    const int32_t p =
        std::clamp(Add32(c.panning, Mul32(Sub32(c.panningEnvelope.output, 32), room)), 0, 255);
    v.panning = static_cast<uint32_t>(p);
    v.rightTarget = static_cast<int32_t>(v.totalVolume * v.panning / 255u);
    v.leftTarget = static_cast<int32_t>(v.totalVolume * (255u - v.panning) / 255u);
  }
  if (c.flags & kFlagFrequency) v.step = PeriodToStep(s.linear(), c.period, c.periodOffset);
}

void MixFrames(Engine::State& s, int32_t* mix, uint32_t frames) {
  const int32_t voiceCount = 2 * s.channelCount;
  for (int32_t i = 0; i < voiceCount; ++i)
    if (s.voices[i].sample) MixVoice(s.voices[i], mix, frames);
}

namespace {

// Branch-free so that the compiler turns it into vector code.
inline void ConvertValues(const int32_t* mix, int16_t* out) {
  for (int i = 0; i < Engine::kBlockValues; ++i) {
    const int32_t v = mix[i];
    const uint32_t sign = static_cast<uint32_t>(v >> 31);
    const uint32_t magnitude = (static_cast<uint32_t>(v) ^ sign) - sign;
    // Rounds half up (a remainder of 8160 or more adds one); the sum cannot
    // wrap since the magnitude is at most 2^31.
    uint32_t q = (magnitude + 8160u) / 16320u;
    q = q > 32767u ? 32767u : q;
    out[i] = static_cast<int16_t>((q ^ sign) - sign);
  }
}

#if VZ_MIX_AVX2
__attribute__((target("avx2"))) void ConvertValuesAvx2(const int32_t* mix, int16_t* out) {
  ConvertValues(mix, out);
}
#endif

}  // namespace

void ConvertBlock(const int32_t* mix, int16_t* out) {
#if VZ_MIX_AVX2
  if (HaveAvx2()) {
    ConvertValuesAvx2(mix, out);
    return;
  }
#endif
  ConvertValues(mix, out);
}

}  // namespace vz::player
