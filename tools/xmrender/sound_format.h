// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// What xmrender writes: the container its output's name asks for, the sample
// depth and the rate, and the WAV header for a length (RF64 where the plain
// header's 32-bit sizes cannot hold it).

#include <cstddef>
#include <cstdint>
#include <string>

namespace vz::xmrender {

enum class Container { kWav, kFlac };

struct SoundFormat {
  Container container = Container::kWav;
  int bits = 16;  // 16 and 24: integer samples; 32: floating point (WAV only)
  uint32_t frame_rate = 48000;

  // Bytes of one stereo frame in a WAV file.
  uint32_t FrameBytes() const { return 2 * static_cast<uint32_t>(bits) / 8; }
  // The engine's own blocks are this format's samples: they are written as they are.
  bool EngineSamples() const { return container == Container::kWav && bits == 16; }
};

// The extensions known, for messages: ".wav, .flac".
extern const char kKnownExtensions[];

// Picks the container from the name's extension (any case) and checks the depth
// against it. Empty on success, else the reason (without the program's name).
std::string ChooseContainer(const std::string& name, SoundFormat* format);

// Whether `frames` need the RF64 layout.
bool NeedsRf64(const SoundFormat& format, uint64_t frames);

// Room the header takes before the samples.
size_t WavHeaderBytes(const SoundFormat& format, bool rf64);
inline constexpr size_t kLargestWavHeader = 96;

// Writes the header for `frames` (WavHeaderBytes of it) into out.
void WavHeader(const SoundFormat& format, bool rf64, uint64_t frames, uint8_t* out);

// Turns `frames` of the engine's samples into the WAV's little-endian samples of the
// format (FrameBytes each).
void ConvertSamples(const SoundFormat& format, const int16_t* values, uint32_t frames,
                    uint8_t* out);

}  // namespace vz::xmrender
