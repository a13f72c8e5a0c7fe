// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What each effect and each volume-column command does to its channel on the
// first tick of a row and on the later ticks.

#include "player/effects.h"

#include <algorithm>

#include "player/envelope.h"
#include "player/period.h"
#include "player/wrap32.h"

namespace vz::player {
namespace {

constexpr uint8_t kSine[32] = {0,   12,  25,  37,  49,  60,  71,  81,  90,  98,  106,
                               112, 117, 122, 125, 126, 127, 126, 125, 122, 117, 112,
                               106, 98,  90,  81,  71,  60,  49,  37,  25,  12};

// Waveforms of vibrato and tremolo over 64 positions, spanning -127..127.
// Waveform 1 is a straight ramp down from 127 to -127.
int32_t Wave(uint8_t waveform, uint8_t p) {
  switch (waveform & 3) {
    case 0:
      return p >= 32 ? -kSine[p % 32] : kSine[p % 32];
    case 1:
      return 127 - (254 * p) / 63;
    default:
      return p < 32 ? 127 : -127;
  }
}

// A nonzero parameter is stored; zero reuses what is stored.
inline uint8_t Remember(uint8_t& memory, uint8_t param) {
  if (param != 0) memory = param;
  return memory;
}

void AdvanceVibrato(ChannelState& c) {
  c.vibrato_position = static_cast<uint8_t>((c.vibrato_position + c.vibrato_speed) % 64);
}

void VibratoStep(const Engine::State& s, ChannelState& c, bool first_tick) {
  const int32_t w = Wave(c.waveform_control & 0x0F, c.vibrato_position);
  c.flags |= kFlagFrequency;
  if (!s.rules.tracker_vibrato) {
    AdvanceVibrato(c);
    c.period_offset = ((c.vibrato_depth * w) >> 5) >> 1;
    return;
  }
  // A depth of 15 bends by 1.86 semitones; the first half of the wave lowers
  // the pitch with either table (a linear period offset raises it, hence the
  // sign). The row's first tick plays the wave where it stands.
  if (!first_tick) AdvanceVibrato(c);
  const int32_t offset = (c.vibrato_depth * w) / 16;
  c.period_offset = s.linear() ? -offset : offset;
}

// The volume column's vibrato steps on the row's later ticks; in the
// tracker's vibrato (TrackerRules::tracker_vibrato) its first tick plays the
// wave where it stands, as effect 4's does.
void ColumnVibratoStep(const Engine::State& s, ChannelState& c, bool first_tick) {
  if (!first_tick || s.rules.tracker_vibrato) VibratoStep(s, c, first_tick);
}

// Whether the volume column has stepped the vibrato this tick already, which
// takes the place of the effect's step (TrackerRules::one_vibrato_step).
bool ColumnVibratedInstead(const ChannelRow& r) {
  if (!r.s.rules.one_vibrato_step) return false;
  const uint8_t kind = r.cell.volume >> 4;
  return kind == xm::kColumnVibrato ||
         (kind == xm::kColumnVibratoSpeed && r.s.rules.column_vibrato_speed_vibrates);
}

void TremoloStep(ChannelState& c) {
  const int32_t w = Wave(static_cast<uint8_t>(c.waveform_control >> 4), c.tremolo_position);
  c.tremolo_position = static_cast<uint8_t>((c.tremolo_position + c.tremolo_speed) % 64);
  c.volume_offset = (c.tremolo_depth * w) >> 5;
  c.flags |= kFlagVolume;
}

void TonePortamentoStep(const Engine::State& s, ChannelState& c) {
  // Period 0 is no target: nothing has set one yet.
  if (s.rules.tone_porta_target_kept && c.portamento_target == 0) return;
  c.flags |= kFlagFrequency;
  const int32_t delta = 4 * c.tone_portamento_speed;
  if (c.period > c.portamento_target && !c.portamento_reached) {
    c.period = std::max(Sub32(c.period, delta), c.portamento_target);
    if (c.period == c.portamento_target && s.rules.reached_tone_porta_slides_down)
      c.portamento_reached = 1;
  } else {
    c.period = std::min(Add32(c.period, delta), c.portamento_target);
  }
}

void VolumeSlideStep(ChannelState& c) {
  const uint8_t m = c.volume_slide_memory;
  SetVolume(c, (m >> 4) ? c.volume + (m >> 4) : c.volume - (m & 0x0F));
  c.flags |= kFlagVolume;
}

void TremorStep(ChannelState& c) {
  c.flags |= kFlagVolume;
  if (c.tremor_counter > c.tremor_on) c.volume_offset = Sub32(0, c.volume);
  if (c.tremor_counter > c.tremor_on + c.tremor_off) c.tremor_counter = -1;
  c.tremor_counter = static_cast<int8_t>(c.tremor_counter + 1);
}

// The tracker's tremor, on the later ticks of a row only: the counter holds
// the ticks left in the phase, bit 7 set in the phase that sounds; from 0 it
// enters that phase. The silence is kept by KeepTremorSilence.
void TrackerTremorStep(ChannelState& c) {
  const uint8_t counter = static_cast<uint8_t>(c.tremor_counter);
  bool sounding = (counter & 0x80) != 0;
  int32_t left = (counter & 0x7F) - 1;
  if (left < 0) {
    sounding = !sounding;
    left = sounding ? c.tremor_on : c.tremor_off;
  }
  c.tremor_counter = static_cast<int8_t>((sounding ? 0x80 : 0) | left);
  c.tremor_silent = sounding ? 0 : 1;
  c.flags |= kFlagVolume;
}

// Whether a tone portamento's note starts its sample after all: in a song
// ModPlug saved, when the channel plays nothing. It starts where the slide
// stands, or at its own pitch on a channel that has played nothing yet.
bool TonePortaStartsEndedSample(const Engine::State& s, ChannelState& c) {
  if (!s.rules.tone_porta_restarts_ended || !(c.flags & kFlagTrigger) || c.voice->sample)
    return false;
  if (c.period == 0) c.period = c.base_period;
  return true;
}

// Tone portamento heads for the row's note instead of starting it.
void AimTonePorta(const Engine::State& s, ChannelState& c) {
  if (!s.rules.tone_porta_target_kept) c.portamento_target = c.base_period;
  if (TonePortaStartsEndedSample(s, c)) return;
  c.flags &= static_cast<uint8_t>(~(kFlagFrequency | kFlagTrigger));
}

// The volume change of multi retrigger, by the high digit of its parameter:
// new volume = v * times / divide + add, where a divide by 2 is an arithmetic
// shift and the divide by 3 truncates toward zero.
struct RetriggerRule {
  int8_t add;
  uint8_t times, divide;
};
constexpr RetriggerRule kRetriggerVolume[16] = {
    {0, 1, 1},    // 0: v
    {-1, 1, 1},   // 1: v - 1
    {-2, 1, 1},   // 2: v - 2
    {-4, 1, 1},   // 3: v - 4
    {-8, 1, 1},   // 4: v - 8
    {-16, 1, 1},  // 5: v - 16
    {0, 2, 3},    // 6: 2v / 3
    {0, 1, 2},    // 7: v >> 1
    {0, 1, 1},    // 8: v
    {1, 1, 1},    // 9: v + 1
    {2, 1, 1},    // A: v + 2
    {4, 1, 1},    // B: v + 4
    {8, 1, 1},    // C: v + 8
    {16, 1, 1},   // D: v + 16
    {0, 3, 2},    // E: 3v >> 1
    {0, 2, 1},    // F: 2v
};

int32_t RetriggerVolume(uint8_t x, int32_t v) {
  const RetriggerRule& rule = kRetriggerVolume[x & 0x0F];
  const int64_t scaled = static_cast<int64_t>(v) * rule.times;
  const int64_t divided = rule.divide == 2 ? scaled >> 1 : scaled / rule.divide;
  return Add32(static_cast<int32_t>(divided), rule.add);
}

void Arpeggio(ChannelRow& r) {
  if (r.cell.param == 0) return;
  ChannelState& c = r.c;
  const int32_t phase =
      r.s.rules.arpeggio_counts_from_the_row_end ? (r.s.speed - r.s.tick) % 3 : r.s.tick % 3;
  const int32_t k = phase == 0 ? 0 : (phase == 1 ? r.x() : r.y());
  if (r.s.linear()) {
    c.period_offset = 64 * k;
  } else {
    const int32_t m = c.note_with_relative;
    c.period_offset = Sub32(NotePeriodOf(r.s, m + k, r.sample->finetune),
                            NotePeriodOf(r.s, m, r.sample->finetune));
  }
  c.flags |= kFlagFrequency;
}

// The offset applies to the next note the channel starts, this row's or a
// later one's.
void SampleOffset(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.cell.param) c.sample_offset_memory = static_cast<uint32_t>(r.cell.param) * 256;
  if (r.s.rules.sample_offset_with_note_only && !(c.flags & kFlagTrigger)) return;
  const Sample& sample = *r.sample;
  const uint32_t end = r.s.rules.sample_offset_ends_at_loop_end && sample.looped()
                           ? sample.loop_start + sample.loop_length
                           : sample.length;
  if (c.sample_offset_memory < end) {
    c.voice->start_offset = c.sample_offset_memory;
    return;
  }
  // Past the end of the sample a starting note has nothing to play: it starts
  // the empty sample, which fades out the note playing as any new note does.
  // Without a note the voice playing is none of the offset's business.
  if (c.flags & kFlagTrigger) {
    r.sample = &r.s.empty_sample;
    c.voice->start_offset = 0;
  }
}

void PatternLoop(ChannelRow& r) {
  ChannelState& c = r.c;
  const uint8_t y = r.y();
  if (y == 0) {
    c.pattern_loop_row = r.s.row;
    return;
  }
  bool jump = true;
  if (c.pattern_loop_counter == 0) {
    if (r.s.rules.finished_loops_stay && c.finished_loop_row == r.s.row) return;
    c.pattern_loop_counter = y;
  } else {
    --c.pattern_loop_counter;
    jump = c.pattern_loop_counter != 0;
  }
  if (!jump) {
    c.finished_loop_row = r.s.row;
    return;
  }
  r.s.next_row = c.pattern_loop_row;
  if (r.s.rules.loop_before_break) {
    r.s.next_order = -1;
    r.s.loop_jumped = true;
  }
  if (r.s.rules.loop_row_carried) r.s.next_pattern_row = c.pattern_loop_row;
}

// A slide up of Amiga periods that took the period below 1 ends the note
// (TrackerRules::amiga_slides_end_the_note): it fades out as at a new note, and
// the channel stays silent until its next note.
void EndNoteBelowPeriodOne(ChannelRow& r, int32_t period) {
  if (period >= 1 || !r.s.rules.amiga_slides_end_the_note || r.s.linear()) return;
  r.sample = &r.s.empty_sample;
  r.c.flags |= kFlagTrigger;
}

void ExtendedFirstTick(ChannelRow& r, const RowCopies& copies) {
  ChannelState& c = r.c;
  const uint8_t y = r.y();
  switch (r.x()) {
    case xm::kFinePortaUp:
      c.period = Sub32(c.period, 4 * Remember(c.fine_portamento_up_memory, y));
      EndNoteBelowPeriodOne(r, c.period);
      break;
    case xm::kFinePortaDown:
      c.period = Add32(c.period, 4 * Remember(c.fine_portamento_down_memory, y));
      break;
    case xm::kVibratoWaveform:
      c.waveform_control = static_cast<uint8_t>((c.waveform_control & 0xF0) | y);
      break;
    case xm::kPatternLoop:
      PatternLoop(r);
      break;
    case xm::kTremoloWaveform:
      c.waveform_control = static_cast<uint8_t>((c.waveform_control & 0x0F) | (y << 4));
      break;
    case xm::kCoarsePanning:
      c.panning = y * 16;
      c.flags |= kFlagPanning;
      break;
    case xm::kFineVolumeUp:
      if (r.s.rules.separate_fine_volume_memories) {
        SetVolume(c, c.volume + Remember(c.fine_volume_up_memory, y));
        break;
      }
      // The memory is shared with the slide down and stored negated.
      if (y) c.fine_volume_slide_memory = static_cast<int8_t>(-y);
      SetVolume(c, c.volume - c.fine_volume_slide_memory);
      break;
    case xm::kFineVolumeDown:
      if (r.s.rules.separate_fine_volume_memories) {
        SetVolume(c, c.volume - Remember(c.fine_volume_down_memory, y));
        break;
      }
      if (y) c.fine_volume_slide_memory = static_cast<int8_t>(y);
      SetVolume(c, c.volume - c.fine_volume_slide_memory);
      break;
    case xm::kRetrigger:
      if (y == 0 && !HasNote(r.cell) && r.s.rules.retrigger_zero_at_first_tick &&
          !r.s.rules.retrigger_zero_every_tick) {
        c.flags |= kFlagFrequency | kFlagVolume | kFlagTrigger;
        r.retriggered = true;
      }
      break;
    case xm::kNoteCut:
      if (y == 0 && r.s.rules.note_cut_at_tick_zero) {
        SetVolume(c, 0);
        c.flags |= kFlagVolume;
      }
      break;
    case xm::kNoteDelay:
      if (y == 0) break;  // no delay: the note has started like any other
      c.period = copies.period;
      c.volume = copies.volume;
      c.panning = copies.panning;
      c.flags = 0;
      break;
    case xm::kPatternDelay:
      if (r.s.rules.pattern_delay_at_row_speed)
        r.s.pattern_delay = y;
      else
        r.s.extra_ticks = Mul32(y, r.s.speed);
      break;
    default:
      break;
  }
}

// The tick of a note delay does what the row's first tick would have done
// with the cell: a key-off releases the note playing, a note starts, and only
// a named instrument resets volume and panning from its sample.
void NoteDelayTick(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.y() == 0) return;  // no delay
  // Until its tick the row's note is not heard; after it, the note plays on
  // as any other.
  if (r.s.tick < r.y()) c.flags = 0;
  const int32_t tick =
      r.s.rules.note_delay_in_each_repeat && r.s.speed > 0 ? r.s.tick % r.s.speed : r.s.tick;
  if (tick != r.y()) return;
  c.delayed_row_tick = 1;
  if (IsKeyOffNote(r.cell)) {
    ReleaseNote(r.s, c, r.inst);
    if (r.s.rules.tracker_key_off) {
      // The tracker then starts the envelopes and fadeout over as for a
      // new note, so only the volume the release set to 0 stays, unless
      // the row's instrument number brings it back.
      ResetInstrumentState(c, true);
      r.envelopes_restarted = true;
      const bool levels = r.s.rules.delayed_key_off_takes_instrument;
      if (levels && r.cell.instrument && r.sample) {
        SetVolume(c, r.sample->volume);
        c.panning = r.sample->panning;
        c.flags |= kFlagVolume | kFlagPanning;
      }
      if (!levels || (r.cell.volume >> 4) != xm::kColumnSetPanning)
        VolumeColumn(r.s, c, r.cell.volume, true);
    }
    return;
  }
  ResetInstrumentState(c, true);
  r.envelopes_restarted = true;
  ResetWavePositions(r.s, c);
  c.flags = kFlagFrequency | kFlagVolume | kFlagTrigger;
  if (!HasNote(r.cell) && r.s.rules.note_delay_without_note) {
    if (r.s.rules.note_delay_restarts_nothing) {
      c.flags = static_cast<uint8_t>(c.flags & ~kFlagTrigger);
    } else {
      const int32_t n = c.note + r.sample->relative_note;
      c.note_with_relative = static_cast<uint8_t>(n);
      c.base_period = NotePeriodOf(r.s, n, SampleFinetune(r.s, *r.sample));
    }
  }
  c.period = c.base_period;
  if (r.cell.instrument) {
    SetVolume(c, r.sample->volume);
    c.panning = r.sample->panning;
    c.flags |= kFlagPanning;
  }
  VolumeColumn(r.s, c, r.cell.volume, true);
}

