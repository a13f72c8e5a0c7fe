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
  c.vibratoPosition = static_cast<uint8_t>((c.vibratoPosition + c.vibratoSpeed) % 64);
}

void VibratoStep(const Engine::State& s, ChannelState& c, bool firstTick) {
  const int32_t w = Wave(c.waveformControl & 0x0F, c.vibratoPosition);
  c.flags |= kFlagFrequency;
  if (!s.rules.trackerVibrato) {
    AdvanceVibrato(c);
    c.periodOffset = ((c.vibratoDepth * w) >> 5) >> 1;
    return;
  }
  // A depth of 15 bends by 1.86 semitones; the first half of the wave lowers
  // the pitch with either table (a linear period offset raises it, hence the
  // sign). The row's first tick plays the wave where it stands.
  if (!firstTick) AdvanceVibrato(c);
  const int32_t offset = (c.vibratoDepth * w) / 16;
  c.periodOffset = s.linear() ? -offset : offset;
}

// The volume column's vibrato steps on the row's later ticks; in the
// tracker's vibrato (TrackerRules::trackerVibrato) its first tick plays the
// wave where it stands, as effect 4's does.
void ColumnVibratoStep(const Engine::State& s, ChannelState& c, bool firstTick) {
  if (!firstTick || s.rules.trackerVibrato) VibratoStep(s, c, firstTick);
}

// Whether the volume column has stepped the vibrato this tick already, which
// takes the place of the effect's step (TrackerRules::oneVibratoStep).
bool ColumnVibratedInstead(const ChannelRow& r) {
  if (!r.s.rules.oneVibratoStep) return false;
  const uint8_t kind = r.cell.volume >> 4;
  return kind == xm::kColumnVibrato ||
         (kind == xm::kColumnVibratoSpeed && r.s.rules.columnVibratoSpeedVibrates);
}

void TremoloStep(ChannelState& c) {
  const int32_t w = Wave(static_cast<uint8_t>(c.waveformControl >> 4), c.tremoloPosition);
  c.tremoloPosition = static_cast<uint8_t>((c.tremoloPosition + c.tremoloSpeed) % 64);
  c.volumeOffset = (c.tremoloDepth * w) >> 5;
  c.flags |= kFlagVolume;
}

void TonePortamentoStep(ChannelState& c) {
  c.flags |= kFlagFrequency;
  const int32_t delta = 4 * c.tonePortamentoSpeed;
  if (c.period > c.portamentoTarget)
    c.period = std::max(Sub32(c.period, delta), c.portamentoTarget);
  else
    c.period = std::min(Add32(c.period, delta), c.portamentoTarget);
}

void VolumeSlideStep(ChannelState& c) {
  const uint8_t m = c.volumeSlideMemory;
  SetVolume(c, (m >> 4) ? c.volume + (m >> 4) : c.volume - (m & 0x0F));
  c.flags |= kFlagVolume;
}

void TremorStep(ChannelState& c) {
  c.flags |= kFlagVolume;
  if (c.tremorCounter > c.tremorOn) c.volumeOffset = Sub32(0, c.volume);
  if (c.tremorCounter > c.tremorOn + c.tremorOff) c.tremorCounter = -1;
  c.tremorCounter = static_cast<int8_t>(c.tremorCounter + 1);
}

// The tracker's tremor, on the later ticks of a row only: the counter holds
// the ticks left in the phase, bit 7 set in the phase that sounds; from 0 it
// enters that phase. The silence is kept by KeepTremorSilence.
void TrackerTremorStep(ChannelState& c) {
  const uint8_t counter = static_cast<uint8_t>(c.tremorCounter);
  bool sounding = (counter & 0x80) != 0;
  int32_t left = (counter & 0x7F) - 1;
  if (left < 0) {
    sounding = !sounding;
    left = sounding ? c.tremorOn : c.tremorOff;
  }
  c.tremorCounter = static_cast<int8_t>((sounding ? 0x80 : 0) | left);
  c.tremorSilent = sounding ? 0 : 1;
  c.flags |= kFlagVolume;
}

// Whether a tone portamento's note starts its sample after all: in a song
// ModPlug saved, when the channel plays nothing. It starts where the slide
// stands, or at its own pitch on a channel that has played nothing yet.
bool TonePortaStartsEndedSample(const Engine::State& s, ChannelState& c) {
  if (!s.rules.tonePortaRestartsEnded || !(c.flags & kFlagTrigger) || c.voice->sample) return false;
  if (c.period == 0) c.period = c.basePeriod;
  return true;
}

