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
  inst = c.instrument < s.instrumentCount ? &s.instruments[c.instrument] : nullptr;
  if (!inst) return &s.emptySample;
  const uint8_t number = inst->sampleForNote[c.note];
  // References past the instrument's own samples are null: in the panel's songs,
  // which have at most 16, a number of 16 or more gives no sample.
  if (number < Instrument::kMaxSamples && inst->samples[number]) return inst->samples[number];
  return &s.emptySample;
}

// The envelopes of the tick, then the fadeout of a released note. Without a
// volume envelope a release silences the note at once (the tracker's key-off
// leaves it to the channel's volume, and nothing fades).
void StepEnvelopes(ChannelState& c, const Instrument* inst) {
  if (inst && (inst->volume.type & kEnvelopeOn)) {
    EnvelopeStep(inst->volume, c.volumeEnvelope, c.keyOff != 0);
    c.flags |= kFlagVolume;
  }
  if (inst && (inst->panning.type & kEnvelopeOn)) {
    EnvelopeStep(inst->panning, c.panningEnvelope, c.keyOff != 0);
    c.flags |= kFlagPanning;
  }
}

void EnvelopeSteps(const Engine::State& s, ChannelState& c, const Instrument* inst) {
  StepEnvelopes(c, inst);
  if (!c.keyOff) return;
  if (!(inst && (inst->volume.type & kEnvelopeOn))) {
    if (!s.rules.trackerKeyOff)
      c.volumeEnvelope.output = 0;
    else if (!c.fadesWithoutEnvelope)
      return;
  }
  FadeoutStep(c, inst);
  c.flags |= kFlagVolume;
}

const Pattern& CurrentPattern(const Engine::State& s) {
  return s.patterns[s.orderList[s.order]];
}

const Cell* CurrentRow(const Engine::State& s) {
  const Pattern& pat = CurrentPattern(s);
  if (!pat.cells) return nullptr;
  return pat.cells + static_cast<size_t>(s.row) * s.channelCount;
}

// The cell's note sets the period to reach (or to play at once) and starts
// the note.
void TakeNote(ChannelRow& r) {
  ChannelState& c = r.c;
  const int32_t n = (r.cell.note - 1) + r.sample->relativeNote;
  c.noteWithRelative = static_cast<uint8_t>(n);
  const int32_t finetune =
      SetsFinetune(r.cell) ? FinetuneOf(r.cell) : SampleFinetune(r.s, *r.sample);
  c.basePeriod = NotePeriod(r.s.linear(), n, finetune);
  const bool columnTonePorta = (r.cell.volume >> 4) == xm::kColumnTonePorta;
  if (!IsTonePorta(r.cell) && !columnTonePorta) c.period = c.basePeriod;
  c.flags |= kFlagTrigger;
}

