// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/sound_format.h"

#include <strings.h>

#include <cstring>

namespace vz::xmrender {

// Picks WAV or FLAC from an output name and lays out the WAV side byte by byte. ChooseContainer
// settles the container, NeedsRf64 and WavHeaderBytes the layout and its size; WavHeader and
// ConvertSamples then write into buffers the caller has made large enough. Put16 to Put64 advance
// the caller's pointer and store the low byte first on any processor.
const char kKnownExtensions[] = ".wav, .flac";

namespace {

void Put16(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v);
  *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p, v >> 16);
}
void Put64(uint8_t*& p, uint64_t v) {
  Put32(p, static_cast<uint32_t>(v));
  Put32(p, static_cast<uint32_t>(v >> 32));
}
void PutText(uint8_t*& p, const char* text) {
  while (*text) *p++ = static_cast<uint8_t>(*text++);
}

bool IsFloat(const SoundFormat& f) {
  return f.bits == 32;
}

// fmt chunk's body: 16 bytes for integer samples; floating point adds an empty
// extension, as readers of that format tag expect, and a fact chunk.
size_t FmtBytes(const SoundFormat& f) {
  return IsFloat(f) ? 18 : 16;
}
size_t FactBytes(const SoundFormat& f) {
  return IsFloat(f) ? 12 : 0;
}
constexpr size_t kDs64Bytes = 8 + 28;

}  // namespace

std::string ChooseContainer(const std::string& name, SoundFormat* format) {
  const size_t slash = name.rfind('/');
  const size_t dot = name.rfind('.');
  // Only a dot after the last slash starts an extension: "songs.v2/out" has none and is refused,
  // while "a.wav.flac" is FLAC.
  const std::string extension =
      dot == std::string::npos || (slash != std::string::npos && dot < slash) ? ""
                                                                              : name.substr(dot);
  if (strcasecmp(extension.c_str(), ".wav") == 0) {
    format->container = Container::kWav;
  } else if (strcasecmp(extension.c_str(), ".flac") == 0) {
    format->container = Container::kFlac;
    // The container is already set when this reason is returned, so check the result before using
    // the format.
    if (format->bits == 32)
      return "FLAC holds 16 or 24 bits, not 32: use a .wav name for --bits 32";
  } else {
    return "cannot tell the format from the name " + name + "; known are " + kKnownExtensions;
  }
  return {};
}

// For 16-bit samples the header adds 44 - 8 = 36 bytes: 1073741814 frames (4294967292 bytes) still
// fit, one more needs RF64.
bool NeedsRf64(const SoundFormat& format, uint64_t frames) {
  // The RIFF size counts everything after its own field.
  return frames * format.FrameBytes() + WavHeaderBytes(format, false) - 8 > 0xFFFFFFFFull;
}

size_t WavHeaderBytes(const SoundFormat& format, bool rf64) {
  // Must match what WavHeader writes: 44 bytes for integer samples, 58 for floating point, 36 more
  // with ds64. The largest, 94, fits kLargestWavHeader.
  return 12 + 8 + FmtBytes(format) + FactBytes(format) + 8 + (rf64 ? kDs64Bytes : 0);
}

void WavHeader(const SoundFormat& f, bool rf64, uint64_t frames, uint8_t* h) {
  const uint64_t data = frames * f.FrameBytes();
  const uint64_t riff = WavHeaderBytes(f, rf64) - 8 + data;
  PutText(h, rf64 ? "RF64" : "RIFF");
  // All ones in a 32-bit size sends the reader to the 64-bit value in ds64; fact and data below do
  // the same.
  Put32(h, rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(riff));
  PutText(h, "WAVE");
  if (rf64) {
    PutText(h, "ds64");
    Put32(h, 28);
    Put64(h, riff);
    Put64(h, data);
    Put64(h, frames);
    Put32(h, 0);  // no table of other chunks' sizes
  }
  PutText(h, "fmt ");
  Put32(h, static_cast<uint32_t>(FmtBytes(f)));
  Put16(h, IsFloat(f) ? 3 : 1);  // IEEE floating point, PCM
  Put16(h, 2);
  Put32(h, f.frame_rate);
  Put32(h, f.frame_rate * f.FrameBytes());
  Put16(h, static_cast<uint32_t>(f.FrameBytes()));
  Put16(h, static_cast<uint32_t>(f.bits));
  if (IsFloat(f)) {
    // The extension's size, zero: these two bytes make the fmt body 18 instead of 16.
    Put16(h, 0);
    PutText(h, "fact");
    Put32(h, 4);
    Put32(h, rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(frames));
  }
  PutText(h, "data");
  Put32(h, rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(data));
}

void ConvertSamples(const SoundFormat& f, const int16_t* values, uint32_t frames, uint8_t* out) {
  const uint32_t count = 2 * frames;
  if (IsFloat(f)) {
    for (uint32_t i = 0; i < count; ++i) {
      // Exact, as a float holds any 16-bit integer: -32768 becomes -1.0.
      const float v = static_cast<float>(values[i]) / 32768.0f;
      uint32_t bits;
      std::memcpy(&bits, &v, sizeof bits);
      Put32(out, bits);
    }
  } else if (f.bits == 24) {
    // The engine's samples are 16-bit: the low byte is zero.
    for (uint32_t i = 0; i < count; ++i) {
      const auto v = static_cast<uint16_t>(values[i]);
      *out++ = 0;
      Put16(out, v);
    }
  } else {
    for (uint32_t i = 0; i < count; ++i) Put16(out, static_cast<uint16_t>(values[i]));
  }
}

}  // namespace vz::xmrender
