// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The command line shared by the song tools: the options both take, parsed with
// getopt_long in one style, and the help, version and usage-error texts.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/engine.h"

namespace vz::songtool {

// What the options shared by the tools ask for.
struct PlayRequest {
  bool loop = false;            // play on at the restart position instead of ending
  int repeat = 0;               // times the song is played again after the first
  int64_t frames = -1;          // --seconds as frames at 48000 a second; -1 when not given
  double seconds = 0;           // --seconds as given
  bool strict = false;          // the engine's own rules instead of the tracker's
  bool info = false;            // print the song's information and exit
  bool quiet = false;           // nothing but errors on standard error
  bool verbose = false;         // also how the song is played, on standard error
  uint32_t frame_rate = 48000;  // the rate the song is played at (a tool's own option)
  vz::player::Interpolation interpolation = vz::player::Interpolation::kLinear;
};

// --seconds as frames at the request's rate; -1 when not given.
int64_t RequestedFrames(const PlayRequest& request);

// An option one tool adds to the shared ones.
struct ExtraOption {
  const char* name;      // long name
  char short_name;       // 0: long form only
  const char* argument;  // the value's name in the help, nullptr: takes no value
  const char* help;
};

struct ToolText {
  const char* program;      // "xmrender"
  const char* operands;     // "IN.xm OUT.wav"
  const char* summary;      // one line under the usage line
  const char* loop_detail;  // what --loop without --seconds does
  const char* notes;        // paragraph after the options; may be empty
  std::vector<ExtraOption> extras;
};

// Result of parsing: go on, or leave with the given status (help, version and
// usage errors have been printed).
struct Parsed {
  bool proceed = false;
  int status = 0;
  PlayRequest request;
  std::vector<std::string> operands;
};

// Hands the tool one of its extra options (by index into extras) with its
// value; returns an empty string or the reason the value is refused.
using ExtraHandler = std::function<std::string(size_t index, const char* value)>;

Parsed ParseCommandLine(int argc, char** argv, const ToolText& text, const ExtraHandler& extra,
                        size_t min_operands, size_t max_operands);

// Prints "program: reason" and the usage line on standard error; returns 2.
int UsageError(const ToolText& text, const std::string& reason);

}  // namespace vz::songtool
