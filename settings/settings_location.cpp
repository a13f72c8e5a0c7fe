// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/settings_location.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "settings/settings_file.h"

namespace vz::settings {
namespace {

constexpr const char* kSection = "panel";
constexpr const char* kKey = "SettingsFile";

std::string ConfigFile() {
  const std::string folder = ConfigFolder();
  return folder.empty() ? std::string() : folder + "/vizmora-panel.conf";
}

std::string Absolute(const std::string& path) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(path, error);
  return error ? path : absolute.lexically_normal().string();
}

}  // namespace

std::string ConfigFolder() {
  const char* config_home = std::getenv("XDG_CONFIG_HOME");
  // A relative value is invalid by the XDG rules and is ignored.
  if (config_home != nullptr && config_home[0] == '/')
    return std::string(config_home) + "/vizmora-panel";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.config/vizmora-panel";
}

std::optional<std::string> RememberedSettingsFile() {
  const std::string config = ConfigFile();
  if (config.empty() || !platform::FileExists(config)) return std::nullopt;
  try {
    auto value =
        platform::IniDocument::Parse(platform::ReadWholeFile(config)).Value(kSection, kKey);
    if (value && value->empty()) return std::nullopt;
    return value;
  } catch (const platform::FileError&) {
    return std::nullopt;  // an unreadable note is as good as none
  }
}

void RememberSettingsFile(const std::string& path) {
  const std::string config = ConfigFile();
  if (config.empty())
    throw platform::FileError("Cannot remember the settings file: no home folder is set");
  std::error_code error;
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
  doc.Set(kSection, kKey, Absolute(path));
  platform::WriteFileAtomically(config, doc.Serialize());
}

std::string FindSettingsFile(const std::optional<std::string>& named) {
  if (named) return *named;
  if (platform::FileExists(kSettingsFileName)) return kSettingsFileName;
  if (const auto remembered = RememberedSettingsFile();
      remembered && platform::FileExists(*remembered))
    return *remembered;
  return kSettingsFileName;
}

std::string FolderOf(const std::string& path) {
  return std::filesystem::path(Absolute(path)).parent_path().string();
}

}  // namespace vz::settings