void TakeSampleLevels(ChannelRow& r) {
  ChannelState& c = r.c;
  SetVolume(c, r.sample->volume);
  c.flags |= kFlagVolume;
  if (r.s.rules.instrumentKeepsPanning && !HasNote(r.cell)) return;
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
// (TrackerRules::waitingInstrumentAfterMissing).
bool TakeInstrumentNumber(const Engine::State& s, ChannelState& c, const Cell& cell) {
  if (cell.instrument) {
    if (s.rules.instrumentWaitsForNote && !HasNote(cell) && !IsNoteDelay(cell)) {
      c.waitingInstrument = cell.instrument;
      return false;
    }
    c.instrument = static_cast<uint8_t>(cell.instrument - 1);
    c.waitingInstrument = 0;
  } else if (c.waitingInstrument && HasNote(cell)) {
    const bool afterMissing =
        s.rules.waitingInstrumentAfterMissing && c.instrument >= s.instrumentCount;
    c.instrument = static_cast<uint8_t>(c.waitingInstrument - 1);
    c.waitingInstrument = 0;
    return afterMissing;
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
  if (s.rules.retriggerTakesNamedInstrument && c.waitingInstrument && r.cell.instrument &&
      !HasNote(r.cell)) {
    c.instrument = static_cast<uint8_t>(c.waitingInstrument - 1);
    c.waitingInstrument = 0;
    r.sample = RowSample(s, c, r.inst);
    const int32_t n = c.note + r.sample->relativeNote;
    c.noteWithRelative = static_cast<uint8_t>(n);
    c.basePeriod = NotePeriod(s.linear(), n, SampleFinetune(s, *r.sample));
    c.period = c.basePeriod;
  }
  if (!s.rules.retriggerRestartsEnvelopes) return;
  c.volumeEnvelope = EnvelopeState{};
  c.volumeEnvelope.output = 64;
  c.panningEnvelope = EnvelopeState{};
  c.panningEnvelope.output = 32;
  c.flags |= kFlagVolume | kFlagPanning;
  StepEnvelopes(c, r.inst);
}

void ProcessChannelRow(Engine::State& s, ChannelState& c, const Cell& cell, bool& jumped) {
  const bool released = c.keyOff != 0;
  c.emptyCell = cell.note == 0 && cell.instrument == 0 && cell.volume == 0 && cell.effect == 0 &&
                cell.param == 0;
  // In ModPlug's songs, a tone portamento's note moves on to the
  // instrument its row names: the voice goes on from where it stands with
  // that instrument's sample, volume and envelopes.
  const bool portaSwitches = s.rules.tonePortaSwitchesSample && cell.instrument && HasNote(cell) &&
                             (IsTonePorta(cell) || (cell.volume >> 4) == xm::kColumnTonePorta);
  const bool columnPortaKeeps = s.rules.columnPortaKeepsInstrument && cell.instrument &&
                                (cell.volume >> 4) == xm::kColumnTonePorta;
  const bool takesWaitingLevels = ((!IsTonePorta(cell) && !columnPortaKeeps) || portaSwitches) &&
                                  TakeInstrumentNumber(s, c, cell);
  if (!IsTonePorta(cell) && HasNote(cell)) c.note = static_cast<uint8_t>(cell.note - 1);
  const Instrument* inst;
  const Sample* sample = RowSample(s, c, inst);
  ChannelRow r{s, c, cell, inst, sample};
  const RowCopies copies{c.period, c.volume, c.panning};
  // A tremolo that stops leaves its last offset in the volume.
  if (cell.effect != xm::kTremolo && c.previousEffect == xm::kTremolo)
    SetVolume(c, c.volume + c.volumeOffset);
  c.previousEffect = cell.effect;
  c.volumeOffset = 0;
  c.periodOffset = 0;
  c.flags = kFlagFrequency | kFlagVolume;
  if (HasNote(cell)) TakeNote(r);
  const bool namedMissing = !inst || cell.instrument > s.instrumentCount;
  const bool emptyInstrument = s.rules.missingInstrumentKept && namedMissing && !HasNote(cell);
  // A delayed key-off waits for its tick. The tracker's key-off comes before
  // the row's instrument number and volume column, which can bring back the
  // volume it set to 0; the instrument number then neither restarts the
  // envelopes nor undoes the release.
  const bool keyOff = IsKeyOffNote(cell) && !IsNoteDelay(cell);
  const bool trackerKeyOff = keyOff && s.rules.trackerKeyOff;
  if (trackerKeyOff) ReleaseNote(s, c, inst);
  if (cell.instrument && !emptyInstrument) {
    if (!trackerKeyOff)
      TakeInstrument(r);
    else if (!s.rules.keyOffIgnoresInstrument)
      TakeSampleLevels(r);
  } else if (takesWaitingLevels) {
    TakeInstrument(r);
  }
  if (keyOff && !trackerKeyOff) ReleaseNote(s, c, inst);
  // K00 as the tracker plays it: a key-off before the row's instrument
  // number and volume column, which bring the volume back, unless the note
  // was released already.
  const bool keyOffEffectFirst = s.rules.keyOffEffectBeforeLevels && !released &&
                                 cell.effect == xm::kKeyOff && cell.param == 0;
  if (keyOffEffectFirst) {
    ReleaseNote(s, c, inst);
    if (cell.instrument && !emptyInstrument) TakeSampleLevels(r);
  }
  VolumeColumn(s, c, cell.volume, true);
  if (!keyOffEffectFirst) KeyOffEffectFirstTick(s, c, cell, inst);
  EnvelopeSteps(s, c, inst);
  FirstTickEffect(r, copies, jumped);
  if (r.retriggered) Retrigger(r);
  KeepTremorSilence(s, c, cell);
  if (portaSwitches && !(c.flags & kFlagTrigger) && c.voice->sample && c.voice->sample != r.sample)
    SwitchVoiceSample(*c.voice, r.sample);
  UpdateVoice(s, c, r.inst, r.sample);
}

void ProcessRow(Engine::State& s) {
  const Cell* row = CurrentRow(s);
  if (!row) return;     // a pattern without data: the voices sound on as they were
  bool jumped = false;  // a position jump came earlier in this row
  s.loopJumped = false;
  for (int32_t ch = 0; ch < s.channelCount; ++ch) {
    const Cell& cell = row[ch];
    if (s.rules.keyOffEffectBeforeLevels && cell.effect == xm::kKeyOff && cell.param == 0 &&
        HasNote(cell)) {
      Cell withoutNote = cell;
      withoutNote.note = 0;
      ProcessChannelRow(s, s.channels[ch], withoutNote, jumped);
    } else {
      ProcessChannelRow(s, s.channels[ch], cell, jumped);
    }
  }
}

void ProcessTickEffects(Engine::State& s) {
  const Cell* row = CurrentRow(s);
  if (!row) return;
  for (int32_t ch = 0; ch < s.channelCount; ++ch) {
    const Cell& cell = row[ch];
    ChannelState& c = s.channels[ch];
    const Instrument* inst;
    const Sample* sample = RowSample(s, c, inst);
    ChannelRow r{s, c, cell, inst, sample};
    c.volumeOffset = 0;
    c.periodOffset = 0;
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
    if (r.envelopesRestarted) EnvelopeSteps(s, c, inst);
    if (r.retriggered) Retrigger(r);
    KeepTremorSilence(s, c, cell);
    UpdateVoice(s, c, r.inst, r.sample);
  }
}

// The row a pattern starts at when the one before ended by itself.
int32_t TakeNextPatternRow(Engine::State& s) {
  const int32_t row = s.nextPatternRow;
  s.nextPatternRow = 0;
  return row;
}

// The global volume belongs to every voice at once: a change reaches the
// channels walked before the one that made it, and those that changed nothing
// else this tick, on the same tick.
void ApplyGlobalVolumeChange(Engine::State& s, int32_t before) {
  if (s.globalVolume == before) return;
  for (int32_t ch = 0; ch < s.channelCount; ++ch) UpdateVoiceVolume(s, s.channels[ch]);
}

}  // namespace

bool StartTick(Engine::State& s) {
  const int32_t globalVolume = s.globalVolume;
  if (s.tick != 0) {
    ProcessTickEffects(s);
    ApplyGlobalVolumeChange(s, globalVolume);
  } else {
    if (s.nextOrder >= 0) {
      if (s.nextOrder <= s.order) s.loopPassCount = 0;  // the passes may come again
      s.order = s.nextOrder;
      for (int32_t ch = 0; ch < s.channelCount; ++ch) s.channels[ch].finishedLoopRow = -1;
    }
    if (s.nextRow >= 0) s.row = s.nextRow;
    s.nextOrder = -1;
    s.nextRow = -1;
    // A break or loop naming a row the pattern does not have lands on its first row.
    if (s.row >= CurrentPattern(s).rows) s.row = 0;
    if (s.fullEnding && FullEndingReached(s)) return true;
    ProcessRow(s);
    ApplyGlobalVolumeChange(s, globalVolume);
    if (s.patternDelay) {
      s.extraTicks = Mul32(s.patternDelay, s.speed);
      s.patternDelay = 0;
    }
    // A loop set that would go round for ever leaves its pattern for the next
    // one's first row.
    const bool leaveLoops = s.rules.repeatedLoopMovesOn && RepeatsALoopPass(s);
    if (leaveLoops) {
      for (int32_t ch = 0; ch < s.channelCount; ++ch) s.channels[ch].patternLoopCounter = 0;
      s.nextRow = -1;
    }
    if (s.fullEnding) ForgetLoopedRows(s);
    if (s.nextRow == -1) {
      if (!leaveLoops && s.row + 1 < CurrentPattern(s).rows) {
        s.nextRow = s.row + 1;
      } else if (s.order + 1 < s.songLength) {
        s.nextOrder = s.order + 1;
        s.nextRow = leaveLoops ? 0 : TakeNextPatternRow(s);
      } else if (s.playOnce) {
        if (!s.fullEnding) return true;
        s.endAtNextRow = true;  // this last row is heard to its end
      } else {
        s.nextOrder = s.restartPosition < s.songLength ? s.restartPosition : 0;
        s.nextRow = leaveLoops ? 0 : TakeNextPatternRow(s);
      }
    }
  }
  s.framesLeftInTick = s.samplesPerTick;
  s.tick = Add32(s.tick, 1);
  if (s.tick >= Add32(s.speed, s.extraTicks)) {
    s.tick = 0;
    s.extraTicks = 0;
  }
  return false;
}

}  // namespace vz::player
