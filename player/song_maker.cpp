// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/song_maker.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "xm/format.h"

namespace vz::player {
namespace {

// The name up to its first NUL, without the spaces that pad it.
std::string Trimmed(const char (&field)[20]) {
  std::string s(field, strnlen(field, sizeof(field)));
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

uint32_t HexValue(char c) {
  return std::isdigit(static_cast<unsigned char>(c))
             ? static_cast<uint32_t>(c - '0')
             : static_cast<uint32_t>(std::tolower(static_cast<unsigned char>(c)) - 'a' + 10);
}

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}

// "OpenMPT 1.22.07.19": up to four fields of hex digits, each a byte of the
// version, whatever follows them dropped ("1.17RC2" is 1.17). The reference
// names the version by its first two fields when the others are 0, by all
// four otherwise; a version before 1.17 by the name as the file gives it.
SongMaker OpenMptMaker(const std::string& name) {
  uint32_t version = 0;
  size_t i = std::strlen("OpenMPT ");
  for (int fields = 0;
       fields < 4 && i < name.size() && std::isxdigit(static_cast<unsigned char>(name[i]));
       ++fields) {
    uint32_t field = 0;
    for (int digits = 0;
         digits < 2 && i < name.size() && std::isxdigit(static_cast<unsigned char>(name[i]));
         ++digits, ++i)
      field = field * 16 + HexValue(name[i]);
    version |= field << (24 - 8 * fields);
    if (i >= name.size() || name[i] != '.') break;
    ++i;
  }
  // Versions before 1.17 come from names alone and carry no rules of their own.
  if (version < 0x01170000) return {kOtherMaker, 0, name};
  char shown[32];
  if ((version & 0xFFFF) == 0)
    std::snprintf(shown, sizeof shown, "OpenMPT %X.%02X", version >> 24, (version >> 16) & 0xFF);
  else
    std::snprintf(shown, sizeof shown, "OpenMPT %X.%02X.%02X.%02X", version >> 24,
                  (version >> 16) & 0xFF, (version >> 8) & 0xFF, version & 0xFF);
  return {kOpenMpt, version, shown};
}

}  // namespace

SongMaker ClassifyMaker(const MakerEvidence& e) {
  const bool ft2_name = std::memcmp(e.tracker_name, xm::kTrackerName, 20) == 0;
  const bool old_mod_plug_name = std::memcmp(e.tracker_name, xm::kOldModPlugTrackerName, 20) == 0;
  const std::string name = Trimmed(e.tracker_name);
  if (ft2_name || old_mod_plug_name) {
    if (old_mod_plug_name) return {kModPlug, 0, "ModPlug Tracker 1.0 beta"};
    if (e.header_size != 276) return {kOtherMaker, 0, name};
    // The tracker writes 33 bytes for an instrument without samples; a
    // header of any other size is not its own, and ModPlug's are 263.
    if (e.strange_empty_instrument) return {kOtherMaker, 0, "Unknown"};
    // Both loop bits on a sample date a ModPlug song to 1.09.
    SongMaker mod_plug{kModPlug, 0,
                       e.loop_type_three ? "ModPlug Tracker 1.09" : "ModPlug Tracker 1.10 - 1.16"};
    if (e.mod_plug_empty_instrument || e.mod_plug_chunk) return mod_plug;
    // The tracker pads the title with spaces, ModPlug with NULs; ModPlug
    // leaves the samples' reserved byte 0.
    if (std::memchr(e.title, 0, sizeof(e.title))) {
      if (e.sample_reserved_set) return {kOtherMaker, 0, "Unknown"};
      return mod_plug;
    }
    return {kFastTracker2, 0, "FastTracker 2 or compatible"};
  }
  if (StartsWith(name, "OpenMPT ") || name == "OpenMPT") return OpenMptMaker(name);
  // Only with something after the program's name, as the reference reads it.
  if (StartsWith(name, "MilkyTracker ") || StartsWith(name, "Fasttracker II clone"))
    return {kTrackerClone, 0, name};
  return {kOtherMaker, 0, name.empty() ? "Unknown" : name};
}

}  // namespace vz::player
