// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Reading a song for the tools: the whole file (or standard input) in memory,
// each way it can fail told apart, checked to be an XM file of a layout the
// chosen mode reads, loaded, measured, and its information printed.

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "player/engine.h"
#include "tools/songtool/command_line.h"

namespace vz::songtool {

// A song runs for at most this long when it never ends.
inline constexpr uint64_t kLongestSongSeconds = 3600;

struct Song {
  std::string name;  // the path, or "standard input" for "-"
  std::vector<uint8_t> bytes;
  vz::player::PlayOptions options;  // how the tool plays it
  vz::player::SongInfo info;
  std::unique_ptr<vz::player::Engine> engine;  // loaded with the options, ready to play
  vz::player::SongTiming timing;  // once through, up to LongestSong (after MeasureSong)

  uint32_t frameRate() const { return options.frame_rate; }
  // kLongestSongSeconds in frames.
  uint64_t LongestSong() const { return kLongestSongSeconds * frameRate(); }
};

// Reads the song at path ("-": standard input) for the request and loads it. Prints
// the reason on standard error ("program: ...") and returns false when it cannot be
// played.
bool ReadSong(const char* program, const std::string& path, const PlayRequest& request, Song* song);

// Finds how long the song plays once through (its timing), by running its sequencer
// without mixing. Touches nothing of the song but its timing. False (printed) on failure.
bool MeasureSong(const char* program, Song* song);

// False (printed) for a song with nothing to play: no sample data or no notes.
bool HasSound(const char* program, const Song& song);

// What the tools do first: reads and measures the song and, for --info, prints its
// information on standard output. Returns kPlaySong when the tool goes on, otherwise
// its exit status.
inline constexpr int kPlaySong = -1;
int ReadSongOrInfo(const char* program, const std::string& path, const PlayRequest& request,
                   Song* song);

// Frames the request plays: the song once through, with its repetitions, or up
// to --seconds; loopFrames for --loop without --seconds (-1: without end).
int64_t PlannedFrames(const Song& song, const PlayRequest& request, int64_t loop_frames);

// "m:ss" of a number of frames, rounded down to the second.
std::string FormatTime(uint64_t frames, uint32_t frame_rate = vz::player::Engine::kFrameRate);

// The title as the terminal shows it (ShownText).
std::string PrintableTitle(const std::string& title);

// The song's title, layout, channels, orders, patterns, instruments and duration.
void PrintSongInfo(std::FILE* to, const Song& song);

// --info: for each path, the song's information, its instruments' and samples'
// names and its message, one block each, blank lines between. A file that cannot be
// read is named on standard error and the others still answered. Returns the exit
// status: 1 when any could not be read.
int PrintInfoOfEach(const char* program, const std::vector<std::string>& paths,
                    const PlayRequest& request);

// What --verbose adds: the rules the song is played by, how much of it is played
// (loopFrames as for PlannedFrames) and the mixer's path.
void PrintPlayDetails(std::FILE* to, const Song& song, const PlayRequest& request,
                      int64_t loop_frames);

}  // namespace vz::songtool
