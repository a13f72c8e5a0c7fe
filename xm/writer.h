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
  bool without_data = false;
  std::optional<uint16_t> rows_field;  // stored instead of `rows`
  // Stored instead of the header's length (9); a larger one is followed by zeros.
  std::optional<uint32_t> header_length_field;
  // Stored instead of the packed data's size; the data are cut to a smaller one.
  std::optional<uint16_t> packed_size_field;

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
  uint8_t sustain_point = 0;
  uint8_t loop_start = 0;
  uint8_t loop_end = 0;
  std::optional<uint8_t> count_field;  // stored instead of points.size()
};

enum class LoopType : uint8_t { kNone = 0, kForward = 1, kPingPong = 2 };

struct Sample {
  std::string name;
  // Sample values. With sixteenBit false only the high byte of each value is
  // kept (8-bit data). Written delta-encoded as the format wants.
  std::vector<int16_t> data;
  bool sixteen_bit = true;
  LoopType loop = LoopType::kNone;
  uint32_t loop_start = 0;   // in samples
  uint32_t loop_length = 0;  // in samples
  uint8_t volume = 64;
  int8_t finetune = 0;
  uint8_t panning = 128;
  int8_t relative_note = 0;
  uint8_t reserved = 0;
  // When set, these bytes are written as the sample data instead of `data`
  // (no delta encoding); the header's length, loop start and loop length are
  // then the byte counts given by the fields below or the raw size.
  std::optional<std::vector<uint8_t>> raw_data;
  std::optional<uint32_t> length_field;       // bytes, stored instead of the computed length
  std::optional<uint32_t> loop_start_field;   // bytes
  std::optional<uint32_t> loop_length_field;  // bytes
  std::optional<uint8_t> type_field;          // stored instead of loop type | 16-bit flag

  static Sample OneShot(std::vector<int16_t> values, bool sixteen_bit = true);
  static Sample Looped(std::vector<int16_t> values, uint32_t loop_start, uint32_t loop_length,
                       LoopType type = LoopType::kForward, bool sixteen_bit = true);
};

struct Instrument {
  std::string name;
  std::vector<Sample> samples;
  std::array<uint8_t, 96> sample_for_note{};  // sample index (0-based) for each note
  Envelope volume_envelope;
  Envelope panning_envelope;
  uint8_t vibrato_type = 0;
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
  uint16_t fadeout = 0;
  // Default: 263 with samples; without, as the song's SavedAs says.
  std::optional<uint32_t> header_size_field;
  std::optional<uint32_t> sample_header_size_field;  // default 40
  std::optional<uint16_t> sample_count_field;        // stored instead of samples.size()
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
  SavedAs saved_as = SavedAs::kAsGiven;
  std::string message;                // written by kModPlug only
  uint16_t version = xm::kLayout104;  // the header's version field; picks the layout
  std::string tracker = "vz xm writer";
  int channels = 4;
  std::vector<uint8_t> orders = {0};
  uint16_t restart_position = 0;
  bool linear_periods = true;
  uint16_t speed = 6;  // ticks per row
  uint16_t bpm = 125;
  std::vector<Pattern> patterns;
  std::vector<Instrument> instruments;

  std::optional<uint16_t> song_length_field;
  std::optional<uint16_t> channels_field;
  std::optional<uint16_t> pattern_count_field;
  std::optional<uint16_t> instrument_count_field;
  std::optional<uint32_t> header_size_field;  // default 276 (20 + 256 orders)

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
