// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Opens a document with the desktop's default handler: a web address in the browser, the
// sound settings address in the desktop's sound settings. Tests replace what it does with a
// sink that records the targets instead of starting programs.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vz::platform {

// The address of the system's sound settings page. There is no such page on Linux, so it
// opens the desktop's sound settings program when one is installed.
inline constexpr const char* kSoundSettingsAddress = "ms-settings:sound";

// Starts the default handler for `target` and returns at once: true when a handler was
// started (what it then makes of the target is its own affair), false when nothing on this
// machine can open it, so that the caller can say so.
bool ShellOpen(const std::string& target);

// What ShellOpen does with the target, returning what ShellOpen returns; an empty function
// restores the real service. Returns the previous sink.
using ShellOpenSink = std::function<bool(const std::string& target)>;
ShellOpenSink SetShellOpenSink(ShellOpenSink sink);

// The program and arguments that open `target` on this desktop, or an empty list when
// nothing can. `installed` tells whether a program of that name is on the search path;
// `desktops` is XDG_CURRENT_DESKTOP, whose own sound settings are preferred.
std::vector<std::string> ShellOpenCommand(const std::string& target,
                                          const std::function<bool(const std::string&)>& installed,
                                          const std::string& desktops = "");

}  // namespace vz::platform