void ExtendedLaterTick(ChannelRow& r) {
  ChannelState& c = r.c;
  const uint8_t y = r.y();
  switch (r.x()) {
    case xm::kRetrigger: {
      const uint8_t every = y == 0 && r.s.rules.retrigger_zero_every_tick ? 1 : y;
      if (every && r.s.tick % every == 0) {
        c.flags |= kFlagFrequency | kFlagVolume | kFlagTrigger;
        r.retriggered = true;
      }
      break;
    }
    case xm::kNoteCut:
      if (r.s.tick == y) {
        SetVolume(c, 0);
        c.flags |= kFlagVolume;
      }
      break;
    case xm::kNoteDelay:
      NoteDelayTick(r);
      break;
    default:
      break;
  }
}

// The tracker keeps the slide's memory per channel
// (TrackerRules::global_volume_slide_per_channel), the engine one for the song.
uint8_t& GlobalVolumeSlideMemory(Engine::State& s, ChannelState& c) {
  return s.rules.global_volume_slide_per_channel ? c.global_volume_slide_memory
                                                 : s.global_volume_slide_memory;
}

void GlobalVolumeSlide(Engine::State& s, ChannelState& c) {
  const uint8_t m = GlobalVolumeSlideMemory(s, c);
  s.global_volume =
      std::clamp((m >> 4) ? s.global_volume + (m >> 4) : s.global_volume - (m & 0x0F), 0, 64);
}

