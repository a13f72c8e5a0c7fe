// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// FLAC through libsndfile, into an output's descriptor: the encoder is the
// library's, xmrender only hands it the engine's blocks.

#include <cstdint>
#include <string>

#include "tools/xmrender/output_file.h"
#include "tools/xmrender/sound_format.h"

struct sf_private_tag;

namespace vz::xmrender {

class FlacWriter {
 public:
  FlacWriter() = default;
  ~FlacWriter();
  FlacWriter(const FlacWriter&) = delete;
  FlacWriter& operator=(const FlacWriter&) = delete;

  // Starts the stream in out; false (printed) when the library refuses.
  bool Open(const char* program, OutputFile& out, const SoundFormat& format);
  // Encodes `frames` interleaved stereo frames; false (printed) on failure.
  bool Write(const int16_t* values, uint32_t frames);
  // Ends the stream (its header completed where the output can be sought); false
  // (printed) on failure.
  bool Close();

 private:
  bool Fail(const std::string& what);

  const char* program_ = "";
  std::string shown_;
  sf_private_tag* file_ = nullptr;
  bool failed_ = false;
};

}  // namespace vz::xmrender
