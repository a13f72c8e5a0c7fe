// The song clock and the effects: rows on the first tick of a row, the
// continuous effects on every later tick, each channel ending its tick by
// handing its state to its voice.

#include <algorithm>

#include "player/song.h"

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

const Sample* RowSample(Engine::State& s, const ChannelState& c, const Instrument*& inst) {
  inst = c.instrument < s.instrumentCount ? &s.instruments[c.instrument] : nullptr;
  if (!inst) return &s.emptySample;
  const uint8_t number = inst->sampleForNote[c.note];
  if (number < 16 && inst->samples[number]) return inst->samples[number];
  return &s.emptySample;
}

// A nonzero parameter is stored; zero reuses what is stored.
inline uint8_t Remember(uint8_t& memory, uint8_t param) {
  if (param != 0) memory = param;
  return memory;
}

void VibratoStep(ChannelState& c) {
  const int32_t w = Wave(c.waveformControl & 0x0F, c.vibratoPosition);
  c.vibratoPosition = static_cast<uint8_t>((c.vibratoPosition + c.vibratoSpeed) % 64);
  c.periodOffset = ((c.vibratoDepth * w) >> 5) >> 1;
  c.flags |= kFlagFrequency;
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
  c.volume = (m >> 4) ? Add32(c.volume, m >> 4) : Sub32(c.volume, m & 0x0F);
  c.flags |= kFlagVolume;
}

void TremorStep(ChannelState& c) {
  c.flags |= kFlagVolume;
  if (c.tremorCounter > c.tremorOn) c.volumeOffset = Sub32(0, c.volume);
  if (c.tremorCounter > c.tremorOn + c.tremorOff) c.tremorCounter = -1;
  c.tremorCounter = static_cast<int8_t>(c.tremorCounter + 1);
}

int32_t RetriggerVolume(int32_t x, int32_t v) {
  switch (x) {
    case 1:
      return Sub32(v, 1);
    case 2:
      return Sub32(v, 2);
    case 3:
      return Sub32(v, 4);
    case 4:
      return Sub32(v, 8);
    case 5:
      return Sub32(v, 16);
    case 6:
      return static_cast<int32_t>(static_cast<int64_t>(v) * 2 / 3);
    case 7:
      return v >> 1;
    case 9:
      return Add32(v, 1);
    case 10:
      return Add32(v, 2);
    case 11:
      return Add32(v, 4);
    case 12:
      return Add32(v, 8);
    case 13:
      return Add32(v, 16);
    case 14:
      return static_cast<int32_t>((static_cast<int64_t>(v) * 3) >> 1);
    case 15:
      return Mul32(v, 2);
    default:
      return v;
  }
}

void ResetWavePositions(ChannelState& c) {
  if ((c.waveformControl & 0x0F) < 4) c.vibratoPosition = 0;
  if ((c.waveformControl >> 4) < 4) c.tremoloPosition = 0;
}

void VolumeColumnFirstTick(ChannelState& c, uint8_t v) {
  const uint8_t y = v & 0x0F;
  if (v >= 0x10 && v <= 0x50) {
    c.volume = v - 0x10;
    return;
  }
  switch (v >> 4) {
    case 0x6:
    case 0x8:
      c.volume = Sub32(c.volume, y);
      break;
    case 0x7:
    case 0x9:
      c.volume = Add32(c.volume, y);
      break;
    case 0xA:
      c.vibratoSpeed = y;
      break;
    case 0xB:
      c.vibratoDepth = static_cast<int8_t>(y);
      break;
    case 0xC:
      c.panning = y * 16;
      c.flags |= kFlagPanning;
      break;
    case 0xD:
      c.panning = Sub32(c.panning, y);
      c.flags |= kFlagPanning;
      break;
    case 0xE:
      c.panning = Add32(c.panning, y);
      c.flags |= kFlagPanning;
      break;
    case 0xF:
      if (y != 0) c.tonePortamentoSpeed = static_cast<uint8_t>(y * 16);
      c.portamentoTarget = c.basePeriod;
      c.flags &= static_cast<uint8_t>(~kFlagTrigger);
      break;
    default:
      break;
  }
}

