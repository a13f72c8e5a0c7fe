// Reads an XM song front to back into the song's arena, decoding all sample
// data to 16-bit values at once so that the mixer needs no tests per sample.

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "player/song.h"

namespace vz::player {
namespace {

constexpr uint32_t kMaxSampleLength = 4194304;

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16);
}

bool Fail(std::string* reason, const std::string& why) {
  if (reason) *reason = why;
  return false;
}

bool OutOfMemory(std::string* reason) {
  return Fail(reason, "not enough memory for the song (limit 256 MiB)");
}

void ReadEnvelopePoints(const uint8_t* p, EnvelopeShape& shape) {
  for (int i = 0; i < EnvelopeShape::kMaxPoints; ++i) {
    shape.points[i].x = U16(p + 4 * i);
    shape.points[i].y = U16(p + 4 * i + 2);
  }
}

// The 208 bytes from the sample map to the fadeout.
void ReadExtendedHeader(const uint8_t* p, Instrument& ins) {
  std::memcpy(ins.sampleForNote, p, 96);
  ReadEnvelopePoints(p + 96, ins.volume);
  ReadEnvelopePoints(p + 144, ins.panning);
  // Only twelve points exist in the file; a larger count would make the
  // envelope walk through memory that is not its own.
  ins.volume.count = std::min<uint8_t>(p[192], EnvelopeShape::kMaxPoints);
  ins.panning.count = std::min<uint8_t>(p[193], EnvelopeShape::kMaxPoints);
  ins.volume.sustain = p[194];
  ins.volume.loopStart = p[195];
  ins.volume.loopEnd = p[196];
  ins.panning.sustain = p[197];
  ins.panning.loopStart = p[198];
  ins.panning.loopEnd = p[199];
  ins.volume.type = p[200];
  ins.panning.type = p[201];
  ins.vibratoType = p[202];
  ins.vibratoSweep = p[203];
  ins.vibratoDepth = p[204];
  ins.vibratoRate = p[205];
  ins.fadeout = U16(p + 206);
}

bool LoadPatterns(Engine::State& s, SongSource& src, int32_t headerPatterns, std::string* reason) {
  const int32_t channels = s.channelCount;
  for (int32_t p = 0; p < headerPatterns; ++p) {
    uint8_t header[9] = {};
    src.Read(header, 9);
    Pattern& pat = s.patterns[p];
    pat.rows = U16(header + 5);
    pat.packedSize = U16(header + 7);
    if (pat.packedSize == 0) continue;
    if (pat.rows == 0 || pat.rows > 256)
      return Fail(reason,
                  "pattern " + std::to_string(p) + " has " + std::to_string(pat.rows) + " rows");
    const uint32_t cellCount = static_cast<uint32_t>(pat.rows) * static_cast<uint32_t>(channels);
    pat.cells = s.arena.AllocateArray<Cell>(cellCount);
    if (!pat.cells) return OutOfMemory(reason);
    for (uint32_t i = 0; i < cellCount; ++i) {
      uint8_t fields[5] = {};
      uint8_t b = 0;
      src.Read(&b, 1);
      if (b & 0x80) {
        for (int f = 0; f < 5; ++f)
          if (b & (1 << f)) src.Read(&fields[f], 1);
      } else {
        fields[0] = b;
        src.Read(fields + 1, 4);
      }
      if (fields[1] > s.instrumentCount) fields[1] = 0;
      pat.cells[i] = Cell{fields[0], fields[1], fields[2], fields[3], fields[4]};
    }
  }
  for (int32_t p = headerPatterns; p < s.patternCount; ++p) {
    s.patterns[p].rows = 64;
    s.patterns[p].cells = s.arena.AllocateArray<Cell>(64u * static_cast<uint32_t>(channels));
    if (!s.patterns[p].cells) return OutOfMemory(reason);
  }
  return true;
}

