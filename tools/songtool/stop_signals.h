// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Ctrl-C, SIGTERM and SIGHUP end the song tools cleanly: the handler only notes
// the signal, the tool's loop sees it, tidies up (the terminal, a partial output
// file) and then ends by the same signal, so the caller sees the usual status.

namespace vz::songtool {

// Installs the handlers (without SA_RESTART, so a waiting poll or read returns).
// A signal the tool was started with ignored stays ignored, as for a background job.
void CatchStopSignals();

// The signal received so far, or 0.
int StopSignal();

// Ends the process by the signal: default action restored, then raised.
[[noreturn]] void EndBySignal(int signal);

}  // namespace vz::songtool
