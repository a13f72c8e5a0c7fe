// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Whole-process rendering speed: a renderer is run as a child process on a
// song file and timed from fork to exit (wall time: what a user waits, with
// start-up, waits for the disk and the output) and by the CPU time (user +
// system) the kernel charges it, which other processes' load does not change.

#include <string>
#include <vector>

namespace vz::bench {

// A command that renders one song to a WAV file.
struct Renderer {
  std::string name;
  // argv with "{in}" and "{out}" standing for the song and the WAV file.
  std::vector<std::string> args;
  // The program writes IN.wav beside the song instead of a file it is given.
  bool writes_beside_song = false;
  // Extra environment entries (NAME=VALUE).
  std::vector<std::string> environment;
};

// What one run gave; seconds < 0 when the program failed or wrote nothing.
struct Run {
  double wall_seconds = -1;
  double cpu_seconds = -1;
  double audio_seconds = 0;  // from the size of the 48 kHz 16-bit stereo WAV
  // Multiples of real time; -1 for a failed run.
  double wallSpeed() const { return wall_seconds > 0 ? audio_seconds / wall_seconds : -1; }
  double cpuSpeed() const { return cpu_seconds > 0 ? audio_seconds / cpu_seconds : -1; }
};

// Runs the renderer once on `song`, a file in `folder`, where it writes its
// WAV (removed afterwards).
Run RunRenderer(const Renderer& renderer, const std::string& song, const std::string& folder);

// The full path of a program found on PATH, or empty.
std::string FindProgram(const std::string& name);

double Median(std::vector<double> values);

}  // namespace vz::bench
