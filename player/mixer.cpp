// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Voices, resampling and the 16-bit conversion. Each voice is mixed in runs
// that end at the next event (loop or sample end, ramp end, end of the frames
// asked for), so the inner loops test nothing per frame. The loops of each
// instruction set (mix_kernels.h) do most of a run; the scalar loops here do
// what is left, or all of it on the scalar path.

#include "player/mixer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "player/envelope.h"
#include "player/mix_kernels.h"
#include "player/period.h"
#include "player/wrap32.h"

namespace vz::player {
namespace {

constexpr uint64_t kStepOf40Hz = 3579136;
constexpr int32_t kLowestHeldLinearPeriod = 13 * 768;  // TrackerRules::lowest_linear_periods_hold
constexpr int32_t kMaxLevel = 64 * 64 * 255;

// The side levels of a voice from its total volume and panning: the level moves
// linearly from side to side, so a centred voice is 6 dB down on each side. The
// tracker-compatible mode keeps this law too: the reference player renders XM
// songs with it (measured: a centred voice 6.0 dB below a hard-panned one, a voice
// at 0x40 2.5 dB and 12 dB down), and an equal-power law made their stereo balance
// differ from it.
// sqrt(p / 256) in 1/65536 for each panning p, and 1 for 256.
const std::array<uint32_t, 257>& SquareRootShares() {
  static const std::array<uint32_t, 257> shares = [] {
    std::array<uint32_t, 257> t{};
    for (uint32_t p = 0; p <= 256; ++p)
      t[p] = static_cast<uint32_t>(std::lround(std::sqrt(p / 256.0) * 65536.0));
    return t;
  }();
  return shares;
}

void SetSideTargets(Voice& v, const TrackerRules& rules) {
  if (rules.square_root_panning) {
    // Shares of 256 - p and p, as the reference takes them.
    const std::array<uint32_t, 257>& share = SquareRootShares();
    const uint64_t total = v.total_volume;
    v.right_target = static_cast<int32_t>((total * share[v.panning] + 32768u) >> 16);
    v.left_target = static_cast<int32_t>((total * share[256u - v.panning] + 32768u) >> 16);
    return;
  }
  // Fine volumes are rounded to the nearest step; the engine's truncate.
  const uint32_t half = rules.fine_volume ? 127u : 0u;
  if (rules.linear_panning_in_256ths) {
    v.right_target = static_cast<int32_t>((v.total_volume * v.panning + 128u) >> 8);
    v.left_target = static_cast<int32_t>((v.total_volume * (256u - v.panning) + 128u) >> 8);
    return;
  }
  v.right_target = static_cast<int32_t>((v.total_volume * v.panning + half) / 255u);
  v.left_target = static_cast<int32_t>((v.total_volume * (255u - v.panning) + half) / 255u);
}

// A level as the ramps count it, in 1/128 of a whole volume step.
int32_t LevelOfTarget(int32_t target, bool fine) {
  return fine ? target : Mul32(target, 128);
}

inline void AddTo(int32_t& slot, int32_t v) {
  slot = static_cast<int32_t>(static_cast<uint32_t>(slot) + static_cast<uint32_t>(v));
}

// The scalar path has no loops of its own: the ones below do every frame.
uint32_t NoRampLoop(VoiceRun, const LevelRamp&) {
  return 0;
}
uint32_t NoWholeLevelsLoop(VoiceRun, int32_t, int32_t) {
  return 0;
}
uint32_t NoPiecesLoop(VoiceRun, const RampPieces&) {
  return 0;
}
}  // namespace

const MixKernels kScalarKernels = {NoRampLoop, NoWholeLevelsLoop, NoWholeLevelsLoop,
                                   NoRampLoop, NoPiecesLoop,      ConvertValues};

namespace {

// The 32.32 distance from one frame to the next: the step, negated (wrapping)
// for backward play.
uint64_t DeltaOf(const Voice& v) {
  return v.direction == 0 ? v.step : 0 - v.step;
}

// Whether levels from `from` on, moving by `increment`, stay within the fine
// range (the tracker mode's) for `frames` frames: they multiply in 32 bits.
bool FineThroughout(int32_t from, int32_t increment, uint32_t frames) {
  const int64_t last = from + static_cast<int64_t>(increment) * (frames - 1);
  return from >= 0 && from <= 16383 && last >= 0 && last <= 16383;
}
bool FineThroughout(const LevelRamp& levels, uint32_t frames) {
  return FineThroughout(levels.left, levels.left_increment, frames) &&
         FineThroughout(levels.right, levels.right_increment, frames);
}

// Mixes a run of a voice whose levels are changing (a ramp), or whose levels
// are not whole multiples of 128.
template <Interpolation kInterpolation>
void MixRamp(const MixKernels& kernels, Voice& v, const VoiceRun& run) {
  const int32_t left_increment = v.left_increment, right_increment = v.right_increment;
  const LevelRamp levels{v.left_current, left_increment, v.right_current, right_increment};
  // Without out (a skip) the loops below do no frames either.
  uint32_t f = !run.out                             ? run.frames
               : FineThroughout(levels, run.frames) ? kernels.mix_fine_ramp(run, levels)
                                                    : kernels.mix_ramp(run, levels);
  uint64_t pos = run.After(run.position, f);
  int32_t left = Add32(v.left_current, Mul32(left_increment, static_cast<int32_t>(f)));
  int32_t right = Add32(v.right_current, Mul32(right_increment, static_cast<int32_t>(f)));
  for (; f < run.frames; ++f) {
    const int64_t i = InterpolateAs<kInterpolation>(run.data, pos);
    AddTo(run.out[2 * f], LevelOf(left, i));
    AddTo(run.out[2 * f + 1], LevelOf(right, i));
    left = Add32(left, left_increment);
    right = Add32(right, right_increment);
    pos = run.InLoop(pos + run.delta);
  }
  v.position = pos;
  v.left_current = left;
  v.right_current = right;
}

// Mixes a run at steady levels. A level that is a whole multiple of 128 (the
// usual case: ramps move in steps of target differences) makes the rounding of
// LevelOf exact, so the product reduces to i * (level >> 7).
template <Interpolation kInterpolation>
void MixSteady(const MixKernels& kernels, Voice& v, const VoiceRun& run) {
  const int32_t left = v.left_current, right = v.right_current;
  const int32_t l = left >> 7, r = right >> 7;
  const bool fine_levels =
      ((left | right) & 127) != 0 && left >= 0 && left <= 16383 && right >= 0 && right <= 16383;
  // Bounded so that i * level cannot overflow (|i| < 2^23).
  const bool whole_levels =
      (left & 127) == 0 && (right & 127) == 0 && l >= -127 && l <= 127 && r >= -127 && r <= 127;
  if (!fine_levels && !whole_levels) {
    MixRamp<kInterpolation>(kernels, v, run);  // the increments are 0 outside a ramp
    return;
  }
  if ((left == 0 && right == 0) || !run.out) {
    // Silent (a faded-out voice whose loop goes on), or skipped: only the
    // position moves.
    v.position = run.After(run.position, run.frames);
    return;
  }
  if (fine_levels) {
    // Fine volumes: two products of 32 bits instead of one of 64.
    uint32_t f = kernels.mix_fine_levels(run, left, right);
    uint64_t pos = run.After(run.position, f);
    for (; f < run.frames; ++f) {
      const int32_t i = static_cast<int32_t>(InterpolateAs<kInterpolation>(run.data, pos));
      AddTo(run.out[2 * f], FineLevelOf(left, i));
      AddTo(run.out[2 * f + 1], FineLevelOf(right, i));
      pos = run.InLoop(pos + run.delta);
    }
    v.position = pos;
    return;
  }
  uint32_t f = kernels.mix_whole_levels(run, l, r);
  uint64_t pos = run.After(run.position, f);
  for (; f < run.frames; ++f) {
    const int32_t i = static_cast<int32_t>(InterpolateAs<kInterpolation>(run.data, pos));
    AddTo(run.out[2 * f], i * l);
    AddTo(run.out[2 * f + 1], i * r);
    pos = run.InLoop(pos + run.delta);
  }
  v.position = pos;
}

// Reflects a ping-pong position back into the loop. Crossing the loop twice
// (2L) brings the voice back to the same place moving the same way, so large
// overshoots are reduced first; the result equals reflecting one crossing at
// a time.
void ReflectPingPong(Voice& v) {
  const Sample& s = *v.sample;
  const int64_t start = static_cast<int64_t>(static_cast<uint64_t>(s.loop_start) << 32);
  const int64_t end =
      static_cast<int64_t>(static_cast<uint64_t>(s.loop_start + s.loop_length) << 32);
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

// A long ramp moves by less than a level unit a frame, which whole
// increments cannot; it is run in pieces (kRampPiece), each landing on the
// exact level of a straight line from the start to the target, with the rest
// of the change made where a piece begins.

int32_t LongRampLevel(int32_t from, int32_t to, uint32_t left, uint32_t length) {
  const int64_t product = static_cast<int64_t>(to - from) * left;
  // Divided in 32 bits where it fits (always, at the levels voices have): a
  // 64-bit division takes several times as long on many processors.
  if (product >= INT32_MIN && product <= INT32_MAX)
    return to - static_cast<int32_t>(product) / static_cast<int32_t>(length);
  return static_cast<int32_t>(to - product / length);
}

// Frames to the end of the ramp's current piece (the short ramp is one piece).
uint32_t RampPieceFrames(const Voice& v) {
  if (v.ramp_length == 0) return v.ramp_counter;
  const uint32_t rest = v.ramp_counter % kRampPiece;
  return rest != 0 ? rest : kRampPiece;
}

// Where a long ramp's straight line is with `left` frames of it to go.
struct RampLine {
  int32_t left;
  int32_t right;
};
RampLine LongRampAt(const Voice& v, bool fine, uint32_t left) {
  return {
      LongRampLevel(v.ramp_from_left, LevelOfTarget(v.left_target, fine), left, v.ramp_length),
      LongRampLevel(v.ramp_from_right, LevelOfTarget(v.right_target, fine), left, v.ramp_length)};
}

// Puts the levels on `now` and aims the increments at `after`, `piece` frames on.
void AimLongRampPiece(Voice& v, RampLine now, RampLine after, uint32_t piece) {
  v.right_current = now.right;
  v.left_current = now.left;
  // Every piece but a ramp's first is whole: a constant divisor is a few shifts.
  const int32_t frames = static_cast<int32_t>(piece);
  auto per_frame = [frames](int32_t change) {
    return frames == static_cast<int32_t>(kRampPiece) ? change / static_cast<int32_t>(kRampPiece)
                                                      : change / frames;
  };
  v.right_increment = per_frame(after.right - now.right);
  v.left_increment = per_frame(after.left - now.left);
}

// Puts the levels where the straight line is now and aims the increments at
// where it is at the end of the next piece.
void SetLongRampPiece(Voice& v, bool fine) {
  const uint32_t piece = RampPieceFrames(v);
  AimLongRampPiece(v, LongRampAt(v, fine, v.ramp_counter),
                   LongRampAt(v, fine, v.ramp_counter - piece), piece);
}

// Counts `frames` mixed frames of a long ramp's current piece (at most to the
// piece's end) off the ramp, going into the next piece if the piece ends.
void CountRampFrames(Voice& v, uint32_t frames, bool fine) {
  v.ramp_counter = static_cast<uint16_t>(v.ramp_counter - frames);
  if (v.ramp_counter != 0 && v.ramp_counter % kRampPiece == 0) SetLongRampPiece(v, fine);
}

// Mixes a run of a voice on a long ramp at fine levels through all its pieces
// at once: the pieces' levels are worked out first, as the voice passes them,
// and the instruction set's loop goes from one to the next (a call per piece
// costs more than a piece's frames at these sizes). False, with nothing done,
// where a level would leave the fine range.
// Kept out of line: its leftover loop does every frame on the scalar path, and
// inlined into MixVoice it lost a register to the run's bookkeeping (2% more
// instructions on that path).
template <Interpolation kInterpolation>
[[gnu::noinline]] bool MixFinePieces(const MixKernels& kernels, Voice& v, const VoiceRun& run) {
  // Every later piece's levels lie between where the ramp started and its
  // target.
  auto fine = [](int32_t level) { return level >= 0 && level <= 16383; };
  const uint32_t first_frames = std::min(run.frames, RampPieceFrames(v));
  const LevelRamp first{v.left_current, v.left_increment, v.right_current, v.right_increment};
  if (!FineThroughout(first, first_frames) || !fine(v.ramp_from_left) || !fine(v.ramp_from_right) ||
      !fine(v.left_target) || !fine(v.right_target))
    return false;
  // A run ends at its ramp's end, and ramps are at most 2048 frames long.
  LevelRamp pieces[2048 / kRampPiece + 1];
  uint32_t count = 0;
  // Where one piece ends the next begins: the line's level there is worked out once.
  RampLine next{};
  uint32_t next_at = UINT32_MAX;
  for (uint32_t left = run.frames, frames = first_frames; left > 0;
       frames = std::min(left, RampPieceFrames(v))) {
    const LevelRamp& levels =
        pieces[count++] = {v.left_current, v.left_increment, v.right_current, v.right_increment};
    // As mixing the frames moves the levels.
    v.left_current = Add32(levels.left, Mul32(levels.left_increment, static_cast<int32_t>(frames)));
    v.right_current =
        Add32(levels.right, Mul32(levels.right_increment, static_cast<int32_t>(frames)));
    // As CountRampFrames counts them.
    v.ramp_counter = static_cast<uint16_t>(v.ramp_counter - frames);
    if (v.ramp_counter != 0 && v.ramp_counter % kRampPiece == 0) {
      const RampLine now = v.ramp_counter == next_at ? next : LongRampAt(v, true, v.ramp_counter);
      next_at = v.ramp_counter - kRampPiece;
      next = LongRampAt(v, true, next_at);
      AimLongRampPiece(v, now, next, kRampPiece);
    }
    left -= frames;
  }
  uint32_t f = kernels.mix_fine_ramp_pieces(run, RampPieces{pieces, first_frames});
  uint64_t pos = run.After(run.position, f);
  // What the loop left (a few frames, or all on the scalar path), piece by piece.
  for (uint32_t piece = 0, start = 0, end = first_frames; f < run.frames; ++f) {
    while (f >= end) {
      ++piece;
      start = end;
      end += kRampPiece;
    }
    const LevelRamp& p = pieces[piece];
    const int32_t k = static_cast<int32_t>(f - start);
    const int64_t i = InterpolateAs<kInterpolation>(run.data, pos);
    AddTo(run.out[2 * f], LevelOf(Add32(p.left, Mul32(p.left_increment, k)), i));
    AddTo(run.out[2 * f + 1], LevelOf(Add32(p.right, Mul32(p.right_increment, k)), i));
    pos = run.InLoop(pos + run.delta);
  }
  v.position = pos;
  return true;
}

// Mixes a run of a voice on a long ramp, piece by piece, counting the ramp
// down (the run ends at the ramp's end at the latest). Without out (a skip)
// the pieces are gone over at once, and the levels put where they would have
// left them.
template <Interpolation kInterpolation>
void MixLongRamp(const MixKernels& kernels, Voice& v, VoiceRun run, bool fine) {
  if (!run.out) {
    const uint16_t counter_before = v.ramp_counter;
    MixRamp<kInterpolation>(kernels, v, run);
    v.ramp_counter = static_cast<uint16_t>(v.ramp_counter - run.frames);
    const uint32_t piece_start = (v.ramp_counter + kRampPiece - 1u) / kRampPiece * kRampPiece;
    if (v.ramp_counter != 0 && piece_start < counter_before) {
      // The start of the piece it stopped in, moved on by the frames since.
      const uint16_t counter = v.ramp_counter;
      v.ramp_counter = static_cast<uint16_t>(piece_start);
      SetLongRampPiece(v, fine);
      const int32_t since = static_cast<int32_t>(piece_start - counter);
      v.left_current = Add32(v.left_current, Mul32(v.left_increment, since));
      v.right_current = Add32(v.right_current, Mul32(v.right_increment, since));
      v.ramp_counter = counter;
    }
    return;
  }
  if (fine && MixFinePieces<kInterpolation>(kernels, v, run)) return;
  for (uint32_t left = run.frames; left > 0;) {
    run.frames = std::min(left, RampPieceFrames(v));
    MixRamp<kInterpolation>(kernels, v, run);
    run.out += 2 * run.frames;
    run.position = v.position;
    left -= run.frames;
    CountRampFrames(v, run.frames, fine);
  }
}

// The pieces of MixVoice below are forced inline for the reason MixVoice is:
// each runs once a run, and a call per run and voice shows in the profile.

// The 32.32 distance to the next loop point or sample end in the direction of
// play; negative for a voice already past it.
[[gnu::always_inline]] inline int64_t DistanceToLoopPoint(const Voice& v) {
  const Sample& s = *v.sample;
  const int64_t pos = static_cast<int64_t>(v.position);
  if (v.direction != 0)
    return pos - static_cast<int64_t>(static_cast<uint64_t>(s.loop_start) << 32);
  const uint32_t loop_end = s.loop_start + s.loop_length;
  const uint64_t limit = static_cast<uint32_t>(v.position >> 32) < loop_end ? loop_end : s.length;
  return static_cast<int64_t>(limit << 32) - pos;
}

// Frames until the voice reaches the loop point or sample end `distance` away
// (rounded up) where that is at most `within`, else some number above `within`;
// or UINT64_MAX where the run crosses the loop itself. A
// forward loop of four steps or more is crossed inside the runs: a short loop
// would otherwise end a run at each pass.
[[gnu::always_inline]] inline uint64_t FramesToLoopPoint(const Voice& v, int64_t distance,
                                                         uint32_t within, VoiceRun& run) {
  const Sample& s = *v.sample;
  const uint32_t loop_end = s.loop_start + s.loop_length;
  const uint64_t loop_length = static_cast<uint64_t>(s.loop_length) << 32;
  const bool cross_loop = s.loop_type == kLoopForward && v.direction == 0 &&
                          static_cast<uint32_t>(v.position >> 32) < loop_end &&
                          v.step <= loop_length / 4;
  if (!cross_loop) {
    // Most points lie beyond the frames at hand, and a 64-bit division takes
    // longer than the rest of a run's set-up: those only say so.
    uint64_t reach = 0;
    if (!__builtin_mul_overflow(static_cast<uint64_t>(within), v.step, &reach) &&
        static_cast<uint64_t>(distance) > reach)
      return static_cast<uint64_t>(within) + 1;
    return (static_cast<uint64_t>(distance) + v.step - 1) / v.step;
  }
  run.loop_end = static_cast<uint64_t>(loop_end) << 32;
  run.loop_length = loop_length;
  return UINT64_MAX;
}

// Sets a ramp going from the current levels to the targets, when the targets
// have changed since the last one was set or no ramp is running.
// rampUp and rampDown: the short ramp's frames, 0 for the engine's 128 either way.
[[gnu::always_inline]] inline void StartRampToTargets(Voice& v, bool fine, int32_t ramp_up,
                                                      int32_t ramp_down) {
  const uint32_t key =
      (static_cast<uint32_t>(v.left_target) << 16) | static_cast<uint32_t>(v.right_target);
  if (v.ramp_counter != 0 && key == v.target_key) return;
  v.target_key = key;
  const int32_t right = LevelOfTarget(v.right_target, fine);
  const int32_t left = LevelOfTarget(v.left_target, fine);
  const bool sounding = (right | left) != 0 && (v.right_current | v.left_current) != 0;
  v.ramp_length = v.long_ramp != 0 && sounding ? v.long_ramp : 0;
  v.right_increment = Sub32(right, v.right_current) >> 7;
  v.left_increment = Sub32(left, v.left_current) >> 7;
  // The reference's ramps (TrackerRules::quick_ramps, ramps_of5ms) are
  // set apart up and down; the engine takes 128 either way. A change that
  // raises either side, as a panning move does, takes the ramp up.
  int32_t ramp_frames = 128;
  if (ramp_up != 0) {
    ramp_frames = right > v.right_current || left > v.left_current ? ramp_up : ramp_down;
    v.right_increment = Sub32(right, v.right_current) / ramp_frames;
    v.left_increment = Sub32(left, v.left_current) / ramp_frames;
  }
  // Fine levels ramp even by less than a step and land on the target.
  const bool moves = fine ? (right != v.right_current || left != v.left_current)
                          : (v.right_increment != 0 || v.left_increment != 0);
  v.ramp_counter = moves ? static_cast<uint16_t>(ramp_frames) : 0;
  if (v.ramp_length != 0 && moves) {
    v.ramp_from_right = v.right_current;
    v.ramp_from_left = v.left_current;
    v.ramp_counter = v.ramp_length;
    SetLongRampPiece(v, fine);
  }
}

// A ramp that has run out leaves the levels still; fine and long ramps put
// them on the targets exactly, where whole increments may fall short.
[[gnu::always_inline]] inline void EndRamp(Voice& v, bool fine) {
  v.left_increment = 0;
  v.right_increment = 0;
  if (fine || v.ramp_length != 0) {
    v.left_current = LevelOfTarget(v.left_target, fine);
    v.right_current = LevelOfTarget(v.right_target, fine);
  }
  v.ramp_length = 0;
}

// Mixes up to `count` frames of the run, with the loops the voice's levels
// call for (a long ramp, a short one, or steady levels); a short ramp's run
// stops where the ramp ends. run.frames is left at the frames mixed. True
// when a ramp ended within them.
template <Interpolation kInterpolation>
[[gnu::always_inline]] inline bool MixRun(const MixKernels& kernels, Voice& v, VoiceRun& run,
                                          uint64_t count, bool fine) {
  // A long ramp's pieces are done within the run, up to the ramp's end.
  const bool long_ramp = v.ramp_length != 0 && v.ramp_counter != 0;
  const uint16_t counter_before = v.ramp_counter;
  if (v.ramp_counter != 0)
    count = std::min<uint64_t>(count, long_ramp ? v.ramp_counter : RampPieceFrames(v));
  run.frames = static_cast<uint32_t>(count);
  if (long_ramp) {
    MixLongRamp<kInterpolation>(kernels, v, run, fine);
  } else if (v.ramp_counter != 0) {
    MixRamp<kInterpolation>(kernels, v, run);
    v.ramp_counter = static_cast<uint16_t>(v.ramp_counter - run.frames);
  } else {
    MixSteady<kInterpolation>(kernels, v, run);
  }
  if (counter_before == 0 || v.ramp_counter != 0) return false;
  EndRamp(v, fine);
  return true;
}

// One frame's step of a tail towards 0: a 256th of it, rounded away from 0 so
// that it gets there.
inline int32_t TailStep(int32_t t) {
  return t > 0 ? static_cast<int32_t>((static_cast<int64_t>(t) + 255) >> 8) : t >> 8;
}

// Runs a tail (left and right) through `frames` frames, adding it to out where
// there is one: a skip moves it on the same way.
void RunTail(int32_t (&tail)[2], int32_t* out, uint32_t frames) {
  for (uint32_t f = 0; f < frames && (tail[0] | tail[1]) != 0; ++f) {
    tail[0] -= TailStep(tail[0]);
    tail[1] -= TailStep(tail[1]);
    if (!out) continue;
    AddTo(out[2 * f], tail[0]);
    AddTo(out[2 * f + 1], tail[1]);
  }
}

// A voice at its sample's end leaves its last frame's value as a tail: the
// frames after it in this mix get it at once, the tail carries the rest.
template <Interpolation kInterpolation>
void LeaveTail(const Voice& v, int32_t (&tail)[2], int32_t* out, uint32_t frames) {
  const Sample& s = *v.sample;
  if (s.looped() || v.position < v.step) return;
  const int64_t i = InterpolateAs<kInterpolation>(s.data, v.position - v.step);
  int32_t left_behind[2] = {LevelOf(v.left_current, i), LevelOf(v.right_current, i)};
  RunTail(left_behind, out, frames);
  // Held well inside 32 bits however many voices end together.
  constexpr int64_t kLimit = int64_t{1} << 30;
  for (int side = 0; side < 2; ++side)
    tail[side] = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{tail[side]} + left_behind[side], -kLimit, kLimit));
}

// What a voice does on reaching its loop's end or its sample's: a forward
// loop goes back into the loop, a ping-pong loop turns, and anything else
// ends the voice. Left to the compiler, unlike the other pieces: it runs once
// a loop pass, and forced inline it took registers the runs' loops use.
void PassLoopPoint(Voice& v) {
  const Sample& s = *v.sample;
  switch (s.loop_type) {
    case kLoopForward: {
      const uint64_t end = s.loop_start + s.loop_length;
      const uint64_t reached = v.position >> 32;
      const uint64_t fraction = v.position & 0xFFFFFFFFu;
      const uint64_t next =
          reached > end ? s.loop_start + (reached - end) % s.loop_length : reached - s.loop_length;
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

// Mixes `frames` frames of a voice in runs that end at its next event: a loop
// point or the sample's end, or the end of a ramp (whose next run may set
// another going). Without out, the voice only moves on as mixing would move
// it. Inlined into the loop over the voices, as the one caller of each kind: a
// call per voice and block shows in the profile.
// With a tail (TrackerRules::sample_end_tails), a sample's end leaves one;
// with `held` (TrackerRules::lowest_linear_periods_hold), a step of 0 holds
// the voice where it is, sounding its value there.
template <Interpolation kInterpolation>
[[gnu::always_inline]] inline void MixVoice(const MixKernels& kernels, Voice& v, int32_t* out,
                                            uint32_t frames, bool fine, int32_t ramp_up,
                                            int32_t ramp_down, int32_t (*tail)[2], bool held) {
  uint32_t frames_left = frames;
  while (frames_left > 0 && v.sample) {
    const int64_t distance = DistanceToLoopPoint(v);
    if (distance < 0) return;
    if (v.step < 32) v.step = held ? 0 : kStepOf40Hz;
    VoiceRun run{v.sample->data, v.position, DeltaOf(v),
                 out ? out + 2 * (frames - frames_left) : nullptr, 0};
    // A held voice reaches no loop point, unless it stands on one.
    const uint64_t frames_to_end = v.step != 0    ? FramesToLoopPoint(v, distance, frames_left, run)
                                   : distance > 0 ? UINT64_MAX
                                                  : 0;
    const bool end_reached = frames_to_end <= frames_left;
    if (frames_to_end != 0) {
      const uint64_t until_event = std::min<uint64_t>(frames_to_end, frames_left);
      StartRampToTargets(v, fine, ramp_up, ramp_down);
      const bool ramp_ended = MixRun<kInterpolation>(kernels, v, run, until_event, fine);
      frames_left -= run.frames;
      if (ramp_ended && run.frames < until_event) continue;
    }
    if (!end_reached) return;
    if (tail)
      LeaveTail<kInterpolation>(v, *tail, out ? out + 2 * (frames - frames_left) : nullptr,
                                frames_left);
    PassLoopPoint(v);
  }
}

}  // namespace

void UpdateVoiceVolume(const Engine::State& s, ChannelState& c) {
  Voice& v = *c.voice;
  int32_t t = Mul32(Mul32(Add32(c.volume, c.volume_offset), 255), s.global_volume);
  t = std::clamp(t, 0, kMaxLevel);
  const int64_t product =
      static_cast<int64_t>(t) * c.volume_envelope.output * static_cast<int64_t>(c.fadeout);
  // 0..127, or 0..16320 in 1/128 steps, rounded, with fine volumes.
  v.total_volume = s.rules.fine_volume ? static_cast<uint32_t>((product + (1ll << 27)) >> 28)
                                       : static_cast<uint32_t>(product >> 35);
  SetSideTargets(v, s.rules);
}

void SwitchVoiceSample(Voice& v, const Sample* sample) {
  const uint64_t at = v.position >> 32;
  const uint64_t fraction = v.position & 0xFFFFFFFFu;
  v.sample = sample;
  if (sample->loop_type != kLoopPingPong) v.direction = 0;
  if (!sample->looped()) {
    if (at < sample->length) return;
    v.sample = nullptr;
    v.position = 0;
    return;
  }
  const uint64_t end = static_cast<uint64_t>(sample->loop_start) + sample->loop_length;
  if (at < end) return;
  v.position = ((sample->loop_start + (at - end) % sample->loop_length) << 32) | fraction;
  v.direction = 0;
}

void UpdateVoice(Engine::State& s, ChannelState& c, const Instrument* inst, const Sample* sample) {
  if (s.timing_only) return;
  AutoVibrato(c, inst, {s.rules.auto_vibrato_steps_first, s.rules.auto_vibrato_amiga_upwards},
              !s.linear());

  if (c.flags & kFlagTrigger) {
    Voice* voice = c.voice;
    if (voice->sample) {
      const ptrdiff_t index = voice - s.voices;
      Voice* other = &s.voices[index ^ 1];
      // The new note takes over the old voice's volume, panning, step and
      // start offset; what belongs to the old note's run (sample, position,
      // current levels, ramp, direction) is reset below.
      *other = *voice;
      voice->total_volume = 0;
      voice->right_target = 0;
      voice->left_target = 0;
      c.voice = voice = other;
    }
    voice->sample = sample;
    voice->position = static_cast<uint64_t>(voice->start_offset) << 32;
    voice->start_offset = 0;
    voice->right_current = 0;
    voice->left_current = 0;
    voice->ramp_counter = 0;
    voice->direction = 0;
  }

  Voice& v = *c.voice;
  // A note delay's tick plays the row as its first tick would, short ramps too.
  const bool row_tick = s.tick == 0 ? !(s.rules.empty_cell_ramps_long && c.empty_cell)
                                    : s.rules.note_delay_tick_ramps_short && c.delayed_row_tick;
  c.delayed_row_tick = 0;
  v.long_ramp = s.rules.tick_long_ramps && !row_tick
                    ? static_cast<uint16_t>(std::min<uint32_t>(s.samples_per_tick, 2048))
                    : 0;
  if (c.flags & kFlagVolume) UpdateVoiceVolume(s, c);
  if (c.flags & kFlagPanning) {
    const int32_t from_centre = Sub32(c.panning, 128);
    const uint32_t distance = from_centre < 0 ? 0u - static_cast<uint32_t>(from_centre)
                                              : static_cast<uint32_t>(from_centre);
    const int32_t room = static_cast<int32_t>(128u - distance);
    const int32_t swing = Sub32(c.panning_envelope.output, 32);
    // The engine steps the room down to 32nds first, so an envelope moves a
    // voice by at most 4 x 31 either way; the tracker's product is exact.
    const int32_t moved =
        s.rules.exact_panning_envelope ? Mul32(swing, room) / 32 : Mul32(swing, room >> 5);
    // Under a linear law the tracker's envelope reaches 256, where the left
    // side is silent; the square-root law stops at 255 as the engine does.
    const bool to256 = s.rules.exact_panning_envelope && !s.rules.square_root_panning;
    const int32_t p = std::clamp(Add32(c.panning, moved), 0, to256 ? 256 : 255);
    v.panning = static_cast<uint32_t>(p);
    SetSideTargets(v, s.rules);
  }
  if (c.flags & kFlagFrequency) {
    // Most ticks leave the period as it was, and the step with it.
    if (!c.step_known || c.step_period != c.period || c.step_period_offset != c.period_offset) {
      const bool held = s.rules.lowest_linear_periods_hold && s.linear() &&
                        Add32(c.period, c.period_offset) >= kLowestHeldLinearPeriod;
      c.step = held ? 0 : PeriodToStep(s.linear(), c.period, c.period_offset, s.frame_rate);
      c.step_period = c.period;
      c.step_period_offset = c.period_offset;
      c.step_known = 1;
    }
    v.step = c.step;
  }
}

namespace {

// Moves a voice that adds nothing to the mix (levels 0 on both sides, aimed at 0,
// no ramp under way) through `frames` frames, as MixVoice would leave it: about
// half the voices of a busy song are the faded-out halves of channels' pairs or
// notes faded to nothing, and their levels and ramps need no working out. Only
// a voice that reaches no loop point or sample end in these frames, or crosses
// its forward loop within a run, is moved here; false for every other voice.
bool AdvanceSilentVoice(Voice& v, uint32_t frames) {
  if ((v.left_current | v.right_current | v.left_target | v.right_target) != 0 ||
      v.ramp_counter != 0 || frames == 0)
    return false;
  if (v.direction != 0 || v.step < 32) return false;
  const int64_t distance = DistanceToLoopPoint(v);
  if (distance < 0) return false;
  VoiceRun run{v.sample->data, v.position, v.step, nullptr, frames};
  if (FramesToLoopPoint(v, distance, frames, run) <= frames) return false;
  v.position = run.After(v.position, frames);
  v.target_key = 0;
  v.ramp_length = 0;
  v.left_increment = 0;
  v.right_increment = 0;
  return true;
}

template <Interpolation kInterpolation>
void MixVoices(Engine::State& s, int32_t* mix, uint32_t frames) {
  const MixKernels& kernels = KernelsOf(ActiveMixPath(), kInterpolation);
  const int32_t voice_count = 2 * s.channel_count;
  // 5 ms for the tracker's own songs, 17 frames up and 46 down for others.
  const int32_t five_ms = static_cast<int32_t>(s.frame_rate / 200);
  const int32_t ramp_up = s.rules.ramps_of5ms ? five_ms : s.rules.quick_ramps ? 17 : 0;
  const int32_t ramp_down = s.rules.ramps_of5ms ? five_ms : s.rules.quick_ramps ? 46 : 0;
  // Tails left before these frames first: those the voices leave now start
  // where they end.
  RunTail(s.tail, mix, frames);
  int32_t(*tail)[2] = s.rules.sample_end_tails ? &s.tail : nullptr;
  for (int32_t i = 0; i < voice_count; ++i)
    if (s.voices[i].sample && !AdvanceSilentVoice(s.voices[i], frames))
      MixVoice<kInterpolation>(kernels, s.voices[i], mix, frames, s.rules.fine_volume, ramp_up,
                               ramp_down, tail, s.rules.lowest_linear_periods_hold);
}

}  // namespace

void MixFrames(Engine::State& s, int32_t* mix, uint32_t frames) {
  switch (s.interpolation) {
    case Interpolation::kNearest:
      MixVoices<Interpolation::kNearest>(s, mix, frames);
      break;
    case Interpolation::kCubic:
      MixVoices<Interpolation::kCubic>(s, mix, frames);
      break;
    default:
      MixVoices<Interpolation::kLinear>(s, mix, frames);
  }
}

void ConvertBlock(const int32_t* mix, int16_t* out) {
  KernelsOf(ActiveMixPath(), Interpolation::kLinear).convert(mix, out);
}

}  // namespace vz::player
