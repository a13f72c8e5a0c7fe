// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Access to the visualizer's settings.ini. One object is opened for each load and each
// save. Reads come from what was parsed at open. Writes and removals are collected and
// reach the disk together at Commit, as one replacement of the whole file: a save that
// stops half-way commits what it changed before the stop, and the file is written once
// however many keys a save touches. Should another program change the file after it was
// read, the commit writes this object's changes over what that program wrote.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/file_system.h"
#include "platform/ini_document.h"

namespace vz::settings {

inline constexpr const char* kSettingsFileName = "settings.ini";

class SettingsFile {
 public:
  // Reads and parses the file when it exists; a missing file gives no sections. Never
  // creates the file. Throws platform::FileError when something is there that cannot be
  // read: a folder, a pipe, a link loop, a file too large, a file without permission.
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
  // written; the old file then stays intact. Release without Commit writes nothing. When
  // the file changed since it was read, the changes are made again on what it holds now,
  // which this object then reads.
  void Commit();

 private:
  // A key this object wrote or removed, with its value as read from the file.
  struct Touched {
    std::string section;
    std::string key;
    std::optional<std::string> read;
  };
  void Touch(const std::string& section, const std::string& key);
  void Remerge(const std::optional<std::string>& found);

  std::string path_;
  platform::IniDocument doc_;
  platform::FileVersion version_;  // of the content doc_ was parsed from
  bool exists_ = false;
  bool changed_ = false;
  std::vector<Touched> touched_;
  std::set<std::pair<std::string, std::string>> touched_names_;  // lower-case
  std::set<std::pair<std::string, std::string>> kept_;           // lower-case section and key
};

// Decimal integer as the settings file stores it ("-" allowed in front); false when the
// text is no integer or does not fit 32 bits.
bool ParseStoredInt(const std::string& text, int* value);

}  // namespace vz::settings
