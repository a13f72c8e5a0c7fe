// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// A tool started with standard input, output or error closed would hand that
// number to the first file it opens: its messages would then land in the WAV it
// writes. Filling each closed one first keeps every file it opens off 0, 1 and 2.

namespace vz::songtool {

// Opens /dev/null on each of descriptors 0, 1 and 2 that is closed, for the
// direction it is not used in, so that using it fails instead of vanishing
// silently. False when that cannot be done (the tool must not go on).
bool FillClosedStandardStreams();

// What a tool does before it exits after writing to standard output (help, version,
// information): everything is flushed, and output that did not arrive (a full
// device, a closed stream) is an error. Returns status, or 1 with a message when
// the output failed.
int EndStandardOutput(const char* program, int status);

// Flushes standard output, keeping the reason of a first failure for
// EndStandardOutput (a stream remembers only that it failed).
void FlushStandardOutput();

}  // namespace vz::songtool
