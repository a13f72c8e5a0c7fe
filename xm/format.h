// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The names of the XM format that the player, the writer, the song composer and
// the tests share: the pattern effects, the volume column's commands, the note
// values and the layout versions.

#include <cstdint>
#include <cstdio>
#include <string>

namespace vz::xm {

// The header's 20-byte tracker field as the tracker itself writes it, and the older
// spelling that ModPlug Tracker 1.0 wrote there (the reference takes the two apart).
inline constexpr char kTrackerName[] = "FastTracker v2.00   ";
inline constexpr char kOldModPlugTrackerName[] = "FastTracker v 2.00  ";
static_assert(sizeof(kTrackerName) == 21 && sizeof(kOldModPlugTrackerName) == 21);

// A cell's note: 1..96 are C-0..B-7, kKeyOffNote releases the note playing.
constexpr uint8_t kLastNote = 96;
constexpr uint8_t kKeyOffNote = 97;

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

// The parameter of effect E: its ExtendedEffect and value.
constexpr uint8_t ExtendedParam(ExtendedEffect e, uint8_t value) {
  return static_cast<uint8_t>((e << 4) | (value & 0x0F));
}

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
// The volume column byte of a command and its value.
constexpr uint8_t ColumnByte(VolumeCommand command, uint8_t value) {
  return static_cast<uint8_t>((command << 4) | (value & 0x0F));
}
constexpr uint8_t kColumnSetVolumeLast = 0x50;

// Layout versions (the header's version field). From 1.04 on, each pattern and
// each instrument with its samples follow in file order; 1.02 and 1.03 put every
// instrument header first, then the patterns, then all sample data; 1.02 also
// shortens the pattern header to 8 bytes with rows - 1 in one byte.
constexpr uint16_t kLayout102 = 0x0102;
constexpr uint16_t kLayout103 = 0x0103;
constexpr uint16_t kLayout104 = 0x0104;

// "1.04" for 0x0104: major byte, then minor byte, as trackers print it.
inline std::string LayoutName(uint16_t version) {
  char text[8];
  std::snprintf(text, sizeof(text), "%X.%02X", version >> 8, version & 0xFF);
  return text;
}

}  // namespace vz::xm