// Tone portamento heads for the row's note instead of starting it.
void AimTonePorta(const Engine::State& s, ChannelState& c) {
  c.portamentoTarget = c.basePeriod;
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
      r.s.rules.arpeggioCountsFromTheRowEnd ? (r.s.speed - r.s.tick) % 3 : r.s.tick % 3;
  const int32_t k = phase == 0 ? 0 : (phase == 1 ? r.x() : r.y());
  if (r.s.linear()) {
    c.periodOffset = 64 * k;
  } else {
    const int32_t m = c.noteWithRelative;
    c.periodOffset = Sub32(NotePeriod(false, m + k, r.sample->finetune),
                           NotePeriod(false, m, r.sample->finetune));
  }
  c.flags |= kFlagFrequency;
}

// The offset applies to the next note the channel starts, this row's or a
// later one's.
void SampleOffset(ChannelRow& r) {
  ChannelState& c = r.c;
  if (r.cell.param) c.sampleOffsetMemory = static_cast<uint32_t>(r.cell.param) * 256;
  if (r.s.rules.sampleOffsetWithNoteOnly && !(c.flags & kFlagTrigger)) return;
  if (c.sampleOffsetMemory < r.sample->length) {
    c.voice->startOffset = c.sampleOffsetMemory;
    return;
  }
  // Past the end of the sample a starting note has nothing to play: it starts
  // the empty sample, which fades out the note playing as any new note does.
  // Without a note the voice playing is none of the offset's business.
  if (c.flags & kFlagTrigger) {
    r.sample = &r.s.emptySample;
    c.voice->startOffset = 0;
  }
}

void PatternLoop(ChannelRow& r) {
  ChannelState& c = r.c;
  const uint8_t y = r.y();
  if (y == 0) {
    c.patternLoopRow = r.s.row;
    return;
  }
  bool jump = true;
  if (c.patternLoopCounter == 0) {
    if (r.s.rules.finishedLoopsStay && c.finishedLoopRow == r.s.row) return;
    c.patternLoopCounter = y;
  } else {
    --c.patternLoopCounter;
    jump = c.patternLoopCounter != 0;
  }
  if (!jump) {
    c.finishedLoopRow = r.s.row;
    return;
  }
  r.s.nextRow = c.patternLoopRow;
  if (r.s.rules.loopBeforeBreak) {
    r.s.nextOrder = -1;
    r.s.loopJumped = true;
  }
  if (r.s.rules.loopRowCarried) r.s.nextPatternRow = c.patternLoopRow;
}

// A slide up of Amiga periods that took the period below 1 ends the note
// (TrackerRules::amigaSlidesEndTheNote): it fades out as at a new note, and
// the channel stays silent until its next note.
void EndNoteBelowPeriodOne(ChannelRow& r, int32_t period) {
  if (period >= 1 || !r.s.rules.amigaSlidesEndTheNote || r.s.linear()) return;
  r.sample = &r.s.emptySample;
  r.c.flags |= kFlagTrigger;
}

