// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The headers of an XM file as the loader reads them: every field it uses, by
// name, next to its offset in the header (little-endian throughout). Each reader
// takes a buffer of the header's fixed size; fields the loader ignores are listed
// so the layout reads complete.

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "player/song.h"
#include "xm/format.h"

namespace vz::player::xmfile {

inline uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
inline uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16);
}

struct SongHeader {
  static constexpr uint32_t kSize = 336;
  char title[20];
  char tracker_name[20];
  uint16_t version;
  uint32_t header_size;
  uint16_t song_length;
  uint16_t restart_position;
  uint8_t channel_count;
  uint16_t pattern_count;
  uint8_t instrument_count;
  uint16_t flags;
  uint16_t speed;
  uint16_t bpm;
  uint8_t order_list[256];
};

inline SongHeader ReadSongHeader(const uint8_t* b) {
  SongHeader h{};
  // 0: "Extended Module: " (17 bytes), not checked
  std::memcpy(h.title, b + 17, sizeof(h.title));  // 17: module name (20)
  // 37: 0x1A marker, not checked
  std::memcpy(h.tracker_name, b + 38, sizeof(h.tracker_name));  // 38: the saving tracker (20)
  h.version = U16(b + 58);           // 58: layout version, minor byte then major
  h.header_size = U32(b + 60);       // 60: the first pattern starts at 60 + this
  h.song_length = U16(b + 64);       // 64: entries of the order list played
  h.restart_position = U16(b + 66);  // 66: where a looping song goes on
  h.channel_count = b[68];           // 68: channels (16 bits, low byte used)
  h.pattern_count = U16(b + 70);     // 70: patterns stored in the file
  h.instrument_count = b[72];        // 72: instruments (16 bits, low byte used)
  h.flags = U16(b + 74);             // 74: bit 0 linear frequency table, else Amiga
  h.speed = U16(b + 76);             // 76: default ticks per row
  h.bpm = U16(b + 78);               // 78: default beats per minute
  std::memcpy(h.order_list, b + 80, sizeof(h.order_list));  // 80: pattern numbers (256)
  return h;
}

struct PatternHeader {
  // The engine reads exactly this many bytes whatever the header length field
  // says; TrackerRules::pattern_sizes_honoured goes by the field.
  static constexpr uint32_t kSize = 9;
  static constexpr uint32_t kSize102 = 8;
  uint32_t length;  // from the pattern's start to its packed data
  uint32_t rows;
  uint16_t packed_size;  // 0: no data follows and the pattern is empty
};

inline uint32_t PatternHeaderSize(uint16_t version) {
  return version == xm::kLayout102 ? PatternHeader::kSize102 : PatternHeader::kSize;
}

inline PatternHeader ReadPatternHeader(const uint8_t* b, uint16_t version) {
  // 4: packing type (1), not used
  PatternHeader h{};
  h.length = U32(b);  // 0: header length (4)
  if (version == xm::kLayout102) {
    h.rows = b[5] + 1u;          // 5: rows - 1 (1)
    h.packed_size = U16(b + 6);  // 6: packed data size (2)
  } else {
    h.rows = U16(b + 5);         // 5: rows (2)
    h.packed_size = U16(b + 7);  // 7: packed data size (2)
  }
  return h;
}

// The first 33 bytes of an instrument; the rest of the header (up to offset
// 241) is read only when the instrument has samples.
struct InstrumentHeader {
  static constexpr uint32_t kSize = 33;
  static constexpr uint32_t kSizeWithSamples = 241;
  uint32_t header_size;  // the next header or sample header starts this far from the start
  uint32_t sample_count;
  uint32_t sample_header_size;  // meaningful only when there are samples
};

inline InstrumentHeader ReadInstrumentHeader(const uint8_t* b) {
  InstrumentHeader h{};
  h.header_size = U32(b);  // 0: instrument header size
  // 4: name (22), not used; 26: type (1), not used
  h.sample_count = b[27];              // 27: samples (16 bits, low byte used)
  h.sample_header_size = U32(b + 29);  // 29: size of each sample header
  return h;
}

// Envelope point values (y) above 64 would push a note's volume or panning
// beyond full scale and overflow the mix, so they are limited when read.
constexpr uint16_t kMaxEnvelopeValue = 64;

