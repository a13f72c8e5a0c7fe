// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Which program saved a song, decided as the reference player decides it. Its
// rules depend on that, and the header's name alone misleads: older ModPlug
// versions wrote the tracker's own name, and only the way they wrote the rest
// of the file gives them away.

#include <cstdint>
#include <string>

namespace vz::player {

// The classes the reference tells apart by how it plays them. Bits, so that a
// rule can name several (TrackerRules).
enum Maker : uint8_t {
  kFastTracker2 = 1,   // the tracker itself (5 ms ramps and all of its ways)
  kModPlug = 2,        // ModPlug Tracker up to 1.16, saving under the tracker's name
  kOpenMpt = 4,        // OpenMPT from 1.17 on, with the version that saved the song
  kOtherMaker = 8,     // any other program, and files the reference cannot place
  kTrackerClone = 16,  // programs the reference takes for the tracker's clones (MilkyTracker)
};
constexpr uint8_t kEveryMaker = kFastTracker2 | kModPlug | kOpenMpt | kOtherMaker | kTrackerClone;

// What the loader sees of a file that tells the makers apart.
struct MakerEvidence {
  char title[20] = {};
  char tracker_name[20] = {};
  uint32_t header_size = 0;
  // Instruments without samples whose header is 263 bytes long with a sample
  // header size of 0, as ModPlug writes them, or neither that nor the
  // tracker's 33 bytes.
  bool mod_plug_empty_instrument = false;
  bool strange_empty_instrument = false;
  bool sample_reserved_set = false;  // some sample header's reserved byte is not 0
  // One of ModPlug's chunks ("text", "MIDI", "PNAM", "CNAM") follows the instruments.
  bool mod_plug_chunk = false;
  bool loop_type_three = false;  // some sample's type has both loop bits set
};

struct SongMaker {
  Maker kind = kOtherMaker;
  uint32_t open_mpt_version = 0;  // 1.22.07.19 is 0x01220719; 0 unless kind is kOpenMpt
  std::string name;               // in the reference's words ("FastTracker 2 or compatible", ...)
};

SongMaker ClassifyMaker(const MakerEvidence& e);

}  // namespace vz::player