void VolumeColumnLaterTick(ChannelState& c, uint8_t v) {
  const uint8_t y = v & 0x0F;
  switch (v >> 4) {
    case 0x6:
      c.volume = Sub32(c.volume, y);
      c.flags |= kFlagVolume;
      break;
    case 0x7:
      c.volume = Add32(c.volume, y);
      c.flags |= kFlagVolume;
      break;
    case 0xB:
      c.vibratoDepth = static_cast<int8_t>(y);
      VibratoStep(c);
      break;
    case 0xD:
      c.panning = Sub32(c.panning, y);
      c.flags |= kFlagPanning;
      break;
    case 0xE:
      c.panning = Add32(c.panning, y);
      c.flags |= kFlagPanning;
      break;
    case 0xF:
      TonePortamentoStep(c);
      break;
    default:
      break;
  }
}

struct RowCopies {
  int32_t period, volume, panning;
};

// Effect actions on the first tick of a row.
void FirstTickEffect(Engine::State& s, ChannelState& c, const Cell& cell, Sample* sample,
                     const Instrument* inst, const RowCopies& copies, bool& jumped) {
  const uint8_t param = cell.param;
  const uint8_t x = param >> 4, y = param & 0x0F;
  switch (cell.effect) {
    case 0x1:
    case 0x2:
      Remember(c.portamentoMemory, param);
      break;
    case 0x3:
      Remember(c.tonePortamentoSpeed, param);
      c.portamentoTarget = c.basePeriod;
      c.flags &= static_cast<uint8_t>(~(kFlagFrequency | kFlagTrigger));
      break;
    case 0x4:
      if (x) c.vibratoSpeed = x;
      if (y) c.vibratoDepth = static_cast<int8_t>(y);
      VibratoStep(c);
      break;
    case 0x5:
      Remember(c.volumeSlideMemory, param);
      c.portamentoTarget = c.basePeriod;
      c.flags &= static_cast<uint8_t>(~(kFlagFrequency | kFlagTrigger));
      break;
    case 0x6:
      Remember(c.volumeSlideMemory, param);
      VibratoStep(c);
      break;
    case 0x7:
      if (x) c.tremoloSpeed = x;
      if (y) c.tremoloDepth = static_cast<int8_t>(y);
      break;
    case 0x8:
      c.panning = param;
      c.flags |= kFlagPanning;
      break;
    case 0x9: {
      if (param) c.sampleOffsetMemory = static_cast<uint32_t>(param) * 256;
      Voice& v = *c.voice;
      if (static_cast<uint64_t>(c.sampleOffsetMemory) >=
          static_cast<uint64_t>(sample->loopStart) + sample->loopLength) {
        c.flags &= static_cast<uint8_t>(~kFlagTrigger);
        v.position = 0;
        v.startOffset = 0;
      } else {
        v.startOffset = c.sampleOffsetMemory;
      }
      break;
    }
    case 0xA:
      Remember(c.volumeSlideMemory, param);
      break;
    case 0xB:
      s.nextOrder = param >= s.songLength ? 0 : param;
      s.nextRow = 0;
      jumped = true;
      break;
    case 0xC:
      c.volume = param;
      break;
    case 0xD:
      s.nextRow = 10 * x + y;
      if (!jumped) s.nextOrder = s.order + 1 >= s.songLength ? 0 : s.order + 1;
      break;
    case 0xE:
      switch (x) {
        case 0x1:
          c.period = Sub32(c.period, 4 * Remember(c.finePortamentoUpMemory, y));
          break;
        case 0x2:
          c.period = Add32(c.period, 4 * Remember(c.finePortamentoDownMemory, y));
          break;
        case 0x4:
          c.waveformControl = static_cast<uint8_t>((c.waveformControl & 0xF0) | y);
          break;
        case 0x5:
          sample->finetune = static_cast<int8_t>(y);
          break;
        case 0x6:
          if (y == 0) {
            c.patternLoopRow = s.row;
          } else {
            bool jump = true;
            if (c.patternLoopCounter == 0) {
              c.patternLoopCounter = y;
            } else {
              --c.patternLoopCounter;
              jump = c.patternLoopCounter != 0;
            }
            if (jump) s.nextRow = c.patternLoopRow;
          }
          break;
        case 0x7:
          c.waveformControl = static_cast<uint8_t>((c.waveformControl & 0x0F) | (y << 4));
          break;
        case 0x8:
          c.panning = y * 16;
          c.flags |= kFlagPanning;
          break;
        case 0xA:
          if (y) c.fineVolumeSlideMemory = static_cast<int8_t>(-y);
          c.volume = Sub32(c.volume, c.fineVolumeSlideMemory);
          break;
        case 0xB:
          if (y) c.fineVolumeSlideMemory = static_cast<int8_t>(y);
          c.volume = Sub32(c.volume, c.fineVolumeSlideMemory);
          break;
        case 0xD:
          c.period = copies.period;
          c.volume = copies.volume;
          c.panning = copies.panning;
          c.flags = 0;
          break;
        case 0xE:
          s.extraTicks = Mul32(y, s.speed);
          break;
        default:
          break;
      }
      break;
    case 0xF:
      if (param < 32)
        s.speed = param;
      else
        s.samplesPerTick = 120000u / param;
      break;
    case 0x10:
      s.globalVolume = param;
      break;
    case 0x11:
      Remember(s.globalVolumeSlideMemory, param);
      break;
    case 0x15:
      if (inst && (inst->volume.type & kEnvelopeOn))
        SetEnvelopePosition(inst->volume, c.volumeEnvelope, param);
      break;
    case 0x19:
      Remember(c.panningSlideMemory, param);
      if (param) c.flags |= kFlagPanning;
      break;
    case 0x1B:
      Remember(c.retriggerMemory, param);
      break;
    case 0x1D:
      if (param) {
        c.tremorOn = x;
        c.tremorOff = y;
      }
      TremorStep(c);
      break;
    case 0x21:
      if (x == 1) c.period = Sub32(c.period, Remember(c.extraFineUpMemory, y));
      if (x == 2) c.period = Add32(c.period, Remember(c.extraFineDownMemory, y));
      break;
    default:
      break;
  }
}

