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

// One channel at its cell of the current row.
struct ChannelRow {
  Engine::State& s;
  ChannelState& c;
  const Cell& cell;
  const Instrument* inst;  // null when the channel's instrument does not exist
  Sample* sample;          // the row's sample, or the song's empty sample

  uint8_t x() const { return cell.param >> 4; }
  uint8_t y() const { return cell.param & 0x0F; }
};

// Period, volume and panning as they were before the row (a note delay puts
// them back until its tick comes).
struct RowCopies {
  int32_t period, volume, panning;
};

void FirstTickEffect(ChannelRow& r, const RowCopies& copies, bool& jumped);
void LaterTickEffect(ChannelRow& r);
void VolumeColumn(ChannelState& c, uint8_t v, bool firstTick);
// Vibrato and tremolo restart with a new instrument unless their waveform
// says to keep going (waveform 4 and above).
void ResetWavePositions(ChannelState& c);

}  // namespace vz::player