void PanSlide(const Engine::State& s, ChannelState& c) {
  const uint8_t m = c.panning_slide_memory;
  const int32_t unit = s.rules.panning_slides_fourfold ? 4 : 1;
  c.panning = (m >> 4) ? std::min(Add32(c.panning, unit * (m >> 4)), 255)
                       : std::max(Sub32(c.panning, unit * (m & 0x0F)), 0);
  c.flags |= kFlagPanning;
}

// The volume a cell's volume column sets, or -1.
int32_t ColumnVolume(const Cell& cell) {
  return cell.volume >= 0x10 && cell.volume <= 0x50 ? cell.volume - 0x10 : -1;
}

// TrackerRules::tracker_multi_retrigger, on every tick of the row.
void TrackerMultiRetrig(ChannelRow& r) {
  ChannelState& c = r.c;
  const uint8_t volume_change = c.retrigger_memory >> 4, interval = c.retrigger_memory & 0x0F;
  const int32_t column_volume = ColumnVolume(r.cell);
  if (r.s.tick == 0) {
    const bool note_or_none = r.cell.note == 0 || HasNote(r.cell);
    if (r.cell.instrument != 0 && note_or_none) c.retrigger_count = 1;
    if (column_volume > 0) {
      c.retrigger_count = 1;
      return;
    }
  }
  if (c.retrigger_count >= interval && (r.s.tick != 0 || !HasNote(r.cell))) {
    c.retrigger_count = 0;
    // A channel that has played no note yet has nothing to start again.
    if (c.instrument_taken) {
      c.flags |= kFlagFrequency | kFlagVolume | kFlagTrigger;
      if (volume_change) SetVolume(c, RetriggerVolume(volume_change, c.volume));
      if (column_volume >= 0) SetVolume(c, column_volume);
    }
  }
  c.retrigger_count = static_cast<uint8_t>(std::min(c.retrigger_count + 1, 255));
}

