// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "xm/writer.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <stdexcept>

namespace vz::xmw {
namespace {

// Turns a Song in memory into the bytes of an XM file. WriteXm drives it: the song header, then
// patterns and instruments in the order the version asks for, all appended to one Bytes, which
// stores numbers low byte first. Where an optional field such as song_length_field is set, it is
// written in place of the value worked out from the contents, even if the two disagree. Note,
// OneShot, Looped, AddPattern and AddInstrument serve to build the Song beforehand.
class Bytes {
 public:
  void U8(uint32_t v) { out_.push_back(static_cast<uint8_t>(v)); }
  void U16(uint32_t v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(v & 0xFFFF);
    U16(v >> 16);
  }
  // Exactly width bytes and no terminator: a longer text is cut, a shorter one padded.
  void Text(const std::string& s, size_t width, char pad = 0) {
    for (size_t i = 0; i < width; ++i) U8(static_cast<uint8_t>(i < s.size() ? s[i] : pad));
  }
  void Zeros(size_t n) { out_.insert(out_.end(), n, 0); }
  void Append(const std::vector<uint8_t>& b) { out_.insert(out_.end(), b.begin(), b.end()); }
  size_t size() const { return out_.size(); }
  // Moves the buffer out, so it must be the last call on the object.
  std::vector<uint8_t> Take() { return std::move(out_); }

 private:
  std::vector<uint8_t> out_;
};

// A cell is either five plain bytes or a mask byte with its high bit set, followed by the fields
// that are not zero. Note 49 with instrument 1 gives 83 31 01 in hex; an empty cell is 80 alone.
std::vector<uint8_t> PackPattern(const Pattern& p, int channels) {
  std::vector<uint8_t> out;
  // The pattern's own width is the stride through its cells, the song's width is what gets
  // written: a narrower pattern is filled up with empty cells, a wider one loses its last
  // channels.
  const int src_channels = p.channels > 0 ? p.channels : channels;
  static const Cell kEmpty{};
  for (int r = 0; r < p.rows; ++r) {
    for (int c = 0; c < channels; ++c) {
      const size_t index = static_cast<size_t>(r) * src_channels + c;
      const Cell& cell = (c < src_channels && index < p.cells.size()) ? p.cells[index] : kEmpty;
      const uint8_t fields[5] = {cell.note, cell.instrument, cell.volume, cell.effect, cell.param};
      uint8_t mask = 0;
      for (int i = 0; i < 5; ++i)
        if (fields[i]) mask |= static_cast<uint8_t>(1 << i);
      // The plain form saves the mask byte, but it starts with the note, and a reader takes a set
      // high bit there for a mask. A note from 0x80 up is therefore packed even when all five
      // fields are set.
      if (mask == 0x1F && cell.note < 0x80) {
        out.insert(out.end(), fields, fields + 5);
        continue;
      }
      out.push_back(static_cast<uint8_t>(0x80 | mask));
      for (int i = 0; i < 5; ++i)
        if (fields[i]) out.push_back(fields[i]);
    }
  }
  return out;
}

void WriteEnvelopePoints(Bytes& b, const Envelope& e) {
  // Always 12 points, 48 bytes, because the fields behind them sit at fixed offsets; EnvelopeCount
  // tells how many are in use.
  for (size_t i = 0; i < 12; ++i) {
    const EnvelopePoint pt = i < e.points.size() ? e.points[i] : EnvelopePoint{};
    b.U16(pt.x);
    b.U16(pt.y);
  }
}

uint8_t EnvelopeType(const Envelope& e) {
  return static_cast<uint8_t>((e.on ? 1 : 0) | (e.sustain ? 2 : 0) | (e.loop ? 4 : 0));
}

uint8_t EnvelopeCount(const Envelope& e) {
  if (e.count_field) return *e.count_field;
  return static_cast<uint8_t>(std::min<size_t>(e.points.size(), 12));
}

// The sample's data bytes as stored: delta-encoded 8- or 16-bit values.
std::vector<uint8_t> EncodeSample(const Sample& s) {
  // Raw data is stored untouched, with no delta step or change of width.
  if (s.raw_data) return *s.raw_data;
  std::vector<uint8_t> out;
  if (s.sixteen_bit) {
    uint16_t prev = 0;
    for (int16_t v : s.data) {
      const uint16_t u = static_cast<uint16_t>(v);
      // The difference wraps modulo 65536, so a reader's running sum gives back each value: 100,
      // -100 is stored as 100, 65336.
      const uint16_t d = static_cast<uint16_t>(u - prev);
      out.push_back(static_cast<uint8_t>(d & 0xFF));
      out.push_back(static_cast<uint8_t>(d >> 8));
      prev = u;
    }
  } else {
    uint8_t prev = 0;
    for (int16_t v : s.data) {
      // Only the high byte of the 16-bit value is kept: 0x1234 becomes 0x12.
      const uint8_t u = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
      out.push_back(static_cast<uint8_t>(u - prev));
      prev = u;
    }
  }
  return out;
}

}  // namespace

// Besides the key-off spellings, a name is a letter in either case, '-' or '#', and an octave
// digit: "C-4" is 4 * 12 + 0 + 1 = 49. Other names throw std::invalid_argument.
uint8_t Note(const std::string& name) {
  if (name == "off" || name == "OFF" || name == "===") return xm::kKeyOffNote;
  if (name.size() != 3) throw std::invalid_argument("note name: " + name);
  static const char* k_names = "C-C#D-D#E-F-F#G-G#A-A#B-";
  const std::string head{static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))),
                         name[1]};
  int semitone = -1;
  for (int i = 0; i < 12; ++i)
    if (head == std::string(k_names + 2 * i, 2)) semitone = i;
  if (semitone < 0 || !std::isdigit(static_cast<unsigned char>(name[2])))
    throw std::invalid_argument("note name: " + name);
  const int note = (name[2] - '0') * 12 + semitone + 1;
  // Octaves 8 and 9 pass the digit check but must stop here: C-8 would be 97, which is
  // kKeyOffNote.
  if (note < 1 || note > 96) throw std::invalid_argument("note out of range: " + name);
  return static_cast<uint8_t>(note);
}