void ExtendedFirstTick(ChannelRow& r, const RowCopies& copies) {
  ChannelState& c = r.c;
  const uint8_t y = r.y();
  switch (r.x()) {
    case xm::kFinePortaUp:
      c.period = Sub32(c.period, 4 * Remember(c.finePortamentoUpMemory, y));
      EndNoteBelowPeriodOne(r, c.period);
      break;
    case xm::kFinePortaDown:
      c.period = Add32(c.period, 4 * Remember(c.finePortamentoDownMemory, y));
      break;
    case xm::kVibratoWaveform:
      c.waveformControl = static_cast<uint8_t>((c.waveformControl & 0xF0) | y);
      break;
    case xm::kPatternLoop:
      PatternLoop(r);
      break;
    case xm::kTremoloWaveform:
      c.waveformControl = static_cast<uint8_t>((c.waveformControl & 0x0F) | (y << 4));
      break;
    case xm::kCoarsePanning:
      c.panning = y * 16;
      c.flags |= kFlagPanning;
      break;
    case xm::kFineVolumeUp:
      if (r.s.rules.separateFineVolumeMemories) {
        SetVolume(c, c.volume + Remember(c.fineVolumeUpMemory, y));
        break;
      }
      // The memory is shared with the slide down and stored negated.
      if (y) c.fineVolumeSlideMemory = static_cast<int8_t>(-y);
      SetVolume(c, c.volume - c.fineVolumeSlideMemory);
      break;
    case xm::kFineVolumeDown:
      if (r.s.rules.separateFineVolumeMemories) {
        SetVolume(c, c.volume - Remember(c.fineVolumeDownMemory, y));
        break;
      }
      if (y) c.fineVolumeSlideMemory = static_cast<int8_t>(y);
      SetVolume(c, c.volume - c.fineVolumeSlideMemory);
      break;
    case xm::kRetrigger:
      if (y == 0 && !HasNote(r.cell) && r.s.rules.retriggerZeroAtFirstTick &&
          !r.s.rules.retriggerZeroEveryTick) {
        c.flags |= kFlagFrequency | kFlagVolume | kFlagTrigger;
        r.retriggered = true;
      }
      break;
    case xm::kNoteCut:
      if (y == 0 && r.s.rules.noteCutAtTickZero) {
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
      if (r.s.rules.patternDelayAtRowSpeed)
        r.s.patternDelay = y;
      else
        r.s.extraTicks = Mul32(y, r.s.speed);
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
      r.s.rules.noteDelayInEachRepeat && r.s.speed > 0 ? r.s.tick % r.s.speed : r.s.tick;
  if (tick != r.y()) return;
  c.delayedRowTick = 1;
  if (IsKeyOffNote(r.cell)) {
    ReleaseNote(r.s, c, r.inst);
    if (r.s.rules.trackerKeyOff) {
      // The tracker then starts the envelopes and fadeout over as for a
      // new note, so only the volume the release set to 0 stays, unless
      // the row's instrument number brings it back.
      ResetInstrumentState(c, true);
      r.envelopesRestarted = true;
      const bool levels = r.s.rules.delayedKeyOffTakesInstrument;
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
  r.envelopesRestarted = true;
  ResetWavePositions(r.s, c);
  c.flags = kFlagFrequency | kFlagVolume | kFlagTrigger;
  if (!HasNote(r.cell) && r.s.rules.noteDelayWithoutNote) {
    if (r.s.rules.noteDelayRestartsNothing) {
      c.flags = static_cast<uint8_t>(c.flags & ~kFlagTrigger);
    } else {
      const int32_t n = c.note + r.sample->relativeNote;
      c.noteWithRelative = static_cast<uint8_t>(n);
      c.basePeriod = NotePeriod(r.s.linear(), n, SampleFinetune(r.s, *r.sample));
    }
  }
  c.period = c.basePeriod;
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
      const uint8_t every = y == 0 && r.s.rules.retriggerZeroEveryTick ? 1 : y;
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

void GlobalVolumeSlide(Engine::State& s) {
  const uint8_t m = s.globalVolumeSlideMemory;
  s.globalVolume =
      std::clamp((m >> 4) ? s.globalVolume + (m >> 4) : s.globalVolume - (m & 0x0F), 0, 64);
}

void PanSlide(const Engine::State& s, ChannelState& c) {
  const uint8_t m = c.panningSlideMemory;
  const int32_t unit = s.rules.panningSlidesFourfold ? 4 : 1;
  c.panning = (m >> 4) ? std::min(Add32(c.panning, unit * (m >> 4)), 255)
                       : std::max(Sub32(c.panning, unit * (m & 0x0F)), 0);
  c.flags |= kFlagPanning;
}

void MultiRetrig(ChannelRow& r) {
  ChannelState& c = r.c;
  const uint8_t volumeChange = c.retriggerMemory >> 4, interval = c.retriggerMemory & 0x0F;
  if (interval == 0 || r.s.tick % interval != 0) return;
  c.flags |= kFlagTrigger;
  if (volumeChange) {
    SetVolume(c, RetriggerVolume(volumeChange, c.volume));
    c.flags |= kFlagVolume;
  }
}

}  // namespace

void ReleaseKeepingVolume(ChannelState& c) {
  c.keyOff = 1;
  c.flags |= kFlagVolume;
}

void ReleaseNote(const Engine::State& s, ChannelState& c, const Instrument* inst) {
  ReleaseKeepingVolume(c);
  if (inst && (inst->volume.type & kEnvelopeOn)) return;
  if (s.rules.keyOffFadesWithoutEnvelope) c.fadesWithoutEnvelope = 1;
  if (s.rules.trackerKeyOff)
    SetVolume(c, 0);
  else
    c.volumeEnvelope.output = 0;
}

void ResetWavePositions(const Engine::State& s, ChannelState& c) {
  if ((c.waveformControl & 0x0F) < 4) c.vibratoPosition = 0;
  if ((c.waveformControl >> 4) < 4) c.tremoloPosition = 0;
  if (s.rules.trackerTremor) {
    c.tremorCounter = 0;
    c.tremorSilent = 0;
  }
}

void KeepTremorSilence(const Engine::State& s, ChannelState& c, const Cell& cell) {
  if (!s.rules.trackerTremor || !c.tremorSilent) return;
  if (s.rules.tremorSilenceEnds && cell.effect != xm::kTremor) {
    c.tremorSilent = 0;
    return;
  }
  c.volumeOffset = Sub32(0, c.volume);
  c.flags |= kFlagVolume;
}

void KeyOffEffectFirstTick(const Engine::State& s, ChannelState& c, const Cell& cell,
                           const Instrument* inst) {
  if (cell.effect != xm::kKeyOff) return;
  if (s.rules.keyOffEffectEarly) {
    ReleaseKeepingVolume(c);
    c.fadesWithoutEnvelope = 1;
    return;
  }
  if (!s.rules.keyOffAtItsTick || cell.param == 0) ReleaseNote(s, c, inst);
}

bool KeysOffAtThisLaterTick(const Engine::State& s, const Cell& cell) {
  return cell.effect == xm::kKeyOff && s.rules.keyOffAtItsTick && !s.rules.keyOffEffectEarly &&
         s.tick == cell.param;
}

void VolumeColumn(const Engine::State& s, ChannelState& c, uint8_t v, bool firstTick) {
  const uint8_t y = v & 0x0F;
  if (v >= xm::kColumnSetVolumeFirst && v <= xm::kColumnSetVolumeLast) {
    if (firstTick) SetVolume(c, v - xm::kColumnSetVolumeFirst);
    return;
  }
  const uint8_t command = v >> 4;
  const bool slide = command == xm::kColumnSlideDown || command == xm::kColumnSlideUp ||
                     command == xm::kColumnPanLeft || command == xm::kColumnPanRight;
  if (slide && firstTick && s.rules.volumeColumnSlidesLater) return;
  switch (command) {
    case xm::kColumnSlideDown:
      SetVolume(c, c.volume - y);
      if (!firstTick) c.flags |= kFlagVolume;
      break;
    case xm::kColumnSlideUp:
      SetVolume(c, c.volume + y);
      if (!firstTick) c.flags |= kFlagVolume;
      break;
    case xm::kColumnFineDown:
      if (firstTick) SetVolume(c, c.volume - y);
      break;
    case xm::kColumnFineUp:
      if (firstTick) SetVolume(c, c.volume + y);
      break;
    case xm::kColumnVibratoSpeed:
      if (firstTick && (y != 0 || !s.rules.columnVibratoZeroKeeps)) c.vibratoSpeed = y;
      if (s.rules.columnVibratoSpeedVibrates) ColumnVibratoStep(s, c, firstTick);
      break;
    case xm::kColumnVibrato:
      if (y != 0 || !s.rules.columnVibratoZeroKeeps) c.vibratoDepth = static_cast<int8_t>(y);
      ColumnVibratoStep(s, c, firstTick);
      break;
    case xm::kColumnSetPanning:
      if (!firstTick) break;
      c.panning = y * 16;
      c.flags |= kFlagPanning;
      break;
    case xm::kColumnPanLeft:
      c.panning = Sub32(c.panning, s.rules.panningSlidesFourfold ? 4 * y : y);
      if (s.rules.volumeColumnPanningKept) c.panning = std::max(c.panning, 0);
      c.flags |= kFlagPanning;
      break;
    case xm::kColumnPanRight:
      c.panning = Add32(c.panning, s.rules.panningSlidesFourfold ? 4 * y : y);
      if (s.rules.volumeColumnPanningKept) c.panning = std::min(c.panning, 255);
      c.flags |= kFlagPanning;
      break;
    case xm::kColumnTonePorta:
      if (!firstTick) {
        TonePortamentoStep(c);
        break;
      }
      if (y != 0) c.tonePortamentoSpeed = static_cast<uint8_t>(y * 16);
      c.portamentoTarget = c.basePeriod;
      if (!TonePortaStartsEndedSample(s, c)) c.flags &= static_cast<uint8_t>(~kFlagTrigger);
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
      Remember(c.portamentoMemory, param);
      break;
    case xm::kPortaDown:
      Remember(s.rules.portamentoMemoriesApart ? c.portamentoDownMemory : c.portamentoMemory,
               param);
      break;
    case xm::kTonePorta:
      Remember(c.tonePortamentoSpeed, param);
      AimTonePorta(s, c);
      break;
    case xm::kVibrato:
      if (r.x()) c.vibratoSpeed = r.x();
      if (r.y()) c.vibratoDepth = static_cast<int8_t>(r.y());
      VibratoStep(s, c, true);
      break;
    case xm::kTonePortaVolumeSlide:
      Remember(c.volumeSlideMemory, param);
      AimTonePorta(s, c);
      break;
    case xm::kVibratoVolumeSlide:
      Remember(c.volumeSlideMemory, param);
      VibratoStep(s, c, true);
      break;
    case xm::kTremolo:
      if (r.x()) c.tremoloSpeed = r.x();
      if (r.y()) c.tremoloDepth = static_cast<int8_t>(r.y());
      break;
    case xm::kSetPanning:
      c.panning = param;
      c.flags |= kFlagPanning;
      break;
    case xm::kSampleOffset:
      SampleOffset(r);
      break;
    case xm::kVolumeSlide:
      Remember(c.volumeSlideMemory, param);
      break;
    case xm::kPositionJump:
      if (s.loopJumped) break;  // as a break, TrackerRules::loopBeforeBreak
      s.nextOrder = param >= s.songLength ? 0 : param;
      s.nextRow = 0;
      s.nextPatternRow = 0;
      jumped = true;
      break;
    case xm::kSetVolume:
      SetVolume(c, param);
      break;
    case xm::kPatternBreak:
      if (s.loopJumped) break;
      s.nextRow = 10 * r.x() + r.y();
      s.nextPatternRow = 0;
      if (!jumped) s.nextOrder = s.order + 1 >= s.songLength ? 0 : s.order + 1;
      break;
    case xm::kExtended:
      ExtendedFirstTick(r, copies);
      break;
    case xm::kSpeedTempo:
      if (param < 32)
        s.speed = param;
      else
        s.samplesPerTick = TickFrames(s.frameRate, param);
      break;
    case xm::kGlobalVolume:
      s.globalVolume = std::min<int32_t>(param, 64);
      break;
    case xm::kGlobalVolumeSlide:
      Remember(s.globalVolumeSlideMemory, param);
      break;
    case xm::kEnvelopePosition:
      if (r.inst && (r.inst->volume.type & kEnvelopeOn))
        SetEnvelopePosition(r.inst->volume, c.volumeEnvelope, param);
      if (r.inst && s.rules.panningFollowsLxx && (r.inst->volume.type & kEnvelopeSustain) &&
          (r.inst->panning.type & kEnvelopeOn))
        SetEnvelopePosition(r.inst->panning, c.panningEnvelope, param);
      break;
    case xm::kPanSlide:
      Remember(c.panningSlideMemory, param);
      if (param) c.flags |= kFlagPanning;
      break;
    case xm::kMultiRetrig:
      Remember(c.retriggerMemory, param);
      break;
    case xm::kTremor:
      if (param) {
        c.tremorOn = r.x();
        c.tremorOff = r.y();
      }
      if (!s.rules.trackerTremor) TremorStep(c);
      break;
    case xm::kExtraFinePorta:
      if (r.x() == 1) {
        c.period = Sub32(c.period, Remember(c.extraFineUpMemory, r.y()));
        EndNoteBelowPeriodOne(r, c.period);
      }
      if (r.x() == 2) c.period = Add32(c.period, Remember(c.extraFineDownMemory, r.y()));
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
      const int32_t period = Sub32(c.period, 4 * c.portamentoMemory);
      c.period = std::max(period, 1);
      c.periodOffset = 0;
      c.flags |= kFlagFrequency;
      EndNoteBelowPeriodOne(r, period);
      break;
    }
    case xm::kPortaDown:
      c.period =
          std::max(Add32(c.period, 4 * (r.s.rules.portamentoMemoriesApart ? c.portamentoDownMemory
                                                                          : c.portamentoMemory)),
                   1);
      c.periodOffset = 0;
      c.flags |= kFlagFrequency;
      break;
    case xm::kTonePorta:
      TonePortamentoStep(c);
      break;
    case xm::kVibrato:
      if (!ColumnVibratedInstead(r)) VibratoStep(r.s, c, false);
      break;
    case xm::kTonePortaVolumeSlide:
      TonePortamentoStep(c);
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
      GlobalVolumeSlide(r.s);
      break;
    case xm::kPanSlide:
      PanSlide(r.s, c);
      break;
    case xm::kMultiRetrig:
      MultiRetrig(r);
      break;
    case xm::kTremor:
      if (r.s.rules.trackerTremor)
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
