#pragma once

// The pattern effects by name, and the actions the sequencer runs for them on
// a row's first tick and on its later ticks. Adding an effect: give it a name
// here, then a case in FirstTickEffect and/or LaterTickEffect (effects.cpp).

#include <cstdint>

#include "player/song.h"

namespace vz::player {

// The effect column of a cell. Letters after F follow the tracker's own
// numbering (G = 0x10 ... X = 0x21).
enum Effect : uint8_t {
  kArpeggio = 0x00,
  kPortaUp = 0x01,
  kPortaDown = 0x02,
  kTonePorta = 0x03,
  kVibrato = 0x04,
  kTonePortaVolumeSlide = 0x05,
  kVibratoVolumeSlide = 0x06,
  kTremolo = 0x07,
  kSetPanning = 0x08,
  kSampleOffset = 0x09,
  kVolumeSlide = 0x0A,
  kPositionJump = 0x0B,
  kSetVolume = 0x0C,
  kPatternBreak = 0x0D,
  kExtended = 0x0E,  // the high digit of the parameter selects an ExtendedEffect
  kSpeedTempo = 0x0F,
  kGlobalVolume = 0x10,       // G
  kGlobalVolumeSlide = 0x11,  // H
  kKeyOff = 0x14,             // K
  kEnvelopePosition = 0x15,   // L
  kPanSlide = 0x19,           // P
  kMultiRetrig = 0x1B,        // R
  kTremor = 0x1D,             // T
  kExtraFinePorta = 0x21,     // X: X1 up, X2 down
  // Effects above these numbers are not run.
  kLastFirstTickEffect = kExtraFinePorta,
  kLastLaterTickEffect = kTremor,
};

// Effect E, selected by the high digit of its parameter.
enum ExtendedEffect : uint8_t {
  kFinePortaUp = 0x1,
  kFinePortaDown = 0x2,
  kVibratoWaveform = 0x4,
  kSetFinetune = 0x5,
  kPatternLoop = 0x6,
  kTremoloWaveform = 0x7,
  kCoarsePanning = 0x8,
  kRetrigger = 0x9,
  kFineVolumeUp = 0xA,
  kFineVolumeDown = 0xB,
  kNoteCut = 0xC,
  kNoteDelay = 0xD,
  kPatternDelay = 0xE,
};

// The volume column byte: 0x10..0x50 sets the volume; above that the high
// digit selects a command and the low digit is its value.
enum VolumeCommand : uint8_t {
  kColumnSlideDown = 0x6,
  kColumnSlideUp = 0x7,
  kColumnFineDown = 0x8,
  kColumnFineUp = 0x9,
  kColumnVibratoSpeed = 0xA,
  kColumnVibrato = 0xB,
  kColumnSetPanning = 0xC,
  kColumnPanLeft = 0xD,
  kColumnPanRight = 0xE,
  kColumnTonePorta = 0xF,
};
constexpr uint8_t kColumnSetVolumeFirst = 0x10;
constexpr uint8_t kColumnSetVolumeLast = 0x50;

inline bool HasNote(const Cell& cell) {
  return cell.note >= 1 && cell.note <= 96;
}
inline bool IsKeyOffNote(const Cell& cell) {
  return cell.note > 96;
}
inline bool IsTonePorta(const Cell& cell) {
  return cell.effect == kTonePorta || cell.effect == kTonePortaVolumeSlide;
}
// A note delay of 0 is no delay.
inline bool IsNoteDelay(const Cell& cell) {
  return cell.effect == kExtended && (cell.param >> 4) == kNoteDelay && (cell.param & 0x0F) != 0;
}
// E5y: the finetune of the row's note, on the scale of the sample's finetune.
inline bool SetsFinetune(const Cell& cell) {
  return cell.effect == kExtended && (cell.param >> 4) == kSetFinetune;
}
inline int32_t FinetuneOf(const Cell& cell) {
  return (cell.param & 0x0F) * 16 - 128;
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

  uint8_t x() const { return cell.param >> 4; }
  uint8_t y() const { return cell.param & 0x0F; }
};

// Period, volume and panning as they were before the row (a note delay puts
// them back until its tick comes).
struct RowCopies {
  int32_t period, volume, panning;
};

void FirstTickEffect(ChannelRow& r, const RowCopies& copies, bool& jumped);
// Effect K: on the row's first tick, or at the tick its parameter names in
// the tracker-compatible mode.
bool KeysOffAtFirstTick(const Engine::State& s, const Cell& cell);
void LaterTickEffect(ChannelRow& r);
void VolumeColumn(ChannelState& c, uint8_t v, bool firstTick);
// Key-off: the envelopes go on past their sustain and the fadeout starts;
// without a volume envelope the note falls silent at once.
void ReleaseNote(ChannelState& c, const Instrument* inst);
// Vibrato and tremolo restart with a new instrument unless their waveform
// says to keep going (waveform 4 and above); in the tracker-compatible mode
// the tremor starts over too.
void ResetWavePositions(const Engine::State& s, ChannelState& c);
// Tracker-compatible mode: a tremor silent when its effect ended stays so.
void KeepTremorSilence(const Engine::State& s, ChannelState& c);

}  // namespace vz::player
