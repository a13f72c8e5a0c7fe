// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Ending the program from outside: `kill`, Ctrl-C in a terminal, a closed terminal.
#pragma once

namespace vz::platform {

// From now on SIGTERM, SIGINT and SIGHUP close the program's visible windows from the
// message loop, as the user's close button would (their close handlers stop the song, but
// nothing asks whether to save first),
// and end the loop with status 128 + the signal. A second signal of the same kind, while
// that runs, ends the process at once. A signal that was ignored when the program started
// (SIGINT of a background job, SIGHUP under nohup) stays ignored. Needs the application
// object; call it once.
void CloseWindowsOnSignals();

// From now on a write past the file-size limit (ulimit -f) fails with "File too large" as
// any other failed write, and the caller reports it, instead of SIGXFSZ ending the program
// with the window's changes. Programs it starts get the default behaviour back.
void FailWritesPastTheSizeLimit();

}  // namespace vz::platform