void MultiRetrig(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.s.rules.tracker_multi_retrigger) {
    TrackerMultiRetrig(r);
    return;
  }
  const uint8_t volume_change = c.retrigger_memory >> 4, interval = c.retrigger_memory & 0x0F;
  if (interval == 0 || r.s.tick % interval != 0) return;
  c.flags |= kFlagTrigger;
  if (volume_change) {
    SetVolume(c, RetriggerVolume(volume_change, c.volume));
    c.flags |= kFlagVolume;
  }
}

// The tracker keeps each digit of Rxy apart and acts on the row's first tick
// too (TrackerRules::tracker_multi_retrigger).
void MultiRetrigFirstTick(ChannelRow& r, uint8_t param) {
  uint8_t& memory = r.c.retrigger_memory;
  if (!r.s.rules.tracker_multi_retrigger) {
    Remember(memory, param);
    return;
  }
  if (param & 0xF0) memory = static_cast<uint8_t>((memory & 0x0F) | (param & 0xF0));
  if (param & 0x0F) memory = static_cast<uint8_t>((memory & 0xF0) | (param & 0x0F));
  TrackerMultiRetrig(r);
}

// Vibrato and tremolo keep their speed and depth where a digit is 0.
void VibratoFirstTick(ChannelRow& r) {
  if (r.x()) r.c.vibrato_speed = r.x();
  if (r.y()) r.c.vibrato_depth = static_cast<int8_t>(r.y());
  VibratoStep(r.s, r.c, true);
}
void TremoloFirstTick(ChannelRow& r) {
  if (r.x()) r.c.tremolo_speed = r.x();
  if (r.y()) r.c.tremolo_depth = static_cast<int8_t>(r.y());
}