// Only the combined index is checked, so channel must stay below channels: with 4 of them, At(0,
// 5) is row 1, channel 1.
Cell& Pattern::At(int row, int channel) {
  return cells.at(static_cast<size_t>(row) * channels + channel);
}

const Cell& Pattern::At(int row, int channel) const {
  return cells.at(static_cast<size_t>(row) * channels + channel);
}

Sample Sample::OneShot(std::vector<int16_t> values, bool sixteen_bit) {
  Sample s;
  s.data = std::move(values);
  s.sixteen_bit = sixteen_bit;
  return s;
}

// loop_start and loop_length count sample values, not bytes; WriteInstrumentHeaders scales them.
Sample Sample::Looped(std::vector<int16_t> values, uint32_t loop_start, uint32_t loop_length,
                      LoopType type, bool sixteen_bit) {
  Sample s = OneShot(std::move(values), sixteen_bit);
  s.loop = type;
  s.loop_start = loop_start;
  s.loop_length = loop_length;
  return s;
}

// The pattern keeps the song's channel count of this moment, so PackPattern still finds its cells
// if the song's count changes later. The reference is to the pattern inside the song, not to a
// copy.
Pattern& Song::AddPattern(int rows) {
  Pattern p;
  p.rows = rows;
  p.channels = channels;
  p.cells.assign(static_cast<size_t>(rows) * channels, Cell{});
  patterns.push_back(std::move(p));
  return patterns.back();
}

Instrument& Song::AddInstrument(const std::string& instrument_name) {
  Instrument ins;
  ins.name = instrument_name;
  instruments.push_back(std::move(ins));
  return instruments.back();
}

