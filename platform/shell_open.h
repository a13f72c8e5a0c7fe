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
// opens the desktop's sound settings program when one is installed and otherwise nothing.
inline constexpr const char* kSoundSettingsAddress = "ms-settings:sound";

// Starts the default handler for `target` and returns at once. The outcome is not reported:
// a target nobody can open simply opens nothing.
void ShellOpen(const std::string& target);

// What ShellOpen does with the target; an empty function restores the real service.
// Returns the previous sink.
using ShellOpenSink = std::function<void(const std::string& target)>;
ShellOpenSink SetShellOpenSink(ShellOpenSink sink);

// The program and arguments that open `target` on this desktop, or an empty list when
// nothing can. `installed` tells whether a program of that name is on the search path.
std::vector<std::string> ShellOpenCommand(const std::string& target,
                                          const std::function<bool(const std::string&)>& installed);

}  // namespace vz::platform
