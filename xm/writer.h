// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Builds Extended Module (XM) files in memory from a plain description.
//
// The description mirrors the file: a song header, an order list, patterns of
// cells, and instruments holding samples, envelopes and auto-vibrato. Values
// are written as given, so a caller can also build malformed files; the
// `*Field` overrides replace a counted value in the file without changing what
// is written after it.
//
// Example:
//   xmw::Song song;
//   song.channels = 2;
//   song.orders = {0};
//   auto& pat = song.AddPattern(16);
//   pat.At(0, 0) = {xmw::Note("C-4"), 1, 0, 0, 0};
//   auto& ins = song.AddInstrument("lead");
//   ins.samples.push_back(xmw::Sample::Looped(wave, 0, wave.size()));
//   std::vector<uint8_t> bytes = xmw::WriteXm(song);

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "xm/format.h"

namespace vz::xmw {

// One cell as the file stores it: note 1..96 (xm::kKeyOffNote, 0 = none),
// instrument 1..128 (0 = none), volume column byte, effect and parameter.
struct Cell {
  uint8_t note = 0;
  uint8_t instrument = 0;
  uint8_t volume = 0;
  uint8_t effect = 0;
  uint8_t param = 0;
};

// Note number from a name such as "C-4", "F#2" or "A#7" (1..96); "off" gives
// xm::kKeyOffNote.
uint8_t Note(const std::string& name);

struct Pattern {
  int rows = 64;
  int channels = 0;         // set by Song::AddPattern; WriteXm pads or cuts to the song's count
  std::vector<Cell> cells;  // rows * channels, row by row
  // Writes the pattern with packed size 0 (no data); `rows` is still stored.
  bool withoutData = false;
  std::optional<uint16_t> rowsField;  // stored instead of `rows`
  // Stored instead of the header's length (9); a larger one is followed by zeros.
  std::optional<uint32_t> headerLengthField;
  // Stored instead of the packed data's size; the data are cut to a smaller one.
  std::optional<uint16_t> packedSizeField;

  Cell& At(int row, int channel);
  const Cell& At(int row, int channel) const;
};

struct EnvelopePoint {
  uint16_t x = 0;
  uint16_t y = 0;
};

struct Envelope {
  std::vector<EnvelopePoint> points;  // at most 12 are written
  bool on = false;
  bool sustain = false;
  bool loop = false;
  uint8_t sustainPoint = 0;
  uint8_t loopStart = 0;
  uint8_t loopEnd = 0;
  std::optional<uint8_t> countField;  // stored instead of points.size()
};

enum class LoopType : uint8_t { kNone = 0, kForward = 1, kPingPong = 2 };

struct Sample {
  std::string name;
  // Sample values. With sixteenBit false only the high byte of each value is
  // kept (8-bit data). Written delta-encoded as the format wants.
  std::vector<int16_t> data;
  bool sixteenBit = true;
  LoopType loop = LoopType::kNone;
  uint32_t loopStart = 0;   // in samples
  uint32_t loopLength = 0;  // in samples
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relativeNote = 0;
  uint8_t reserved = 0;
  // When set, these bytes are written as the sample data instead of `data`
  // (no delta encoding); the header's length, loop start and loop length are
  // then the byte counts given by the fields below or the raw size.
  std::optional<std::vector<uint8_t>> rawData;
  std::optional<uint32_t> lengthField;      // bytes, stored instead of the computed length
  std::optional<uint32_t> loopStartField;   // bytes
  std::optional<uint32_t> loopLengthField;  // bytes
  std::optional<uint8_t> typeField;         // stored instead of loop type | 16-bit flag

  static Sample OneShot(std::vector<int16_t> values, bool sixteenBit = true);
  static Sample Looped(std::vector<int16_t> values, uint32_t loopStart, uint32_t loopLength,
                       LoopType type = LoopType::kForward, bool sixteenBit = true);
};

struct Instrument {
  std::string name;
  std::vector<Sample> samples;
  std::array<uint8_t, 96> sampleForNote{};  // sample index (0-based) for each note
  Envelope volumeEnvelope;
  Envelope panningEnvelope;
  uint8_t vibratoType = 0;
  uint8_t vibratoSweep = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint16_t fadeout = 0;
  // Default: 263 with samples; without, as the song's SavedAs says.
  std::optional<uint32_t> headerSizeField;
  std::optional<uint32_t> sampleHeaderSizeField;  // default 40
  std::optional<uint16_t> sampleCountField;       // stored instead of samples.size()
};

// How the parts no player needs are written, as each program writes them; the
// reference player tells the programs apart by them and plays their songs by
// different rules. kAsGiven pads texts with NULs, writes 29-byte headers for
// instruments without samples, and the fields as given (the panel's songs).
// kFastTracker2 writes as the tracker itself: texts padded with spaces and
// 33-byte headers for instruments without samples. kModPlug writes as ModPlug
// Tracker 1.x did: texts padded with NULs, 263-byte headers for instruments
// without samples (their sample header size 0), and the song's message in a "text" chunk after the
// instruments. Both of these write the tracker's name, whatever `tracker`
// says.
enum class SavedAs : uint8_t { kAsGiven, kFastTracker2, kModPlug };

struct Song {
  std::string name = "untitled";
  SavedAs savedAs = SavedAs::kAsGiven;
  std::string message;                // written by kModPlug only
  uint16_t version = xm::kLayout104;  // the header's version field; picks the layout
  std::string tracker = "vz xm writer";
  int channels = 4;
  std::vector<uint8_t> orders = {0};
  uint16_t restartPosition = 0;
  bool linearPeriods = true;
  uint16_t speed = 6;  // ticks per row
  uint16_t bpm = 125;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;

  std::optional<uint16_t> songLengthField;
  std::optional<uint16_t> channelsField;
  std::optional<uint16_t> patternCountField;
  std::optional<uint16_t> instrumentCountField;
  std::optional<uint32_t> headerSizeField;  // default 276 (20 + 256 orders)

  // Appends an empty pattern with this song's channel count.
  Pattern& AddPattern(int rows = 64);
  // Appends an instrument; its notes all map to sample 0.
  Instrument& AddInstrument(const std::string& name);
};

// The whole XM file.
std::vector<uint8_t> WriteXm(const Song& song);

// Writes the file; false when it cannot be written.
bool SaveXm(const Song& song, const std::string& path);

}  // namespace vz::xmw
