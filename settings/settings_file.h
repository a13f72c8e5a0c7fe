// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Access to the visualizer's settings.ini. One object is opened for each load and each
// save. Reads come from what was parsed at open. Writes and removals are collected and
// reach the disk together at Commit, as one replacement of the whole file: a save that
// stops half-way commits what it changed before the stop, and the file is written once
// however many keys a save touches.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/ini_document.h"

namespace vz::settings {

inline constexpr const char* kSettingsFileName = "settings.ini";

class SettingsFile {
 public:
  // Reads and parses the file when it exists; a missing file gives no sections. Never
  // creates the file. Throws platform::FileError when the file exists but cannot be read.
  explicit SettingsFile(std::string path = kSettingsFileName);

  // A file of no keys, where every read gives its default; nothing can be committed to it.
  static const SettingsFile& Empty();

  // Whether the file existed when it was opened.
  bool Exists() const { return exists_; }
  // The value as stored (blanks trimmed, quotes kept); nothing when the key is missing.
  std::optional<std::string> Stored(const std::string& section, const std::string& key) const;

  int ReadInt(const std::string& section, const std::string& key, int default_value) const;
  std::string ReadText(const std::string& section, const std::string& key,
                       const std::string& default_value) const;

  void WriteInt(const std::string& section, const std::string& key, int value);
  // A value holding a line break would spill into lines of its own, so it is refused
  // with platform::FileError before anything is written.
  void WriteText(const std::string& section, const std::string& key, const std::string& value);
  void RemoveKey(const std::string& section, const std::string& key);

  // From now on writes and removals of this key leave it as the file holds it.
  void Keep(const std::string& section, const std::string& key);
  bool Kept(const std::string& section, const std::string& key) const;

  // Replaces the file with the collected changes, when there are any (an unchanged file is
  // left as it is, byte for byte). Throws platform::FileError when the file cannot be
  // written; the old file then stays intact. Release without Commit writes nothing.
  void Commit();

 private:
  std::string path_;
  platform::IniDocument doc_;
  bool exists_ = false;
  bool changed_ = false;
  std::set<std::pair<std::string, std::string>> kept_;  // lower-case section and key
};

// Decimal integer as the settings file stores it ("-" allowed in front); false when the
// text is no integer or does not fit 32 bits.
bool ParseStoredInt(const std::string& text, int* value);

}  // namespace vz::settings