// A jump to the start of another pattern; a pattern loop's jump, taken
// first (TrackerRules::loop_before_break), makes it go unheeded.
void PositionJump(ChannelRow& r, bool& jumped) {
  Engine::State& s = r.s;
  if (s.loop_jumped) return;
  s.next_order = r.cell.param >= s.song_length ? 0 : r.cell.param;
  s.next_row = 0;
  s.next_pattern_row = 0;
  jumped = true;
}

// A break to a row of the next pattern (its parameter in decimal digits), or
// of the pattern a position jump earlier in the row named.
void PatternBreak(ChannelRow& r, bool& jumped) {
  Engine::State& s = r.s;
  if (s.loop_jumped) return;  // as a position jump
  s.next_row = 10 * r.x() + r.y();
  s.next_pattern_row = 0;
  if (!jumped) s.next_order = s.order + 1 >= s.song_length ? 0 : s.order + 1;
}

// Below 32 the parameter is the ticks a row, from 32 on the tempo.
void SetSpeedOrTempo(Engine::State& s, uint8_t param) {
  if (param == 0 && s.rules.speed_zero_ignored) return;
  if (param < 32)
    s.speed = param;
  else
    s.samples_per_tick = TickFrames(s.frame_rate, param);
}

// Moves the volume envelope, and under TrackerRules::panning_follows_lxx the
// panning envelope of an instrument whose volume envelope sustains.
void SetEnvelopePositions(ChannelRow& r) {
  if (!r.inst) return;
  const uint8_t param = r.cell.param;
  if (r.inst->volume.type & kEnvelopeOn)
    SetEnvelopePosition(r.inst->volume, r.c.volume_envelope, param);
  if (r.s.rules.panning_follows_lxx && (r.inst->volume.type & kEnvelopeSustain) &&
      (r.inst->panning.type & kEnvelopeOn))
    SetEnvelopePosition(r.inst->panning, r.c.panning_envelope, param);
}