// Effect actions on the later ticks of a row.
void LaterTickEffect(Engine::State& s, ChannelState& c, const Cell& cell, const Sample* sample,
                     const Instrument* inst) {
  const uint8_t param = cell.param;
  const uint8_t x = param >> 4, y = param & 0x0F;
  switch (cell.effect) {
    case 0x0:
      if (param) {
        const int32_t phase = s.tick % 3;
        const int32_t k = phase == 0 ? 0 : (phase == 1 ? x : y);
        if (s.linear()) {
          c.periodOffset = 64 * k;
        } else {
          const int32_t m = c.noteWithRelative;
          c.periodOffset = Sub32(NotePeriod(false, m + k, sample->finetune),
                                 NotePeriod(false, m, sample->finetune));
        }
        c.flags |= kFlagFrequency;
      }
      break;
    case 0x1:
      c.period = std::max(Sub32(c.period, 4 * c.portamentoMemory), 1);
      c.periodOffset = 0;
      c.flags |= kFlagFrequency;
      break;
    case 0x2:
      c.period = std::max(Add32(c.period, 4 * c.portamentoMemory), 1);
      c.periodOffset = 0;
      c.flags |= kFlagFrequency;
      break;
    case 0x3:
      TonePortamentoStep(c);
      break;
    case 0x4:
      VibratoStep(c);
      break;
    case 0x5:
      TonePortamentoStep(c);
      VolumeSlideStep(c);
      break;
    case 0x6:
      VibratoStep(c);
      VolumeSlideStep(c);
      break;
    case 0x7:
      TremoloStep(c);
      break;
    case 0xA:
      VolumeSlideStep(c);
      break;
    case 0xE:
      switch (x) {
        case 0x9:
          if (y && s.tick % y == 0) c.flags |= kFlagFrequency | kFlagVolume | kFlagTrigger;
          break;
        case 0xC:
          if (s.tick == y) {
            c.volume = 0;
            c.flags |= kFlagVolume;
          }
          break;
        case 0xD:
          if (s.tick == y) {
            ResetInstrumentState(c, true);
            c.volume = sample->volume;
            ResetWavePositions(c);
            c.period = c.basePeriod;
            c.flags = kFlagFrequency | kFlagVolume | kFlagTrigger;
            VolumeColumnFirstTick(c, cell.volume);
          } else {
            c.flags = 0;
          }
          break;
        default:
          break;
      }
      break;
    case 0x11: {
      const uint8_t m = s.globalVolumeSlideMemory;
      s.globalVolume = (m >> 4) ? Add32(s.globalVolume, m >> 4) : Sub32(s.globalVolume, m & 0x0F);
      break;
    }
    case 0x19: {
      const uint8_t m = c.panningSlideMemory;
      c.panning = (m >> 4) ? std::min(Add32(c.panning, m >> 4), 255)
                           : std::max(Sub32(c.panning, m & 0x0F), 0);
      c.flags |= kFlagPanning;
      break;
    }
    case 0x1B: {
      const uint8_t rx = c.retriggerMemory >> 4, ry = c.retriggerMemory & 0x0F;
      if (ry && s.tick % ry == 0) {
        c.flags |= kFlagTrigger;
        if (rx) {
          c.volume = RetriggerVolume(rx, c.volume);
          c.flags |= kFlagVolume;
        }
      }
      break;
    }
    case 0x1D:
      TremorStep(c);
      break;
    default:
      break;
  }
  (void)inst;
}

