// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/settings_file.h"

#include <cerrno>
#include <charconv>
#include <cstring>

#include "platform/file_system.h"

namespace vz::settings {

using platform::FileError;

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {
  if (platform::NothingAt(path_)) return;
  exists_ = true;
  std::string bytes = platform::ReadSettledFile(path_, platform::IniDocument::kMaxSize);
  // Taken before the next line moves the bytes away. Commit passes this version on, so that a
  // change made to the file since this read can be merged.
  version_ = platform::FileVersion::Of(bytes);
  doc_ = platform::IniDocument::ParseOwned(std::move(bytes));
}

const SettingsFile& SettingsFile::Empty() {
  static const SettingsFile empty{std::string()};
  return empty;
}

bool ParseStoredInt(const std::string& text, int* value) {
  const char* first = text.data();
  const char* last = first + text.size();
  // from_chars accepts no leading plus, so it is skipped here; a lone "+" then leaves nothing and
  // is refused below.
  if (first != last && *first == '+') ++first;  // "-" is handled by from_chars itself
  if (first == last) return false;
  const auto [end, error] = std::from_chars(first, last, *value, 10);
  // Both tests are needed: "2147483648" sets the error, while "12ms" parses without one but stops
  // before the end. In the second case *value already holds 12, so callers must go by the result,
  // as ReadInt does.
  return error == std::errc() && end == last;
}

std::optional<std::string> SettingsFile::Stored(const std::string& section,
                                                const std::string& key) const {
  return doc_.Value(section, key);
}

int SettingsFile::ReadInt(const std::string& section, const std::string& key,
                          int default_value) const {
  int value = 0;
  const auto stored = doc_.Value(section, key);
  return stored && ParseStoredInt(*stored, &value) ? value : default_value;
}

std::string SettingsFile::ReadText(const std::string& section, const std::string& key,
                                   const std::string& default_value) const {
  auto stored = doc_.Value(section, key);
  if (!stored) return default_value;
  std::string& v = *stored;
  // Strips one matching pair of quotes, single or double. The size test stops a lone quote from
  // counting as both ends; a stored pair with nothing between reads as the empty text, not as the
  // default.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    return v.substr(1, v.size() - 2);
  return v;
}

void SettingsFile::WriteInt(const std::string& section, const std::string& key, int value) {
  WriteText(section, key, std::to_string(value));
}

void SettingsFile::WriteText(const std::string& section, const std::string& key,
                             const std::string& value) {
  if (value.find_first_of("\r\n") != std::string::npos)
    throw FileError("Cannot write \"" + key + "\" to \"" + path_ +
                    "\": the value holds a line break");
  if (Kept(section, key)) return;
  // Must come before the change to doc_, because Touch records the value doc_ holds at that moment
  // as the one read from the file.
  Touch(section, key);
  // The |= keeps an earlier change on record when this call reports none; Commit writes nothing
  // while changed_ is false.
  changed_ |= doc_.Set(section, key, value);
}

void SettingsFile::RemoveKey(const std::string& section, const std::string& key) {
  if (Kept(section, key)) return;
  Touch(section, key);
  changed_ |= doc_.Remove(section, key);
}

namespace {

// Folds ASCII letters only and leaves other bytes alone. Keep, Kept and Touch all build their set
// entries here, so "FPS" and "fps" are one key to them.
std::pair<std::string, std::string> LowerCase(std::string section, std::string key) {
  for (std::string* name : {&section, &key}) {
    for (char& c : *name) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
  }
  return {std::move(section), std::move(key)};
}

}  // namespace

void SettingsFile::Keep(const std::string& section, const std::string& key) {
  kept_.insert(LowerCase(section, key));
}

bool SettingsFile::Kept(const std::string& section, const std::string& key) const {
  return !kept_.empty() && kept_.count(LowerCase(section, key)) != 0;
}

void SettingsFile::Touch(const std::string& section, const std::string& key) {
  // Only the first touch of a key is recorded. On a later one doc_ may already hold this object's
  // own value, which Remerge would then mistake for the value read.
  if (touched_names_.insert(LowerCase(section, key)).second)
    touched_.push_back({section, key, doc_.Value(section, key)});
}

// Only what this object changed goes over the other program's content; a key it wrote
// with the value it read stays as the other program left it.
void SettingsFile::Remerge(const std::optional<std::string>& found) {
  // A file removed meanwhile gets all of this object's content, as a save to a missing
  // file writes it.
  if (!found) return;
  if (found->size() > platform::IniDocument::kMaxSize)
    throw FileError("Cannot read file \"" + path_ + "\": " + std::strerror(EFBIG));
  platform::IniDocument merged = platform::IniDocument::Parse(*found);
  for (const Touched& touched : touched_) {
    const std::optional<std::string> mine = doc_.Value(touched.section, touched.key);
    // With 30 read, 60 written here and 25 written by the other program, 60 wins; had 30 been
    // written back, 25 would stay.
    if (mine == touched.read) continue;
    if (mine) {
      merged.Set(touched.section, touched.key, *mine);
    } else {
      merged.Remove(touched.section, touched.key);
    }
  }
  // Replaced only after the loop, which still takes this object's values from the old doc_. A
  // throw above likewise leaves doc_ as it was.
  doc_ = std::move(merged);
}

void SettingsFile::Commit() {
  if (!changed_) return;
  // The first callback serializes doc_ as it stands when called, so after Remerge it writes the
  // merged content. If this throws, changed_ stays true and another Commit tries again.
  version_ = platform::ReplaceFileMerging(
      path_, version_, [this](const platform::ByteSink& sink) { doc_.Serialize(sink); },
      [this](const std::optional<std::string>& found) { Remerge(found); });
  changed_ = false;
  exists_ = true;
}

}  // namespace vz::settings