// A parameter of 0 keeps the last on and off times; the engine's tremor
// counts its first tick too, the tracker's only the later ones.
void TremorFirstTick(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.cell.param) {
    c.tremor_on = r.x();
    c.tremor_off = r.y();
  }
  if (!r.s.rules.tracker_tremor) TremorStep(c);
}

// X1y raises the pitch by y period units, X2y lowers it: a quarter of a fine
// portamento's step, each with a memory of its own.
void ExtraFinePorta(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.x() == 1) {
    c.period = Sub32(c.period, Remember(c.extra_fine_up_memory, r.y()));
    EndNoteBelowPeriodOne(r, c.period);
  }
  if (r.x() == 2) c.period = Add32(c.period, Remember(c.extra_fine_down_memory, r.y()));
}

// The column's panning slides move by 1 (or 4) a tick, left or right; only
// TrackerRules::volume_column_panning_kept holds them within 0..255.
void ColumnPanSlide(const Engine::State& s, ChannelState& c, bool right, uint8_t y) {
  const int32_t by = s.rules.panning_slides_fourfold ? 4 * y : y;
  if (right) {
    c.panning = Add32(c.panning, by);
    if (s.rules.volume_column_panning_kept) c.panning = std::min(c.panning, 255);
  } else {
    c.panning = Sub32(c.panning, by);
    if (s.rules.volume_column_panning_kept) c.panning = std::max(c.panning, 0);
  }
  c.flags |= kFlagPanning;
}

// The column's tone portamento aims at the row's note on the first tick (its
// speed in steps of 16) and slides on the others, as the effect does.
void ColumnTonePorta(const Engine::State& s, ChannelState& c, uint8_t y, bool first_tick) {
  if (!first_tick) {
    TonePortamentoStep(s, c);
    return;
  }
  if (y != 0) c.tone_portamento_speed = static_cast<uint8_t>(y * 16);
  if (!s.rules.tone_porta_target_kept) c.portamento_target = c.base_period;
  if (!TonePortaStartsEndedSample(s, c)) c.flags &= static_cast<uint8_t>(~kFlagTrigger);
}

}  // namespace

void ReleaseKeepingVolume(ChannelState& c) {
  c.key_off = 1;
  c.flags |= kFlagVolume;
}

void ReleaseNote(const Engine::State& s, ChannelState& c, const Instrument* inst) {
  ReleaseKeepingVolume(c);
  if (inst && (inst->volume.type & kEnvelopeOn)) return;
  if (s.rules.key_off_fades_without_envelope) c.fades_without_envelope = 1;
  if (s.rules.tracker_key_off)
    SetVolume(c, 0);
  else
    c.volume_envelope.output = 0;
}