void EnvelopeSteps(ChannelState& c, const Instrument* inst) {
  if (!inst) return;
  if (inst->volume.type & kEnvelopeOn) {
    EnvelopeStep(inst->volume, c.volumeEnvelope, c.keyOff != 0);
    c.flags |= kFlagVolume;
  }
  if (inst->panning.type & kEnvelopeOn) {
    EnvelopeStep(inst->panning, c.panningEnvelope, c.keyOff != 0);
    c.flags |= kFlagPanning;
  }
}

const Pattern& CurrentPattern(const Engine::State& s) {
  return s.patterns[s.orderList[s.order]];
}

void ProcessRow(Engine::State& s) {
  const Pattern& pat = CurrentPattern(s);
  if (!pat.cells) return;
  bool jumped = false;
  const Cell* row = pat.cells + static_cast<size_t>(s.row) * s.channelCount;
  for (int32_t ch = 0; ch < s.channelCount; ++ch) {
    const Cell& cell = row[ch];
    ChannelState& c = s.channels[ch];
    const bool tonePortamento = cell.effect == 3 || cell.effect == 5;
    const bool hasNote = cell.note >= 1 && cell.note <= 96;
    if (!tonePortamento) {
      if (cell.instrument) c.instrument = static_cast<uint8_t>(cell.instrument - 1);
      if (hasNote) c.note = static_cast<uint8_t>(cell.note - 1);
    }
    const Instrument* inst;
    Sample* sample = const_cast<Sample*>(RowSample(s, c, inst));
    const RowCopies copies{c.period, c.volume, c.panning};
    if (cell.effect != 7 && c.previousEffect == 7) c.volume = Add32(c.volume, c.volumeOffset);
    c.previousEffect = cell.effect;
    c.volumeOffset = 0;
    c.periodOffset = 0;
    c.flags = kFlagFrequency | kFlagVolume;
    if (hasNote) {
      const int32_t n = (cell.note - 1) + sample->relativeNote;
      c.noteWithRelative = static_cast<uint8_t>(n);
      c.basePeriod = NotePeriod(s.linear(), n, sample->finetune);
      if (!tonePortamento && cell.volume < 0xF0) c.period = c.basePeriod;
      c.flags |= kFlagTrigger;
    }
    if (cell.instrument) {
      c.volume = sample->volume;
      c.panning = sample->panning;
      ResetInstrumentState(c, false);
      ResetWavePositions(c);
      c.flags |= kFlagVolume | kFlagPanning;
    }
    VolumeColumnFirstTick(c, cell.volume);
    if (cell.note >= 97 || cell.effect == 0x14) c.keyOff = 1;
    if (inst && (inst->volume.type & kEnvelopeOn)) {
      EnvelopeStep(inst->volume, c.volumeEnvelope, c.keyOff != 0);
      c.flags |= kFlagVolume;
    } else if (c.keyOff) {
      c.volumeEnvelope.output = 0;
    }
    if (inst && (inst->panning.type & kEnvelopeOn)) {
      EnvelopeStep(inst->panning, c.panningEnvelope, c.keyOff != 0);
      c.flags |= kFlagPanning;
    }
    if (c.keyOff) FadeoutStep(c, inst);
    if (cell.effect >= 1 && cell.effect <= 0x21)
      FirstTickEffect(s, c, cell, sample, inst, copies, jumped);
    UpdateVoice(s, c, inst, sample);
  }
}

