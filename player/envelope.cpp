// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Instrument envelopes (16.16 fixed point, one step per tick), fadeout after
// key-off, and the instrument's automatic vibrato.

#include "player/envelope.h"

#include <algorithm>

#include "player/wrap32.h"

namespace vz::player {
namespace {

// round(64 * sin(pi * j / 128)) for j = 0..64.
constexpr int8_t kAutoVibratoSine[65] = {
    0,  2,  3,  5,  6,  8,  9,  11, 12, 14, 16, 17, 19, 20, 22, 23, 24, 26, 27, 29, 30, 32,
    33, 34, 36, 37, 38, 39, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 56,
    56, 57, 58, 59, 59, 60, 60, 61, 61, 62, 62, 62, 63, 63, 63, 64, 64, 64, 64, 64, 64};

// Change per tick in 16.16: from (0, 64) to (4, 32) it is -8 << 16. Points that do not advance in
// x give 0, which also avoids dividing by zero.
int32_t Slope(EnvelopePoint a, EnvelopePoint b) {
  const int32_t dx = static_cast<int32_t>(b.x) - static_cast<int32_t>(a.x);
  if (dx <= 0) return 0;
  return Div32(Shl32(static_cast<int32_t>(b.y) - static_cast<int32_t>(a.y), 16), dx);
}

}  // namespace

void ResetInstrumentState(ChannelState& c, bool keep_panning_envelope) {
  const int32_t panning_output = c.panning_envelope.output;
  c.volume_envelope = EnvelopeState{};
  c.panning_envelope = EnvelopeState{};
  c.volume_envelope.output = 64;
  c.panning_envelope.output = keep_panning_envelope ? panning_output : 32;
  c.fadeout = 65536;
  c.auto_vibrato_counter = 0;
  c.auto_vibrato_position = 0;
  c.key_off = 0;
  c.fades_without_envelope = 0;
}

void EnvelopeStep(const EnvelopeShape& shape, EnvelopeState& e, bool key_off) {
  if (e.done) return;
  const int32_t count = shape.count;
  if (e.index >= count) {
    e.x = Add32(e.x, 1);
    e.output = e.value >> 16;
    return;
  }
  // A point at or before the position is reached: one that does not lie
  // after the point before it would otherwise never be, and the envelope
  // would slide on without end.
  if (e.x < shape.At(e.index).x) {
    e.value = Add32(e.value, e.slope);
    e.x = Add32(e.x, 1);
    e.output = e.value >> 16;
    return;
  }
  if ((shape.type & kEnvelopeLoop) && e.index == shape.loop_end) {
    e.index = shape.loop_start;
    e.x = shape.At(e.index).x;
  }
  e.output = shape.At(e.index).y;
  if (e.index == count - 1) {
    e.done = 1;
    return;
  }
  if ((shape.type & kEnvelopeSustain) && e.index == shape.sustain && !key_off) return;
  const EnvelopePoint from = shape.At(e.index);
  const EnvelopePoint to = shape.At(e.index + 1);
  e.value = Shl32(from.y, 16);
  e.slope = Slope(from, to);
  e.index = Add32(e.index, 1);
  e.x = Add32(e.x, 1);
  e.output = e.value >> 16;
}

void FadeoutStep(ChannelState& c, const Instrument* inst) {
  // Signed 64-bit arithmetic lets the difference go below zero and be clamped instead of wrapping.
  const int64_t left = static_cast<int64_t>(c.fadeout) - (inst ? inst->fadeout : 0);
  c.fadeout = left < 0 ? 0 : static_cast<uint32_t>(left);
}

// Finds the segment holding t and interpolates: with points (0, 64) and (4, 32), t = 2 gives 48. A
// t exactly on a later point stays in the segment before it, and the next EnvelopeStep reaches
// that point.
void SetEnvelopePosition(const EnvelopeShape& shape, EnvelopeState& e, int32_t t) {
  const int32_t count = shape.count;
  int32_t i = 0;
  while (i + 1 < count && t > shape.At(i + 1).x) ++i;
  if (i + 1 >= count) {
    // No point lies at or after t: stand at the last point.
    e.index = i;
    e.done = 1;
    e.output = shape.At(count - 1).y;
    return;
  }
  const EnvelopePoint from = shape.At(i);
  e.done = 0;
  e.x = t;
  e.slope = Slope(from, shape.At(i + 1));
  e.value = Add32(Shl32(from.y, 16), Mul32(t - static_cast<int32_t>(from.x), e.slope));
  e.output = e.value >> 16;
  e.index = i + 1;
}

void AutoVibrato(ChannelState& c, const Instrument* inst, AutoVibratoWay way, bool amiga) {
  c.flags |= kFlagFrequency;
  if (!inst) return;
  const int32_t sweep = inst->vibrato_sweep;
  if (way.steps_first) {
    c.auto_vibrato_position = static_cast<uint8_t>(c.auto_vibrato_position + inst->vibrato_rate);
    c.auto_vibrato_counter = std::min(Add32(c.auto_vibrato_counter, 1), sweep);
  }
  const int32_t q = c.auto_vibrato_position;
  int32_t w;
  switch (inst->vibrato_type) {
    case 0: {
      int32_t j = q % 128;
      if (j > 64) j = 128 - j;
      w = q >= 128 ? -kAutoVibratoSine[j] : kAutoVibratoSine[j];
      break;
    }
    case 1:
      w = q < 128 ? 64 : -64;
      break;
    case 2:
      w = (128 - ((q + 128) % 256)) >> 1;
      break;
    default:
      w = (128 - ((128 - q) & 255)) >> 1;
      break;
  }
  int32_t a = inst->vibrato_depth * w;
  if (sweep != 0)
    a = static_cast<int32_t>(static_cast<int64_t>(a) * c.auto_vibrato_counter / sweep);
  // A linear period's offset raises the pitch, an Amiga one's lowers it.
  c.period_offset =
      amiga && way.amiga_upwards ? Sub32(c.period_offset, a >> 6) : Add32(c.period_offset, a >> 6);
  if (way.steps_first) return;
  c.auto_vibrato_counter = std::min(Add32(c.auto_vibrato_counter, 1), sweep);
  c.auto_vibrato_position = static_cast<uint8_t>(q + inst->vibrato_rate);
}

}  // namespace vz::player