// Reads and decodes one sample's data into its block.
void LoadSampleData(SongSource& src, Sample& smp, std::vector<uint8_t>& raw) {
  const uint32_t length = smp.length;
  int16_t* out = smp.data;
  if (smp.reserved == 0xAD) {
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
    if (smp.sixteenBit) {
      raw.assign(static_cast<size_t>(length) * 2, 0);
      src.Read(raw.data(), length * 2);
      for (uint32_t i = 0; i < length; ++i) out[i] = static_cast<int16_t>(U16(&raw[2 * i]));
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
    const uint32_t end = smp.loopStart + smp.loopLength;
    if (smp.loopType == kLoopForward) out[end] = out[smp.loopStart];
    if (smp.loopType == kLoopPingPong) out[end] = out[end - 1];
  }
}

bool LoadInstrument(Engine::State& s, SongSource& src, Instrument& ins, int index,
                    std::vector<uint8_t>& raw, std::string* reason) {
  uint8_t header[33] = {};
  src.Read(header, 33);
  const uint32_t headerSize = U32(header);
  const uint32_t sampleCount = header[27];
  const uint32_t sampleHeaderSize = U32(header + 29);
  const std::string name = "instrument " + std::to_string(index + 1);
  if (sampleCount != 0) {
    if (sampleHeaderSize >= 41)
      return Fail(reason,
                  name + " has a sample header of " + std::to_string(sampleHeaderSize) + " bytes");
    if (sampleCount > 16)
      return Fail(reason, name + " has " + std::to_string(sampleCount) + " samples");
    uint8_t extended[208] = {};
    src.Read(extended, 208);
    ReadExtendedHeader(extended, ins);
    src.Seek(static_cast<int32_t>(headerSize - 33u - 208u), true);
  } else {
    src.Seek(static_cast<int32_t>(headerSize - 33u), true);
  }
  ins.fadeout *= 2;
  if (ins.volume.count < 2) ins.volume.type = 0;
  if (ins.panning.count < 2) ins.panning.type = 0;

  for (uint32_t i = 0; i < sampleCount; ++i) {
    uint8_t sh[40] = {};
    src.Read(sh, sampleHeaderSize);
    uint32_t length = U32(sh);
    uint32_t loopStart = U32(sh + 4);
    uint32_t loopLength = U32(sh + 8);
    const uint8_t type = sh[14];
    const bool sixteenBit = (type & 0x10) != 0;
    if (sixteenBit) {
      length >>= 1;
      loopStart >>= 1;
      loopLength >>= 1;
    }
    loopStart = std::min(loopStart, length);
    // Compared in 64 bits: a 32-bit sum could wrap and let the loop run past the data.
    if (static_cast<uint64_t>(loopStart) + loopLength > length) loopLength = length - loopStart;
    uint8_t loopType = type & 3;
    if (loopType == 0 || loopLength == 0) {
      loopStart = 0;
      loopLength = length;
      loopType = 0;
    }
    Sample* smp = s.arena.AllocateArray<Sample>(1);
    int16_t* data =
        smp ? s.arena.AllocateArray<int16_t>(static_cast<uint64_t>(length) + 3) : nullptr;
    if (!data) return OutOfMemory(reason);
    smp->length = length;
    smp->loopStart = loopStart;
    smp->loopLength = loopLength;
    smp->volume = sh[12];
    smp->finetune = static_cast<int8_t>(sh[13]);
    smp->sixteenBit = sixteenBit ? 1 : 0;
    smp->panning = sh[15];
    smp->relativeNote = static_cast<int8_t>(sh[16]);
    smp->reserved = sh[17];
    smp->loopType = loopType;
    smp->data = data;
    ins.samples[i] = smp;
  }
  for (uint32_t i = 0; i < sampleCount; ++i) {
    Sample& smp = *ins.samples[i];
    if (smp.length >= kMaxSampleLength)
      return Fail(reason, name + " has a sample of " + std::to_string(smp.length) + " samples");
    LoadSampleData(src, smp, raw);
  }
  return true;
}

}  // namespace

bool LoadSong(Engine::State& s, SongSource& src, std::string* reason) {
  uint8_t header[336] = {};
  src.Read(header, 336);
  src.Seek(static_cast<int64_t>(static_cast<uint32_t>(60u + U32(header + 60))), false);

  const uint32_t songLength = U16(header + 64);
  const uint32_t headerPatterns = U16(header + 70);
  if (songLength < 1 || songLength > 256)
    return Fail(reason, "song length " + std::to_string(songLength) + " is not 1..256");
  if (headerPatterns < 1) return Fail(reason, "the song has no patterns");

  std::memcpy(s.title, header + 17, sizeof(s.title));
  s.formatVersion = U16(header + 58);
  s.songLength = static_cast<int32_t>(songLength);
  s.restartPosition = U16(header + 66);
  s.instrumentCount = header[72];
  s.flags = U16(header + 74);
  std::memcpy(s.orderList, header + 80, 256);

  int32_t highest = 0;
  for (uint32_t i = 0; i < songLength; ++i) highest = std::max<int32_t>(highest, s.orderList[i]);
  s.patternCount = std::max<int32_t>(highest + 1, static_cast<int32_t>(headerPatterns));

  s.channelCount = header[68];
  if (s.channelCount == 0 || s.channelCount > 64)
    return Fail(reason, "channel count " + std::to_string(s.channelCount) + " is not 1..64");

  s.voices = s.arena.AllocateArray<Voice>(2u * static_cast<uint32_t>(s.channelCount));
  s.channels = s.arena.AllocateArray<ChannelState>(static_cast<uint32_t>(s.channelCount));
  s.patterns = s.arena.AllocateArray<Pattern>(static_cast<uint32_t>(s.patternCount));
  s.instruments = s.arena.AllocateArray<Instrument>(std::max<int32_t>(s.instrumentCount, 1));
  if (!s.voices || !s.channels || !s.patterns || !s.instruments) return OutOfMemory(reason);
  for (int32_t c = 0; c < s.channelCount; ++c) {
    s.channels[c].voice = &s.voices[2 * c];
    s.voices[2 * c].step = 1ull << 32;
  }

  const uint16_t bpm = U16(header + 78);
  s.samplesPerTick = bpm == 0 ? 120000u : 120000u / bpm;
  s.speed = U16(header + 76);
  s.globalVolume = 64;

  if (!LoadPatterns(s, src, static_cast<int32_t>(headerPatterns), reason)) return false;

  s.tick = 0;
  s.framesLeftInTick = 0;
  s.extraTicks = 0;
  s.nextOrder = 0;
  s.nextRow = 0;

  std::vector<uint8_t> raw;
  for (int32_t i = 0; i < s.instrumentCount; ++i)
    if (!LoadInstrument(s, src, s.instruments[i], i, raw, reason)) return false;
  return true;
}

}  // namespace vz::player