void ProcessTickEffects(Engine::State& s) {
  const Pattern& pat = CurrentPattern(s);
  if (!pat.cells) return;
  const Cell* row = pat.cells + static_cast<size_t>(s.row) * s.channelCount;
  for (int32_t ch = 0; ch < s.channelCount; ++ch) {
    const Cell& cell = row[ch];
    ChannelState& c = s.channels[ch];
    const Instrument* inst;
    const Sample* sample = RowSample(s, c, inst);
    c.volumeOffset = 0;
    c.periodOffset = 0;
    c.flags = 0;
    EnvelopeSteps(c, inst);
    if (c.keyOff) {
      FadeoutStep(c, inst);
      c.flags |= kFlagVolume;
    }
    VolumeColumnLaterTick(c, cell.volume);
    if (cell.effect <= 0x1D) LaterTickEffect(s, c, cell, sample, inst);
    UpdateVoice(s, c, inst, sample);
  }
}

}  // namespace

bool StartTick(Engine::State& s) {
  if (s.tick != 0) {
    ProcessTickEffects(s);
  } else {
    if (s.nextOrder >= 0) s.order = s.nextOrder;
    if (s.nextRow >= 0) s.row = s.nextRow;
    s.nextOrder = -1;
    s.nextRow = -1;
    // A break or loop naming a row the pattern does not have lands on its first row.
    if (s.row >= CurrentPattern(s).rows) s.row = 0;
    if (s.fullEnding && FullEndingReached(s)) return true;
    ProcessRow(s);
    if (s.fullEnding) ForgetLoopedRows(s);
    if (s.nextRow == -1) {
      if (s.row + 1 < CurrentPattern(s).rows) {
        s.nextRow = s.row + 1;
      } else if (s.order + 1 < s.songLength) {
        s.nextOrder = s.order + 1;
        s.nextRow = 0;
      } else if (s.playOnce) {
        if (!s.fullEnding) return true;
        s.endAtNextRow = true;  // this last row is heard to its end
      } else {
        s.nextOrder = s.restartPosition < s.songLength ? s.restartPosition : 0;
        s.nextRow = 0;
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
