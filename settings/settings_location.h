// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Where the settings window finds the visualizer's settings.ini. The visualizer starts the
// panel in its own folder, where settings.ini lies; the desktop's menu starts it in the
// home folder. So the file can also be named on the command line, and a file the user
// chose once is remembered in the panel's configuration folder for the next start.
#pragma once

#include <optional>
#include <string>

namespace vz::settings {

// The panel's configuration folder by the XDG rules: $XDG_CONFIG_HOME when it holds an
// absolute path, else $HOME/.config, with "vizmora-panel" below it. Empty without either.
std::string ConfigFolder();

// The settings.ini the user chose last; nothing when none was chosen.
std::optional<std::string> RememberedSettingsFile();
// Remembers `path` (made absolute) for the next start. Throws platform::FileError.
void RememberSettingsFile(const std::string& path);

// The file to edit: `named` (from --settings) when given; otherwise settings.ini in the
// current folder when there is one, else the remembered file when it still exists, else
// settings.ini in the current folder, which is then reported missing.
std::string FindSettingsFile(const std::optional<std::string>& named);

// The folder a settings file path lies in, absolute.
std::string FolderOf(const std::string& path);

}  // namespace vz::settings
