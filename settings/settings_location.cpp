// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/settings_location.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "settings/settings_file.h"

namespace vz::settings {
namespace {

// Picks the settings file to edit and keeps the user's last choice in a small INI note. Saving
// makes the path absolute, stores it plain or percent-encoded, and writes the note back as a
// whole; reading tries the plain key first, then the encoded one. A save leaves just one of the
// two keys, so a stale path cannot win by that order.
constexpr const char* kSection = "panel";
constexpr const char* kKey = "SettingsFile";
// A path an INI line cannot hold as it is (a line break, blanks at an end, which a read
// trims) is stored under this key instead, with such bytes and "%" as %XX.
constexpr const char* kEncodedKey = "SettingsFileEncoded";

// Bytes from 0x80 up are kept, so UTF-8 names stay readable. The unsigned parameter matters: as
// negative chars they would pass the "< 0x20" test.
bool NeedsEncoding(unsigned char c) {
  return c < 0x20 || c == '%' || c == 0x7f;
}

// A "%" alone does not force encoding, since the plain key is read back without decoding:
// "/a/50%.ini" is stored unchanged. The empty test comes first because front() and back() need a
// character.
bool StoresAsItIs(const std::string& path) {
  if (path.empty()) return true;
  if (static_cast<unsigned char>(path.front()) <= 0x20 ||
      static_cast<unsigned char>(path.back()) <= 0x20)
    return false;
  return std::none_of(path.begin(), path.end(), [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
  });
}

std::string Encode(const std::string& path) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string encoded;
  for (const char c : path) {
    const auto byte = static_cast<unsigned char>(c);
    // Inner blanks are encoded too, so no blank is left at an end for a read to trim: "/a b "
    // becomes "/a%20b%20".
    if (NeedsEncoding(byte) || byte == ' ') {
      encoded += '%';
      encoded += kDigits[byte >> 4];
      encoded += kDigits[byte & 15];
    } else {
      encoded += c;
    }
  }
  return encoded;
}

// Strict inverse of Encode: a cut-off escape or a lower-case hex digit gives nothing rather than a
// wrong path.
std::optional<std::string> Decode(const std::string& encoded) {
  std::string path;
  for (size_t i = 0; i < encoded.size(); ++i) {
    if (encoded[i] != '%') {
      path += encoded[i];
      continue;
    }
    // Both digits must exist: "%2" has size 2, and 0 + 2 >= 2 rejects it, while "%20" passes.
    if (i + 2 >= encoded.size()) return std::nullopt;
    unsigned value = 0;
    for (size_t k = 1; k <= 2; ++k) {
      const char d = encoded[i + k];
      // The high digit comes first: for "%2F", value is 2, then 2 * 16 + 15 = 47, which is "/".
      value <<= 4;
      if (d >= '0' && d <= '9') {
        value |= static_cast<unsigned>(d - '0');
      } else if (d >= 'A' && d <= 'F') {
        value |= static_cast<unsigned>(d - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    path += static_cast<char>(value);
    // Skips the two digits; the loop's own step skips the "%".
    i += 2;
  }
  return path;
}

std::string ConfigFile() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? std::string() : folder + "/vizmora-panel.conf";
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  // Normalizing works on the text alone: "/a/b/../c.ini" becomes "/a/c.ini". If no absolute path
  // can be made, the path is used as given.
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string ConfigFolder() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  // A relative value is invalid by the XDG rules and is ignored.
  if (config_home != nullptr && config_home[0] == '/')
    return std::string(config_home) + "/vizmora-panel";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset; otherwise the folder would land at the root, as
  // "/.config/vizmora-panel".
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.config/vizmora-panel";
}

std::optional<std::string> RememberedSettingsFile() {
  const std::string config = ConfigFile();
  if (config.empty() || !platform::FileExists(config)) return std::nullopt;
  try {
    const platform::IniDocument doc = platform::IniDocument::Parse(platform::ReadWholeFile(config));
    auto value = doc.Value(kSection, kKey);
    // An empty plain value counts as absent, so the encoded key still gets its turn.
    if (value && !value->empty()) return value;
    if (const auto encoded = doc.Value(kSection, kEncodedKey); encoded && !encoded->empty())
      return Decode(*encoded);
    return std::nullopt;
  } catch (const platform::FileError&) {
    return std::nullopt;  // an unreadable note is as good as none
  }
}

void RememberSettingsFile(const std::string& path) {
  const std::string config = ConfigFile();
  if (config.empty())
    throw platform::FileError("Cannot remember the settings file: no home folder is set");
  std::error_code error;
  // True only when the folder was made by this call; one that already existed is no error and
  // keeps its permissions.
  const bool created = std::filesystem::create_directories(ConfigFolder(), error);
  if (error) {
    throw platform::FileError("Cannot create folder \"" + ConfigFolder() +
                              "\": " + error.message());
  }
  // A folder made here is the user's alone, as the XDG rules ask.
  if (created)
    std::filesystem::permissions(ConfigFolder(), std::filesystem::perms::owner_all, error);
  platform::IniDocument doc;
  if (platform::FileExists(config))
    doc = platform::IniDocument::Parse(platform::ReadWholeFile(config));
  const std::string absolute = Absolute(path);
  if (StoresAsItIs(absolute)) {
    doc.Set(kSection, kKey, absolute);
    // The other key has to go in either branch. In the encoded branch this is vital, as a leftover
    // plain key would be read first.
    doc.Remove(kSection, kEncodedKey);
  } else {
    doc.Set(kSection, kEncodedKey, Encode(absolute));
    doc.Remove(kSection, kKey);
  }
  platform::WriteFileAtomically(config, doc.Serialize());
}

std::string FindSettingsFile(const std::optional<std::string>& named) {
  // A named file is returned without a check that it exists, so a mistyped name is not silently
  // replaced by another file.
  if (named) return *named;
  if (platform::FileExists(kSettingsFileName)) return kSettingsFileName;
  if (const auto remembered = RememberedSettingsFile();
      remembered && platform::FileExists(*remembered))
    return *remembered;
  return kSettingsFileName;
}

std::string FolderOf(const std::string& path) {
  // Going through Absolute gives a bare "settings.ini" the current folder; its own parent path
  // would be empty.
  return std::filesystem::path(Absolute(path)).parent_path().string();
}

}  // namespace vz::settings