void ResetWavePositions(const Engine::State& s, ChannelState& c) {
  if ((c.waveform_control & 0x0F) < 4) c.vibrato_position = 0;
  if ((c.waveform_control >> 4) < 4) c.tremolo_position = 0;
  if (s.rules.tracker_tremor) {
    c.tremor_counter = 0;
    c.tremor_silent = 0;
  }
}

void KeepTremorSilence(const Engine::State& s, ChannelState& c, const Cell& cell) {
  if (!s.rules.tracker_tremor || !c.tremor_silent) return;
  if (s.rules.tremor_silence_ends && cell.effect != xm::kTremor) {
    c.tremor_silent = 0;
    return;
  }
  c.volume_offset = Sub32(0, c.volume);
  c.flags |= kFlagVolume;
}

void KeyOffEffectFirstTick(const Engine::State& s, ChannelState& c, const Cell& cell,
                           const Instrument* inst) {
  if (cell.effect != xm::kKeyOff) return;
  if (s.rules.key_off_effect_early) {
    ReleaseKeepingVolume(c);
    c.fades_without_envelope = 1;
    return;
  }
  if (!s.rules.key_off_at_its_tick || cell.param == 0) ReleaseNote(s, c, inst);
}

bool KeysOffAtThisLaterTick(const Engine::State& s, const Cell& cell) {
  return cell.effect == xm::kKeyOff && s.rules.key_off_at_its_tick &&
         !s.rules.key_off_effect_early && s.tick == cell.param;
}

void VolumeColumn(const Engine::State& s, ChannelState& c, uint8_t v, bool first_tick) {
  const uint8_t y = v & 0x0F;
  if (v >= xm::kColumnSetVolumeFirst && v <= xm::kColumnSetVolumeLast) {
    if (first_tick) SetVolume(c, v - xm::kColumnSetVolumeFirst);
    return;
  }
  const uint8_t command = v >> 4;
  const bool slide = command == xm::kColumnSlideDown || command == xm::kColumnSlideUp ||
                     command == xm::kColumnPanLeft || command == xm::kColumnPanRight;
  if (slide && first_tick && s.rules.volume_column_slides_later) return;
  switch (command) {
    case xm::kColumnSlideDown:
      SetVolume(c, c.volume - y);
      if (!first_tick) c.flags |= kFlagVolume;
      break;
    case xm::kColumnSlideUp:
      SetVolume(c, c.volume + y);
      if (!first_tick) c.flags |= kFlagVolume;
      break;
    case xm::kColumnFineDown:
      if (first_tick) SetVolume(c, c.volume - y);
      break;
    case xm::kColumnFineUp:
      if (first_tick) SetVolume(c, c.volume + y);
      break;
    case xm::kColumnVibratoSpeed:
      if (first_tick && (y != 0 || !s.rules.column_vibrato_zero_keeps)) c.vibrato_speed = y;
      if (s.rules.column_vibrato_speed_vibrates) ColumnVibratoStep(s, c, first_tick);
      break;
    case xm::kColumnVibrato:
      if (y != 0 || !s.rules.column_vibrato_zero_keeps) c.vibrato_depth = static_cast<int8_t>(y);
      ColumnVibratoStep(s, c, first_tick);
      break;
    case xm::kColumnSetPanning:
      if (!first_tick) break;
      c.panning = y * 16;
      c.flags |= kFlagPanning;
      break;
    case xm::kColumnPanLeft:
    case xm::kColumnPanRight:
      ColumnPanSlide(s, c, command == xm::kColumnPanRight, y);
      break;
    case xm::kColumnTonePorta:
      ColumnTonePorta(s, c, y, first_tick);
      break;
    default:
      break;
  }
}

