// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The song clock and the walk over the channels: a row's cells on its first
// tick, the continuous effects on every later tick (effects.cpp), each channel
// ending its tick by handing its state to its voice.

#include "player/sequencer.h"

#include "player/effects.h"
#include "player/envelope.h"
#include "player/mixer.h"
#include "player/period.h"
#include "player/song_end.h"
#include "player/wrap32.h"

namespace vz::player {
namespace {

const Sample* RowSample(Engine::State& s, const ChannelState& c, const Instrument*& inst) {
  inst = c.instrument < s.instrument_count ? &s.instruments[c.instrument] : nullptr;
  if (!inst) return &s.empty_sample;
  const uint8_t number = inst->sample_for_note[c.note];
  // References past the instrument's own samples are null: in the panel's songs,
  // which have at most 16, a number of 16 or more gives no sample.
  if (number < Instrument::kMaxSamples && inst->samples[number]) return inst->samples[number];
  return &s.empty_sample;
}

// The envelopes of the tick, then the fadeout of a released note. Without a
// volume envelope a release silences the note at once (the tracker's key-off
// leaves it to the channel's volume, and nothing fades).
void StepEnvelopes(ChannelState& c, const Instrument* inst) {
  if (inst && (inst->volume.type & kEnvelopeOn)) {
    EnvelopeStep(inst->volume, c.volume_envelope, c.key_off != 0);
    c.flags |= kFlagVolume;
  }
  if (inst && (inst->panning.type & kEnvelopeOn)) {
    EnvelopeStep(inst->panning, c.panning_envelope, c.key_off != 0);
    c.flags |= kFlagPanning;
  }
}

void EnvelopeSteps(const Engine::State& s, ChannelState& c, const Instrument* inst) {
  if (s.timing_only) return;
  StepEnvelopes(c, inst);
  if (!c.key_off) return;
  if (!(inst && (inst->volume.type & kEnvelopeOn))) {
    if (!s.rules.tracker_key_off)
      c.volume_envelope.output = 0;
    else if (!c.fades_without_envelope)
      return;
  }
  FadeoutStep(c, inst);
  c.flags |= kFlagVolume;
}

const Pattern& CurrentPattern(const Engine::State& s) {
  return s.patterns[s.order_list[s.order]];
}

const Cell* CurrentRow(const Engine::State& s) {
  const Pattern& pat = CurrentPattern(s);
  if (!pat.cells) return nullptr;
  return pat.cells + static_cast<size_t>(s.row) * s.channel_count;
}

// The cell's note sets the period to reach (or to play at once) and starts
// the note.
void TakeNote(ChannelRow& r) {
  ChannelState& c = r.c;
  const int32_t n = (r.cell.note - 1) + r.sample->relative_note;
  c.note_with_relative = static_cast<uint8_t>(n);
  const int32_t finetune =
      SetsFinetune(r.cell) ? FinetuneOf(r.cell) : SampleFinetune(r.s, *r.sample);
  c.base_period = NotePeriodOf(r.s, n, finetune);
  const bool column_tone_porta = (r.cell.volume >> 4) == xm::kColumnTonePorta;
  if (!IsTonePorta(r.cell) && !column_tone_porta) {
    c.period = c.base_period;
  } else if (r.s.rules.tone_porta_target_kept) {
    c.portamento_target = c.base_period;
    c.portamento_reached = 0;
  }
  c.flags |= kFlagTrigger;
}

void TakeSampleLevels(ChannelRow& r) {
  ChannelState& c = r.c;
  SetVolume(c, r.sample->volume);
  c.flags |= kFlagVolume;
  if (r.s.rules.instrument_keeps_panning && !HasNote(r.cell)) return;
  c.panning = r.sample->panning;
  c.flags |= kFlagPanning;
}

// A named instrument restarts the note's volume, panning and envelopes from
// the row's sample, with tone portamento too.
void TakeInstrument(ChannelRow& r) {
  TakeSampleLevels(r);
  ResetInstrumentState(r.c, false);
  ResetWavePositions(r.s, r.c);
}

// The tracker keeps the instrument playing until a note (or a note delay)
// starts the one an instrument number named without a note. True when that
// note takes the instrument's levels as if it named it
// (TrackerRules::waiting_instrument_after_missing, waiting_instrument_on_fresh_channel).
bool TakeInstrumentNumber(const Engine::State& s, ChannelState& c, const Cell& cell) {
  if (cell.instrument) {
    if (s.rules.instrument_waits_for_note && !HasNote(cell) && !IsNoteDelay(cell)) {
      c.waiting_instrument = cell.instrument;
      return false;
    }
    c.instrument = static_cast<uint8_t>(cell.instrument - 1);
    c.waiting_instrument = 0;
    c.instrument_taken = 1;
  } else if (c.waiting_instrument && HasNote(cell)) {
    const bool after_missing =
        s.rules.waiting_instrument_after_missing && c.instrument >= s.instrument_count;
    const bool fresh = s.rules.waiting_instrument_on_fresh_channel && !c.instrument_taken;
    c.instrument = static_cast<uint8_t>(c.waiting_instrument - 1);
    c.waiting_instrument = 0;
    c.instrument_taken = 1;
    return after_missing || fresh;
  }
  return false;
}

// The tracker's E9x starts the note again much as a new note would: an
// instrument number on its row without a note takes over at this tick, and
// the envelopes start over (their first step is this tick's). A released note
// stays released.
void Retrigger(ChannelRow& r) {
  Engine::State& s = r.s;
  ChannelState& c = r.c;
  if (s.rules.retrigger_takes_named_instrument && c.waiting_instrument && r.cell.instrument &&
      !HasNote(r.cell)) {
    c.instrument = static_cast<uint8_t>(c.waiting_instrument - 1);
    c.waiting_instrument = 0;
    c.instrument_taken = 1;
    r.sample = RowSample(s, c, r.inst);
    const int32_t n = c.note + r.sample->relative_note;
    c.note_with_relative = static_cast<uint8_t>(n);
    c.base_period = NotePeriodOf(s, n, SampleFinetune(s, *r.sample));
    c.period = c.base_period;
  }
  if (!s.rules.retrigger_restarts_envelopes) return;
  c.volume_envelope = EnvelopeState{};
  c.volume_envelope.output = 64;
  c.panning_envelope = EnvelopeState{};
  c.panning_envelope.output = 32;
  c.flags |= kFlagVolume | kFlagPanning;
  StepEnvelopes(c, r.inst);
}

// Whether a cell sets no volume or panning of its own on its row's first tick
// (TrackerRules::level_free_cell_ramps_long): no note but a key-off, no instrument
// number but beside a key-off (the volume it brings back ramps long too), and
// commands that act on the later ticks or on no level. Fine slides, tremolo,
// tremor and retriggers count as setting one.
bool SetsNoLevel(const Cell& cell) {
  if (HasNote(cell) || (cell.instrument && !IsKeyOffNote(cell))) return false;
  const uint8_t column = cell.volume >> 4;
  const bool column_free = cell.volume < xm::kColumnSetVolumeFirst ||
                           column == xm::kColumnSlideDown || column == xm::kColumnSlideUp ||
                           column == xm::kColumnVibratoSpeed || column == xm::kColumnVibrato ||
                           column >= xm::kColumnPanLeft;
  if (!column_free) return false;
  switch (cell.effect) {
    case xm::kTremolo:
    case xm::kSetPanning:
    case xm::kSetVolume:
    case xm::kGlobalVolume:
    case xm::kMultiRetrig:
    case xm::kTremor:
      return false;
    case xm::kExtended: {
      const uint8_t x = cell.param >> 4;
      return x != xm::kCoarsePanning && x != xm::kRetrigger && x != xm::kFineVolumeUp &&
             x != xm::kFineVolumeDown && x != xm::kNoteCut;
    }
    default:
      return true;
  }
}

void ProcessChannelRow(Engine::State& s, ChannelState& c, const Cell& cell, bool& jumped) {
  const bool released = c.key_off != 0;
  c.empty_cell = (cell.note == 0 && cell.instrument == 0 && cell.volume == 0 && cell.effect == 0 &&
                  cell.param == 0) ||
                 (s.rules.level_free_cell_ramps_long && SetsNoLevel(cell));
  // In ModPlug's songs, a tone portamento's note moves on to the
  // instrument its row names: the voice goes on from where it stands with
  // that instrument's sample, volume and envelopes.
  const bool porta_switches = s.rules.tone_porta_switches_sample && cell.instrument &&
                              HasNote(cell) &&
                              (IsTonePorta(cell) || (cell.volume >> 4) == xm::kColumnTonePorta);
  const bool column_porta_keeps = s.rules.column_porta_keeps_instrument && cell.instrument &&
                                  (cell.volume >> 4) == xm::kColumnTonePorta;
  // On a fresh channel there is nothing to slide from: a tone portamento
  // takes its instrument number as any row does.
  const bool fresh = s.rules.fresh_channel_note_silent && !c.instrument_taken;
  const bool takes_waiting_levels =
      ((!IsTonePorta(cell) && !column_porta_keeps) || porta_switches || fresh) &&
      TakeInstrumentNumber(s, c, cell);
  if (!IsTonePorta(cell) && HasNote(cell)) c.note = static_cast<uint8_t>(cell.note - 1);
  const Instrument* inst;
  const Sample* sample = RowSample(s, c, inst);
  ChannelRow r{s, c, cell, inst, sample};
  const RowCopies copies{c.period, c.volume, c.panning};
  // A tremolo that stops leaves its last offset in the volume.
  if (cell.effect != xm::kTremolo && c.previous_effect == xm::kTremolo)
    SetVolume(c, c.volume + c.volume_offset);
  c.previous_effect = cell.effect;
  c.volume_offset = 0;
  c.period_offset = 0;
  c.flags = kFlagFrequency | kFlagVolume;
  if (HasNote(cell)) TakeNote(r);
  if (HasNote(cell) && fresh && !c.instrument_taken) r.sample = &s.empty_sample;
  const bool named_missing = !inst || cell.instrument > s.instrument_count;
  const bool empty_instrument = s.rules.missing_instrument_kept && named_missing && !HasNote(cell);
  // A delayed key-off waits for its tick. The tracker's key-off comes before
  // the row's instrument number and volume column, which can bring back the
  // volume it set to 0; the instrument number then neither restarts the
  // envelopes nor undoes the release.
  const bool key_off = IsKeyOffNote(cell) && !IsNoteDelay(cell);
  const bool tracker_key_off = key_off && s.rules.tracker_key_off;
  if (tracker_key_off) ReleaseNote(s, c, inst);
  if (cell.instrument && !empty_instrument) {
    if (!tracker_key_off)
      TakeInstrument(r);
    else if (!s.rules.key_off_ignores_instrument)
      TakeSampleLevels(r);
  } else if (takes_waiting_levels) {
    TakeInstrument(r);
  }
  if (key_off && !tracker_key_off) ReleaseNote(s, c, inst);
  // K00 as the tracker plays it: a key-off before the row's instrument
  // number and volume column, which bring the volume back, unless the note
  // was released already.
  const bool key_off_effect_first = s.rules.key_off_effect_before_levels && !released &&
                                    cell.effect == xm::kKeyOff && cell.param == 0;
  if (key_off_effect_first) {
    ReleaseNote(s, c, inst);
    if (cell.instrument && !empty_instrument) TakeSampleLevels(r);
  }
  VolumeColumn(s, c, cell.volume, true);
  if (!key_off_effect_first) KeyOffEffectFirstTick(s, c, cell, inst);
  EnvelopeSteps(s, c, inst);
  FirstTickEffect(r, copies, jumped);
  if (r.retriggered) Retrigger(r);
  KeepTremorSilence(s, c, cell);
  if (porta_switches && !(c.flags & kFlagTrigger) && c.voice->sample && c.voice->sample != r.sample)
    SwitchVoiceSample(*c.voice, r.sample);
  UpdateVoice(s, c, r.inst, r.sample);
}

void ProcessRow(Engine::State& s) {
  const Cell* row = CurrentRow(s);
  if (!row) return;     // a pattern without data: the voices sound on as they were
  bool jumped = false;  // a position jump came earlier in this row
  s.loop_jumped = false;
  for (int32_t ch = 0; ch < s.channel_count; ++ch) {
    const Cell& cell = row[ch];
    if (s.rules.key_off_effect_before_levels && cell.effect == xm::kKeyOff && cell.param == 0 &&
        HasNote(cell)) {
      Cell without_note = cell;
      without_note.note = 0;
      ProcessChannelRow(s, s.channels[ch], without_note, jumped);
    } else {
      ProcessChannelRow(s, s.channels[ch], cell, jumped);
    }
  }
}

void ProcessTickEffects(Engine::State& s) {
  const Cell* row = CurrentRow(s);
  if (!row) return;
  for (int32_t ch = 0; ch < s.channel_count; ++ch) {
    const Cell& cell = row[ch];
    ChannelState& c = s.channels[ch];
    const Instrument* inst;
    const Sample* sample = RowSample(s, c, inst);
    ChannelRow r{s, c, cell, inst, sample};
    c.volume_offset = 0;
    c.period_offset = 0;
    c.flags = 0;
    // A release with a volume envelope reaches the envelope on its own tick,
    // as a key-off on the row's first tick does; only its volume (without an
    // envelope) waits for the effect's turn after the volume column.
    if (inst && (inst->volume.type & kEnvelopeOn) && KeysOffAtThisLaterTick(s, cell))
      ReleaseNote(s, c, inst);
    EnvelopeSteps(s, c, inst);
    VolumeColumn(s, c, cell.volume, false);
    LaterTickEffect(r);
    // A delayed note's envelopes start on its tick, as a note's on its row's
    // first tick.
    if (r.envelopes_restarted) EnvelopeSteps(s, c, inst);
    if (r.retriggered) Retrigger(r);
    KeepTremorSilence(s, c, cell);
    UpdateVoice(s, c, r.inst, r.sample);
  }
}

// Whether the song plays order list entry i (TrackerRules::missing_patterns_skipped).
bool EntryPlays(const Engine::State& s, int32_t i) {
  return !s.rules.missing_patterns_skipped || !s.patterns[s.order_list[i]].missing;
}

// The first entry from i on that the song plays, or song_length.
int32_t NextPlayedEntry(const Engine::State& s, int32_t i) {
  while (i < s.song_length && !EntryPlays(s, i)) ++i;
  return i;
}

// An entry that is passed over gives way to the next one played; past the
// last, to the first from the restart position, or from the start. A song
// of nothing but such entries stays where it is, on 64 empty rows.
void SkipMissingPattern(Engine::State& s) {
  if (EntryPlays(s, s.order)) return;
  int32_t next = NextPlayedEntry(s, s.order);
  if (next == s.song_length && s.restart_position < s.song_length)
    next = NextPlayedEntry(s, s.restart_position);
  if (next == s.song_length) next = NextPlayedEntry(s, 0);
  if (next < s.song_length) s.order = next;
}

// The row a pattern starts at when the one before ended by itself.
int32_t TakeNextPatternRow(Engine::State& s) {
  const int32_t row = s.next_pattern_row;
  s.next_pattern_row = 0;
  return row;
}

// The global volume belongs to every voice at once: a change reaches the
// channels walked before the one that made it, and those that changed nothing
// else this tick, on the same tick.
void ApplyGlobalVolumeChange(Engine::State& s, int32_t before) {
  if (s.global_volume == before || s.timing_only) return;
  for (int32_t ch = 0; ch < s.channel_count; ++ch) {
    ChannelState& c = s.channels[ch];
    Voice& v = *c.voice;
    // Levels the channel left as they were are moved by the global volume alone
    // (TrackerRules::global_volume_ramps_short).
    const uint32_t key =
        (static_cast<uint32_t>(v.left_target) << 16) | static_cast<uint32_t>(v.right_target);
    if (s.rules.global_volume_ramps_short && s.tick != 0 && key == v.target_key) v.long_ramp = 0;
    UpdateVoiceVolume(s, c);
  }
}

// Goes to the row a first tick plays: where a jump, break or loop of the row
// before sent the song, or the row after it.
void EnterNextRow(Engine::State& s) {
  if (s.next_order >= 0) {
    if (s.next_order <= s.order) s.loop_pass_count = 0;  // the passes may come again
    s.order = s.next_order;
    SkipMissingPattern(s);
    for (int32_t ch = 0; ch < s.channel_count; ++ch) s.channels[ch].finished_loop_row = -1;
  }
  if (s.next_row >= 0) s.row = s.next_row;
  s.next_order = -1;
  s.next_row = -1;
  // A break or loop naming a row the pattern does not have lands on its first row.
  if (s.row >= CurrentPattern(s).rows) s.row = 0;
}

// Where the song goes after this row when none of its effects said: the
// pattern's next row, the next pattern's, or the restart position's. False
// when a song played once ends with this row (its last row, heard to its end
// under a full ending).
bool ChooseNextRow(Engine::State& s, bool leave_loops) {
  if (!leave_loops && s.row + 1 < CurrentPattern(s).rows) {
    s.next_row = s.row + 1;
  } else if (const int32_t next_entry = NextPlayedEntry(s, s.order + 1);
             next_entry < s.song_length) {
    s.next_order = next_entry;
    s.next_row = leave_loops ? 0 : TakeNextPatternRow(s);
  } else if (s.play_once) {
    if (!s.full_ending) return false;
    s.end_at_next_row = true;  // this last row is heard to its end
  } else {
    s.next_order = s.restart_position < s.song_length ? s.restart_position : 0;
    s.next_row = leave_loops ? 0 : TakeNextPatternRow(s);
  }
  return true;
}

// A row's first tick: the row's cells, and where the song goes next. True
// when the song has ended instead.
bool StartRow(Engine::State& s) {
  const int32_t global_volume = s.global_volume;
  EnterNextRow(s);
  if (s.full_ending && FullEndingReached(s)) return true;
  ProcessRow(s);
  ApplyGlobalVolumeChange(s, global_volume);
  if (s.pattern_delay) {
    s.extra_ticks = Mul32(s.pattern_delay, s.speed);
    s.pattern_delay = 0;
  }
  // A loop set that would go round for ever leaves its pattern for the next
  // one's first row.
  const bool leave_loops = s.rules.repeated_loop_moves_on && RepeatsALoopPass(s);
  if (leave_loops) {
    for (int32_t ch = 0; ch < s.channel_count; ++ch) s.channels[ch].pattern_loop_counter = 0;
    s.next_row = -1;
  }
  if (s.full_ending) ForgetLoopedRows(s);
  return s.next_row == -1 && !ChooseNextRow(s, leave_loops);
}

}  // namespace

bool StartTick(Engine::State& s) {
  if (s.tick != 0) {
    const int32_t global_volume = s.global_volume;
    ProcessTickEffects(s);
    ApplyGlobalVolumeChange(s, global_volume);
  } else if (StartRow(s)) {
    return true;
  }
  s.frames_left_in_tick = s.samples_per_tick;
  s.tick = Add32(s.tick, 1);
  if (s.tick >= Add32(s.speed, s.extra_ticks)) {
    s.tick = 0;
    s.extra_ticks = 0;
  }
  return false;
}

}  // namespace vz::player
