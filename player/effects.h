// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The actions the sequencer runs for the pattern effects on a row's first tick
// and on its later ticks. Adding an effect: give it a name in xm/format.h, then
// a case in FirstTickEffect and/or LaterTickEffect (effects.cpp); every effect
// reaches both.

#include <cstdint>

#include "player/period.h"
#include "player/song.h"
#include "xm/format.h"

namespace vz::player {

inline bool HasNote(const Cell& cell) {
  return cell.note >= 1 && cell.note <= xm::kLastNote;
}
inline bool IsKeyOffNote(const Cell& cell) {
  return cell.note > xm::kLastNote;
}
inline bool IsTonePorta(const Cell& cell) {
  return cell.effect == xm::kTonePorta || cell.effect == xm::kTonePortaVolumeSlide;
}
// A note delay of 0 is no delay.
inline bool IsNoteDelay(const Cell& cell) {
  return cell.effect == xm::kExtended && (cell.param >> 4) == xm::kNoteDelay &&
         (cell.param & 0x0F) != 0;
}
// E5y: the finetune of the row's note, on the scale of the sample's finetune.
inline bool SetsFinetune(const Cell& cell) {
  return cell.effect == xm::kExtended && (cell.param >> 4) == xm::kSetFinetune;
}
inline int32_t FinetuneOf(const Cell& cell) {
  return (cell.param & 0x0F) * 16 - 128;
}

// The finetune a note of the sample is tuned by.
inline int32_t SampleFinetune(const Engine::State& s, const Sample& sample) {
  return s.rules.finetune_in_steps && s.linear() ? sample.finetune & ~7 : sample.finetune;
}

// The period of note n (0 is C-0) at a finetune, by the tracker's Amiga table
// where the rules take it.
inline int32_t NotePeriodOf(const Engine::State& s, int32_t n, int32_t finetune) {
  if (!s.linear() && s.rules.amiga_period_table) return TableAmigaPeriod(n, finetune);
  return NotePeriod(s.linear(), n, finetune);
}

// Every change of a channel's volume keeps it within 0..64, so a slide past
// either end cannot leave the rows that follow silent or over-loud.
inline void SetVolume(ChannelState& c, int32_t v) {
  c.volume = v < 0 ? 0 : (v > 64 ? 64 : v);
}

// One channel at its cell of the current row.
struct ChannelRow {
  Engine::State& s;
  ChannelState& c;
  const Cell& cell;
  const Instrument* inst;  // null when the channel's instrument does not exist
  const Sample* sample;    // the row's sample, or the song's empty sample
  // Set when a note delay restarted the envelopes on this tick, after the
  // tick's envelope step: the sequencer then takes their first step.
  bool envelopes_restarted = false;
  // Set when E9x started the note again on this tick.
  bool retriggered = false;

  uint8_t x() const { return cell.param >> 4; }
  uint8_t y() const { return cell.param & 0x0F; }
};

// Period, volume and panning as they were before the row (a note delay puts
// them back until its tick comes).
struct RowCopies {
  int32_t period, volume, panning;
};

void FirstTickEffect(ChannelRow& r, const RowCopies& copies, bool& jumped);
// Effect K on the row's first tick: the release it makes there
// (TrackerRules::key_off_at_its_tick, key_off_effect_early).
void KeyOffEffectFirstTick(const Engine::State& s, ChannelState& c, const Cell& cell,
                           const Instrument* inst);
// Effect K at a later tick (TrackerRules::key_off_at_its_tick).
bool KeysOffAtThisLaterTick(const Engine::State& s, const Cell& cell);
void LaterTickEffect(ChannelRow& r);
void VolumeColumn(const Engine::State& s, ChannelState& c, uint8_t v, bool first_tick);
// Key-off: the envelopes go on past their sustain and the fadeout starts;
// without a volume envelope the note falls silent at once
// (TrackerRules::tracker_key_off: its volume does).
void ReleaseNote(const Engine::State& s, ChannelState& c, const Instrument* inst);
// The release alone: the note keeps its volume even without a volume envelope.
void ReleaseKeepingVolume(ChannelState& c);
// Vibrato and tremolo restart with a new instrument unless their waveform
// says to keep going (waveform 4 and above); the tracker's tremor starts over
// too.
void ResetWavePositions(const Engine::State& s, ChannelState& c);
// The tracker's tremor: silent when its effect ended, it stays so
// (TrackerRules::tremor_silence_ends: until a row without it).
void KeepTremorSilence(const Engine::State& s, ChannelState& c, const Cell& cell);

}  // namespace vz::player