namespace {

char TextPad(const Song& song) {
  return song.saved_as == SavedAs::kFastTracker2 ? ' ' : 0;
}

void WriteSongHeader(Bytes& b, const Song& song) {
  b.Text("Extended Module: ", 17);
  b.Text(song.name, 20, TextPad(song));
  b.U8(0x1A);
  b.Text(song.saved_as == SavedAs::kAsGiven ? song.tracker : xm::kTrackerName, 20,
         song.saved_as == SavedAs::kAsGiven ? 0 : ' ');
  b.U16(song.version);
  // The size counts from its own field at offset 60: 4 bytes, eight 16-bit fields and 256 orders
  // make 276. A value of 300 brings 24 zeros below; a smaller one changes the field alone.
  const uint32_t header_size = song.header_size_field.value_or(276);
  b.U32(header_size);
  b.U16(song.song_length_field.value_or(static_cast<uint16_t>(song.orders.size())));
  b.U16(song.restart_position);
  b.U16(song.channels_field.value_or(static_cast<uint16_t>(song.channels)));
  b.U16(song.pattern_count_field.value_or(static_cast<uint16_t>(song.patterns.size())));
  b.U16(song.instrument_count_field.value_or(static_cast<uint16_t>(song.instruments.size())));
  b.U16(song.linear_periods ? 1 : 0);
  b.U16(song.speed);
  b.U16(song.bpm);
  for (size_t i = 0; i < 256; ++i) b.U8(i < song.orders.size() ? song.orders[i] : 0);
  // A header larger than the standard one is padded so the patterns follow it.
  if (60 + static_cast<size_t>(header_size) > b.size()) b.Zeros(60 + header_size - b.size());
}

void WritePatterns(Bytes& b, const Song& song) {
  for (const Pattern& p : song.patterns) {
    std::vector<uint8_t> packed =
        p.without_data ? std::vector<uint8_t>{} : PackPattern(p, song.channels);
    const uint16_t packed_size = p.packed_size_field.value_or(static_cast<uint16_t>(packed.size()));
    // A size field below the real size cuts the data to match, so the next pattern begins where a
    // reader looks for it. A larger one adds no bytes.
    if (packed_size < packed.size()) packed.resize(packed_size);
    const uint16_t rows = p.rows_field.value_or(static_cast<uint16_t>(p.rows));
    const uint32_t header_length = song.version <= xm::kLayout102 ? 8 : 9;
    b.U32(p.header_length_field.value_or(header_length));
    b.U8(0);
    if (song.version <= xm::kLayout102)
      b.U8(static_cast<uint8_t>(rows - 1));  // the oldest layout stores rows - 1 in one byte
    else
      b.U16(rows);
    b.U16(packed_size);
    // An unset optional compares less than any value, so the dereference is reached only when the
    // field is set.
    if (p.header_length_field > header_length) b.Zeros(*p.header_length_field - header_length);
    b.Append(packed);
  }
}

// The instrument's header and sample headers; returns the sample data, which
// follow at once in the current layout and after the patterns in the older ones.
std::vector<uint8_t> WriteInstrumentHeaders(Bytes& b, const Instrument& ins, const Song& song) {
  // A nonzero sample_count_field asks for the full header even without samples.
  const bool has_samples =
      !ins.samples.empty() || (ins.sample_count_field && *ins.sample_count_field);
  // 29 bytes end after the sample count, 33 after the sample header size; 263 is the size of a
  // full header.
  const uint32_t empty_size = song.saved_as == SavedAs::kFastTracker2 ? 33
                              : song.saved_as == SavedAs::kModPlug    ? 263
                                                                      : 29;
  const uint32_t size = ins.header_size_field.value_or(has_samples ? 263 : empty_size);
  const size_t start = b.size();
  b.U32(size);
  b.Text(ins.name, 22, TextPad(song));
  b.U8(0);
  b.U16(ins.sample_count_field.value_or(static_cast<uint16_t>(ins.samples.size())));
  if (!has_samples) {
    // The loader reads the sample header size field even when there are no
    // samples and then seeks back, so nothing more is needed; the trackers
    // fill the header to its size, the tracker itself with that field.
    if (song.saved_as != SavedAs::kAsGiven) {
      b.U32(song.saved_as == SavedAs::kFastTracker2 ? 40 : 0);
      if (size > 33) b.Zeros(size - 33);
    }
    return {};
  }
  b.U32(ins.sample_header_size_field.value_or(40));
  for (uint8_t s : ins.sample_for_note) b.U8(s);
  WriteEnvelopePoints(b, ins.volume_envelope);
  WriteEnvelopePoints(b, ins.panning_envelope);
  b.U8(EnvelopeCount(ins.volume_envelope));
  b.U8(EnvelopeCount(ins.panning_envelope));
  b.U8(ins.volume_envelope.sustain_point);
  b.U8(ins.volume_envelope.loop_start);
  b.U8(ins.volume_envelope.loop_end);
  b.U8(ins.panning_envelope.sustain_point);
  b.U8(ins.panning_envelope.loop_start);
  b.U8(ins.panning_envelope.loop_end);
  b.U8(EnvelopeType(ins.volume_envelope));
  b.U8(EnvelopeType(ins.panning_envelope));
  b.U8(ins.vibrato_type);
  b.U8(ins.vibrato_sweep);
  b.U8(ins.vibrato_depth);
  b.U8(ins.vibrato_rate);
  b.U16(ins.fadeout);
  // With 96 entries in the note table, 241 bytes are written by here and 22 zeros bring them to
  // 263. A smaller size cuts nothing.
  const size_t written = b.size() - start;
  if (size > written) b.Zeros(size - written);

  std::vector<uint8_t> data;
  for (const Sample& s : ins.samples) {
    const std::vector<uint8_t> encoded = EncodeSample(s);
    // The file holds loop points in bytes: a start of 100 in 16-bit data is written as 200. With
    // raw_data they are taken as bytes already.
    const uint32_t unit = (!s.raw_data && s.sixteen_bit) ? 2 : 1;
    b.U32(s.length_field.value_or(static_cast<uint32_t>(encoded.size())));
    b.U32(s.loop_start_field.value_or(s.loop_start * unit));
    b.U32(s.loop_length_field.value_or(s.loop_length * unit));
    b.U8(s.volume);
    b.U8(static_cast<uint8_t>(s.finetune));
    b.U8(s.type_field.value_or(
        static_cast<uint8_t>(static_cast<uint8_t>(s.loop) | (s.sixteen_bit ? 0x10 : 0))));
    b.U8(s.panning);
    b.U8(static_cast<uint8_t>(s.relative_note));
    b.U8(s.reserved);
    b.Text(s.name, 22, TextPad(song));
    // Set aside, as all of an instrument's sample headers come before its first sample data.
    data.insert(data.end(), encoded.begin(), encoded.end());
  }
  return data;
}

}  // namespace

