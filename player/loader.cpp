// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Reads an XM song front to back into the song's arena, decoding all sample
// data to 16-bit values at once so that the mixer needs no tests per sample.
// The field offsets live in xm_headers.h.

#include "player/loader.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "player/period.h"
#include "player/xm_headers.h"

namespace vz::player {
namespace {

constexpr uint32_t kMaxSampleLength = 4194304;
// The panel's own songs never have more; other trackers write up to 32.
constexpr uint32_t kPanelMaxSamples = 16;

bool Fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

bool OutOfMemory(std::string* reason) {
  return Fail(reason, "not enough memory for the song (limit " +
                          std::to_string(Engine::kArenaBudget >> 20) + " MiB)");
}

// The layout the song is read in: the current one whatever the version field
// says, or the one it names (TrackerRules::older_layouts), refusing versions
// older than any this player knows.
bool ChooseLayout(const Engine::State& s, uint16_t version, uint16_t* layout, std::string* reason) {
  *layout = s.rules.older_layouts ? version : xm::kLayout104;
  if (*layout < xm::kLayout102)
    return Fail(reason, "XM version " + xm::LayoutName(version) +
                            " is older than the oldest layout this player reads (1.02)");
  return true;
}

void UnpackCells(Engine::State& s, SongSource& src, Pattern& pat, uint32_t cell_count) {
  for (uint32_t i = 0; i < cell_count; ++i) {
    uint8_t fields[5] = {};
    uint8_t b = 0;
    src.Read(&b, 1);
    if (b & 0x80) {
      // Bits 0..4 say which of note, instrument, volume, effect, parameter follow.
      for (int f = 0; f < 5; ++f)
        if (b & (1 << f)) src.Read(&fields[f], 1);
    } else {
      fields[0] = b;
      src.Read(fields + 1, 4);
    }
    // An instrument number beyond the song's reads as none unless the rules keep it.
    if (fields[1] > s.instrument_count && !s.rules.missing_instrument_kept) fields[1] = 0;
    pat.cells[i] = Cell{fields[0], fields[1], fields[2], fields[3], fields[4]};
  }
}

bool LoadPatterns(Engine::State& s, SongSource& src, uint16_t layout, int32_t header_patterns,
                  std::string* reason) {
  const uint32_t channels = static_cast<uint32_t>(s.channel_count);
  std::vector<uint8_t> packed;
  for (int32_t p = 0; p < header_patterns; ++p) {
    const uint64_t start = src.position();
    uint8_t bytes[xmfile::PatternHeader::kSize] = {};
    src.Read(bytes, xmfile::PatternHeaderSize(layout));
    const xmfile::PatternHeader header = xmfile::ReadPatternHeader(bytes, layout);
    // Writers that store a longer header put the data where its length says.
    if (s.rules.pattern_sizes_honoured)
      src.Seek(static_cast<int64_t>(start + header.length), false);
    Pattern& pat = s.patterns[p];
    pat.rows = static_cast<uint16_t>(header.rows);
    pat.packed_size = header.packed_size;
    if (pat.packed_size == 0) continue;
    if (header.rows == 0 || header.rows > 256)
      return Fail(reason,
                  "pattern " + std::to_string(p) + " has " + std::to_string(header.rows) + " rows");
    const uint32_t cell_count = header.rows * channels;
    pat.cells = s.arena.AllocateArray<Cell>(cell_count);
    if (!pat.cells) return OutOfMemory(reason);
    if (s.rules.pattern_sizes_honoured) {
      // Rows past the packed data stay empty, and the next pattern starts
      // where the size says, however many bytes the cells took.
      packed.assign(pat.packed_size, 0);
      src.Read(packed.data(), pat.packed_size);
      MemorySongSource data(packed.data(), pat.packed_size);
      UnpackCells(s, data, pat, cell_count);
    } else {
      UnpackCells(s, src, pat, cell_count);
    }
  }
  // Patterns named by the order list only: 64 empty rows.
  for (int32_t p = header_patterns; p < s.pattern_count; ++p) {
    s.patterns[p].missing = true;
    s.patterns[p].rows = 64;
    s.patterns[p].cells = s.arena.AllocateArray<Cell>(64u * channels);
    if (!s.patterns[p].cells) return OutOfMemory(reason);
  }
  return true;
}

// Reads and decodes one sample's data into its block.
void LoadSampleData(SongSource& src, Sample& smp, std::vector<uint8_t>& raw) {
  const uint32_t length = smp.length;
  int16_t* out = smp.data;
  if (smp.reserved == xmfile::kPackedSampleMark) {
    // 4-bit deltas through a table of 16 signed steps.
    uint8_t table[16] = {};
    src.Read(table, 16);
    const uint32_t bytes = (length + 1) / 2;
    raw.assign(bytes, 0);
    src.Read(raw.data(), bytes);
    uint8_t v = 0;
    for (uint32_t i = 0; i < bytes; ++i) {
      v = static_cast<uint8_t>(v + table[raw[i] & 0x0F]);
      out[2 * i] = static_cast<int16_t>(static_cast<uint16_t>(v << 8));
      v = static_cast<uint8_t>(v + table[raw[i] >> 4]);
      out[2 * i + 1] = static_cast<int16_t>(static_cast<uint16_t>(v << 8));
    }
  } else {
    if (smp.sixteen_bit) {
      raw.assign(static_cast<size_t>(length) * 2, 0);
      src.Read(raw.data(), length * 2);
      for (uint32_t i = 0; i < length; ++i) out[i] = static_cast<int16_t>(xmfile::U16(&raw[2 * i]));
    } else {
      raw.assign(length, 0);
      src.Read(raw.data(), length);
      for (uint32_t i = 0; i < length; ++i)
        out[i] = static_cast<int16_t>(static_cast<uint16_t>(raw[i] << 8));
    }
    uint16_t previous = 0;
    for (uint32_t i = 0; i < length; ++i) {
      previous = static_cast<uint16_t>(previous + static_cast<uint16_t>(out[i]));
      out[i] = static_cast<int16_t>(previous);
    }
  }
  if (length != 0) {
    // The mixer interpolates past the loop's last value into this one.
    const uint32_t end = smp.loop_start + smp.loop_length;
    if (smp.loop_type == kLoopForward) out[end] = out[smp.loop_start];
    if (smp.loop_type == kLoopPingPong) out[end] = out[end - 1];
    // The cubic spline reads one value further. Only the room after the data
    // is taken for it: a value inside the data after an earlier loop end is
    // played by a voice that starts past the loop, and keeps its sound.
    if (end == length) {
      if (smp.loop_type == kLoopForward) out[end + 1] = out[smp.loop_start + (1 % smp.loop_length)];
      if (smp.loop_type == kLoopPingPong)
        out[end + 1] = out[end - std::min<uint32_t>(2, smp.loop_length)];
    }
  }
}

// A sample record from its header, with the loop made to fit the data; its data
// block is allocated (zero-filled) but not yet read.
Sample* NewSample(Engine::State& s, const xmfile::SampleHeader& h) {
  uint32_t length = h.length_bytes;
  uint32_t loop_start = h.loop_start_bytes;
  uint32_t loop_length = h.loop_length_bytes;
  if (h.sixteenBit()) {
    length >>= 1;
    loop_start >>= 1;
    loop_length >>= 1;
  }
  loop_start = std::min(loop_start, length);
  // Compared in 64 bits: a 32-bit sum could wrap and let the loop run past the data.
  if (static_cast<uint64_t>(loop_start) + loop_length > length) loop_length = length - loop_start;
  uint8_t loop_type = h.loopKind();
  if (loop_type == 3 && s.rules.loop_type_three_ping_pong) loop_type = kLoopPingPong;
  if (loop_type == kLoopNone || loop_length == 0) {
    loop_start = 0;
    loop_length = length;
    loop_type = kLoopNone;
  }
  Sample* smp = s.arena.AllocateArray<Sample>(1);
  int16_t* block =
      smp ? s.arena.AllocateArray<int16_t>(static_cast<uint64_t>(length) + 4) : nullptr;
  if (!block) return nullptr;
  int16_t* data = block + 1;
  smp->length = length;
  smp->loop_start = loop_start;
  smp->loop_length = loop_length;
  smp->volume = h.volume;
  smp->finetune = h.finetune;
  smp->sixteen_bit = h.sixteenBit() ? 1 : 0;
  smp->panning = h.panning;
  smp->relative_note = h.relative_note;
  smp->reserved = h.reserved;
  smp->loop_type = loop_type;
  smp->data = data;
  return smp;
}

std::string InstrumentName(int index) {
  return "instrument " + std::to_string(index + 1);
}

// The instrument's header and its sample headers, up to where its sample data begin.
bool LoadInstrumentHeaders(Engine::State& s, SongSource& src, Instrument& ins, int index,
                           MakerEvidence& evidence, std::string* reason) {
  uint8_t bytes[xmfile::InstrumentHeader::kSizeWithSamples] = {};
  src.Read(bytes, xmfile::InstrumentHeader::kSize);
  const xmfile::InstrumentHeader header = xmfile::ReadInstrumentHeader(bytes);
  const uint32_t max_samples =
      s.rules.thirty_two_samples ? Instrument::kMaxSamples : kPanelMaxSamples;
  if (header.sample_count != 0) {
    if (header.sample_header_size > xmfile::SampleHeader::kMaxSize)
      return Fail(reason, InstrumentName(index) + " has a sample header of " +
                              std::to_string(header.sample_header_size) + " bytes");
    if (header.sample_count > max_samples)
      return Fail(reason, InstrumentName(index) + " has " + std::to_string(header.sample_count) +
                              " samples");
    src.Read(bytes + xmfile::InstrumentHeader::kSize,
             xmfile::InstrumentHeader::kSizeWithSamples - xmfile::InstrumentHeader::kSize);
    xmfile::ReadInstrumentBody(bytes, ins);
    src.Seek(static_cast<int32_t>(header.header_size - xmfile::InstrumentHeader::kSizeWithSamples),
             true);
  } else {
    if (header.header_size == 263 && header.sample_header_size == 0)
      evidence.mod_plug_empty_instrument = true;
    else if (header.header_size != 33)
      evidence.strange_empty_instrument = true;
    // May move back: a 29-byte header of an instrument without samples ends
    // before the sample header size field that was read with it.
    src.Seek(static_cast<int32_t>(header.header_size - xmfile::InstrumentHeader::kSize), true);
  }
  ins.fadeout *= 2;
  const uint8_t fewest_points = s.rules.one_point_envelopes ? 1 : 2;
  if (ins.volume.count < fewest_points) ins.volume.type = 0;
  if (ins.panning.count < fewest_points) ins.panning.type = 0;

  for (uint32_t i = 0; i < header.sample_count; ++i) {
    uint8_t sample_bytes[xmfile::SampleHeader::kMaxSize] = {};
    src.Read(sample_bytes, header.sample_header_size);
    const xmfile::SampleHeader sample = xmfile::ReadSampleHeader(sample_bytes);
    if (sample.reserved != 0) evidence.sample_reserved_set = true;
    if (sample.loopKind() == 3) evidence.loop_type_three = true;
    ins.samples[i] = NewSample(s, sample);
    if (!ins.samples[i]) return OutOfMemory(reason);
  }
  return true;
}

// The data of every sample of the instrument, in order.
// With TrackerRules::unlooped_ends_held, a sample without a loop holds its
// last value past its end, where the interpolations read (the engine reads 0).
bool LoadInstrumentSamples(SongSource& src, Instrument& ins, int index, std::vector<uint8_t>& raw,
                           bool unlooped_ends_held, std::string* reason) {
  for (Sample* smp : ins.samples) {
    if (!smp) break;
    if (smp->length >= kMaxSampleLength)
      return Fail(reason, InstrumentName(index) + " has a sample of " +
                              std::to_string(smp->length) + " samples");
    LoadSampleData(src, *smp, raw);
    if (unlooped_ends_held && smp->loop_type == kLoopNone && smp->length != 0)
      smp->data[smp->length] = smp->data[smp->length + 1] = smp->data[smp->length - 1];
  }
  return true;
}

// Everything the song header gives, and the zero-filled records it sizes.
bool TakeSongHeader(Engine::State& s, const xmfile::SongHeader& h, std::string* reason) {
  if (h.song_length < 1 || h.song_length > 256)
    return Fail(reason, "song length " + std::to_string(h.song_length) + " is not 1..256");
  if (h.pattern_count < 1) return Fail(reason, "the song has no patterns");

  std::memcpy(s.title, h.title, sizeof(s.title));
  s.format_version = h.version;
  s.song_length = h.song_length;
  s.restart_position = h.restart_position;
  s.instrument_count = h.instrument_count;
  s.flags = h.flags;
  std::memcpy(s.order_list, h.order_list, sizeof(s.order_list));

  int32_t highest = 0;
  for (int32_t i = 0; i < s.song_length; ++i) highest = std::max<int32_t>(highest, s.order_list[i]);
  s.pattern_count = std::max<int32_t>(highest + 1, h.pattern_count);

  s.channel_count = h.channel_count;
  if (s.channel_count == 0 || s.channel_count > 64)
    return Fail(reason, "channel count " + std::to_string(s.channel_count) + " is not 1..64");

  s.voices = s.arena.AllocateArray<Voice>(2u * static_cast<uint32_t>(s.channel_count));
  s.channels = s.arena.AllocateArray<ChannelState>(static_cast<uint32_t>(s.channel_count));
  s.patterns = s.arena.AllocateArray<Pattern>(static_cast<uint32_t>(s.pattern_count));
  s.instruments = s.arena.AllocateArray<Instrument>(std::max<int32_t>(s.instrument_count, 1));
  if (!s.voices || !s.channels || !s.patterns || !s.instruments) return OutOfMemory(reason);
  for (int32_t c = 0; c < s.channel_count; ++c) {
    s.channels[c].voice = &s.voices[2 * c];
    s.voices[2 * c].step = 1ull << 32;
  }

  uint16_t bpm = h.bpm;
  if (s.rules.header_bpm_in_range) bpm = bpm == 0 ? 125 : std::clamp<uint16_t>(bpm, 32, 999);
  s.samples_per_tick = TickFrames(s.frame_rate, bpm);
  s.speed = h.speed == 0 && s.rules.speed_zero_ignored ? 6 : h.speed;
  s.global_volume = 64;
  return true;
}

// The chunks ModPlug writes after the instruments, one of which starts there.
bool ModPlugChunkFollows(SongSource& src) {
  if (src.position() + 4 > src.size()) return false;
  char id[4] = {};
  src.Read(id, 4);
  for (const char* chunk : {"text", "MIDI", "PNAM", "CNAM"})
    if (std::memcmp(id, chunk, 4) == 0) return true;
  return false;
}

bool LoadParts(Engine::State& s, SongSource& src, const xmfile::SongHeader& header,
               MakerEvidence& evidence, std::string* reason) {
  src.Seek(static_cast<int64_t>(static_cast<uint32_t>(60u + header.header_size)), false);

  uint16_t layout = 0;
  if (!ChooseLayout(s, header.version, &layout, reason)) return false;
  if (!TakeSongHeader(s, header, reason)) return false;

  s.tick = 0;
  s.frames_left_in_tick = 0;
  s.extra_ticks = 0;
  s.next_order = 0;
  s.next_row = 0;

  std::vector<uint8_t> raw;
  if (layout < xm::kLayout104) {
    // Instruments with their sample headers, the patterns, then all sample data.
    for (int32_t i = 0; i < s.instrument_count; ++i)
      if (!LoadInstrumentHeaders(s, src, s.instruments[i], i, evidence, reason)) return false;
    if (!LoadPatterns(s, src, layout, header.pattern_count, reason)) return false;
    for (int32_t i = 0; i < s.instrument_count; ++i)
      if (!LoadInstrumentSamples(src, s.instruments[i], i, raw, s.rules.unlooped_ends_held, reason))
        return false;
    return true;
  }
  if (!LoadPatterns(s, src, layout, header.pattern_count, reason)) return false;
  for (int32_t i = 0; i < s.instrument_count; ++i) {
    if (!LoadInstrumentHeaders(s, src, s.instruments[i], i, evidence, reason) ||
        !LoadInstrumentSamples(src, s.instruments[i], i, raw, s.rules.unlooped_ends_held, reason))
      return false;
  }
  evidence.mod_plug_chunk = ModPlugChunkFollows(src);
  return true;
}

}  // namespace

bool LoadSong(Engine::State& s, SongSource& src, std::string* reason) {
  uint8_t bytes[xmfile::SongHeader::kSize] = {};
  src.Read(bytes, xmfile::SongHeader::kSize);
  const xmfile::SongHeader header = xmfile::ReadSongHeader(bytes);
  MakerEvidence evidence;
  std::memcpy(evidence.title, header.title, sizeof(evidence.title));
  std::memcpy(evidence.tracker_name, header.tracker_name, sizeof(evidence.tracker_name));
  evidence.header_size = header.header_size;
  if (!LoadParts(s, src, header, evidence, reason)) return false;
  // The evidence ends with the file; the rules used while reading it hold for
  // every maker, so only the playing rules change.
  s.maker = ClassifyMaker(evidence);
  s.rules = TrackerRules(s.rules.trackerCompatible(), s.maker.kind, s.maker.open_mpt_version);
  return true;
}

}  // namespace vz::player