void FirstTickEffect(ChannelRow& r, const RowCopies& copies, bool& jumped) {
  Engine::State& s = r.s;
  ChannelState& c = r.c;
  const uint8_t param = r.cell.param;
  switch (r.cell.effect) {
    case xm::kPortaUp:
      Remember(c.portamento_memory, param);
      break;
    case xm::kPortaDown:
      Remember(s.rules.portamento_memories_apart ? c.portamento_down_memory : c.portamento_memory,
               param);
      break;
    case xm::kTonePorta:
      Remember(c.tone_portamento_speed, param);
      AimTonePorta(s, c);
      break;
    case xm::kVibrato:
      VibratoFirstTick(r);
      break;
    case xm::kTonePortaVolumeSlide:
      Remember(c.volume_slide_memory, param);
      AimTonePorta(s, c);
      break;
    case xm::kVibratoVolumeSlide:
      Remember(c.volume_slide_memory, param);
      VibratoStep(s, c, true);
      break;
    case xm::kTremolo:
      TremoloFirstTick(r);
      break;
    case xm::kSetPanning:
      c.panning = param;
      c.flags |= kFlagPanning;
      break;
    case xm::kSampleOffset:
      SampleOffset(r);
      break;
    case xm::kVolumeSlide:
      Remember(c.volume_slide_memory, param);
      break;
    case xm::kPositionJump:
      PositionJump(r, jumped);
      break;
    case xm::kSetVolume:
      SetVolume(c, param);
      break;
    case xm::kPatternBreak:
      PatternBreak(r, jumped);
      break;
    case xm::kExtended:
      ExtendedFirstTick(r, copies);
      break;
    case xm::kSpeedTempo:
      SetSpeedOrTempo(s, param);
      break;
    case xm::kGlobalVolume:
      s.global_volume = std::min<int32_t>(param, 64);
      break;
    case xm::kGlobalVolumeSlide:
      Remember(GlobalVolumeSlideMemory(s, c), param);
      break;
    case xm::kEnvelopePosition:
      SetEnvelopePositions(r);
      break;
    case xm::kPanSlide:
      Remember(c.panning_slide_memory, param);
      if (param) c.flags |= kFlagPanning;
      break;
    case xm::kMultiRetrig:
      MultiRetrigFirstTick(r, param);
      break;
    case xm::kTremor:
      TremorFirstTick(r);
      break;
    case xm::kExtraFinePorta:
      ExtraFinePorta(r);
      break;
    default:  // arpeggio and key-off (handled with the note) act on later ticks only
      break;
  }
}

void LaterTickEffect(ChannelRow& r) {
  ChannelState& c = r.c;
  switch (r.cell.effect) {
    case xm::kArpeggio:
      Arpeggio(r);
      break;
    case xm::kPortaUp: {
      const int32_t period = Sub32(c.period, 4 * c.portamento_memory);
      c.period = std::max(period, 1);
      c.period_offset = 0;
      c.flags |= kFlagFrequency;
      EndNoteBelowPeriodOne(r, period);
      break;
    }
    case xm::kPortaDown:
      c.period = std::max(
          Add32(c.period, 4 * (r.s.rules.portamento_memories_apart ? c.portamento_down_memory
                                                                   : c.portamento_memory)),
          1);
      c.period_offset = 0;
      c.flags |= kFlagFrequency;
      break;
    case xm::kTonePorta:
      TonePortamentoStep(r.s, c);
      break;
    case xm::kVibrato:
      if (!ColumnVibratedInstead(r)) VibratoStep(r.s, c, false);
      break;
    case xm::kTonePortaVolumeSlide:
      TonePortamentoStep(r.s, c);
      VolumeSlideStep(c);
      break;
    case xm::kVibratoVolumeSlide:
      if (!ColumnVibratedInstead(r)) VibratoStep(r.s, c, false);
      VolumeSlideStep(c);
      break;
    case xm::kTremolo:
      TremoloStep(c);
      break;
    case xm::kVolumeSlide:
      VolumeSlideStep(c);
      break;
    case xm::kExtended:
      ExtendedLaterTick(r);
      break;
    case xm::kGlobalVolumeSlide:
      GlobalVolumeSlide(r.s, r.c);
      break;
    case xm::kPanSlide:
      PanSlide(r.s, c);
      break;
    case xm::kMultiRetrig:
      MultiRetrig(r);
      break;
    case xm::kTremor:
      if (r.s.rules.tracker_tremor)
        TrackerTremorStep(c);
      else
        TremorStep(c);
      break;
    case xm::kKeyOff:
      if (KeysOffAtThisLaterTick(r.s, r.cell)) ReleaseNote(r.s, c, r.inst);
      break;
    default:  // the rest act on the first tick only
      break;
  }
}

}  // namespace vz::player