std::vector<uint8_t> WriteXm(const Song& song) {
  Bytes b;
  WriteSongHeader(b, song);
  if (song.version < xm::kLayout104) {
    std::vector<uint8_t> data;
    for (const Instrument& ins : song.instruments) {
      const std::vector<uint8_t> own = WriteInstrumentHeaders(b, ins, song);
      data.insert(data.end(), own.begin(), own.end());
    }
    WritePatterns(b, song);
    b.Append(data);
  } else {
    WritePatterns(b, song);
    // The argument is evaluated first, so the headers are in b before Append adds that
    // instrument's sample data behind them.
    for (const Instrument& ins : song.instruments) b.Append(WriteInstrumentHeaders(b, ins, song));
  }
  if (song.saved_as == SavedAs::kModPlug && !song.message.empty()) {
    b.Text("text", 4);
    b.U32(static_cast<uint32_t>(song.message.size()));
    b.Text(song.message, song.message.size());
  }
  return b.Take();
}

bool SaveXm(const Song& song, const std::string& path) {
  // Built in full before the file is opened, since opening empties an existing one.
  const std::vector<uint8_t> bytes = WriteXm(song);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // fclose stands first so that the file is closed even after a short write. Its result counts
  // too, as buffered bytes may fail only then.
  return std::fclose(f) == 0 && ok;
}

}  // namespace vz::xmw