inline void ReadEnvelopePoints(const uint8_t* b, EnvelopeShape& shape) {
  for (int i = 0; i < EnvelopeShape::kMaxPoints; ++i) {
    shape.points[i].x = U16(b + 4 * i);
    shape.points[i].y = std::min(U16(b + 4 * i + 2), kMaxEnvelopeValue);
  }
}

// Some editors saved only the low byte of a point's position, so a point that
// comes before the one it follows gets that one's high byte, and 256 ticks more
// when that is still not enough; as the reference player reads such envelopes.
inline void MendEnvelopePositions(EnvelopeShape& shape) {
  for (int i = 1; i < shape.count; ++i) {
    EnvelopePoint& p = shape.points[i];
    const uint16_t before = shape.points[i - 1].x;
    if (p.x >= before || (p.x & 0xFF00) != 0) continue;
    p.x = static_cast<uint16_t>(p.x | (before & 0xFF00));
    if (p.x < before) p.x = static_cast<uint16_t>(p.x + 0x100);
  }
}

// Offsets 33..240 of a header of kSizeWithSamples bytes, into the record.
inline void ReadInstrumentBody(const uint8_t* b, Instrument& ins) {
  std::memcpy(ins.sample_for_note, b + 33, 96);  // 33: sample number for each note (96)
  ReadEnvelopePoints(b + 129, ins.volume);       // 129: volume envelope, 12 x (x, y)
  ReadEnvelopePoints(b + 177, ins.panning);      // 177: panning envelope, 12 x (x, y)
  // Only twelve points exist in the file; a larger count would make the
  // envelope walk through memory that is not its own.
  ins.volume.count = std::min<uint8_t>(b[225], EnvelopeShape::kMaxPoints);   // 225
  ins.panning.count = std::min<uint8_t>(b[226], EnvelopeShape::kMaxPoints);  // 226
  MendEnvelopePositions(ins.volume);
  MendEnvelopePositions(ins.panning);
  ins.volume.sustain = b[227];      // 227: volume sustain point
  ins.volume.loop_start = b[228];   // 228: volume loop start point
  ins.volume.loop_end = b[229];     // 229: volume loop end point
  ins.panning.sustain = b[230];     // 230: panning sustain point
  ins.panning.loop_start = b[231];  // 231: panning loop start point
  ins.panning.loop_end = b[232];    // 232: panning loop end point
  ins.volume.type = b[233];         // 233: bit 0 on, bit 1 sustain, bit 2 loop
  ins.panning.type = b[234];        // 234: the same bits
  ins.vibrato_type = b[235];        // 235: auto-vibrato waveform
  ins.vibrato_sweep = b[236];       // 236: auto-vibrato sweep
  ins.vibrato_depth = b[237];       // 237: auto-vibrato depth
  ins.vibrato_rate = b[238];        // 238: auto-vibrato rate
  ins.fadeout = U16(b + 239);       // 239: volume fadeout (2)
}

struct SampleHeader {
  // Larger sample headers are refused; smaller ones read as zeros past their end.
  static constexpr uint32_t kMaxSize = 40;
  uint32_t length_bytes;
  uint32_t loop_start_bytes;
  uint32_t loop_length_bytes;
  uint8_t volume;
  int8_t finetune;
  uint8_t type;
  uint8_t panning;
  int8_t relative_note;
  uint8_t reserved;

  LoopKind loopKind() const { return static_cast<LoopKind>(type & 3); }
  bool sixteenBit() const { return (type & 0x10) != 0; }
};

// Marks sample data stored as 4-bit deltas through a table.
constexpr uint8_t kPackedSampleMark = 0xAD;

inline SampleHeader ReadSampleHeader(const uint8_t* b) {
  SampleHeader h{};
  h.length_bytes = U32(b);                       // 0: length in bytes
  h.loop_start_bytes = U32(b + 4);               // 4: loop start in bytes
  h.loop_length_bytes = U32(b + 8);              // 8: loop length in bytes
  h.volume = b[12];                              // 12: 0..64
  h.finetune = static_cast<int8_t>(b[13]);       // 13: signed
  h.type = b[14];                                // 14: bits 0-1 loop, bit 4 16-bit data
  h.panning = b[15];                             // 15: 0..255
  h.relative_note = static_cast<int8_t>(b[16]);  // 16: signed semitones
  h.reserved = b[17];                            // 17: kPackedSampleMark for 4-bit data
  // 18: name (22), not used
  return h;
}

}  // namespace vz::player::xmfile
