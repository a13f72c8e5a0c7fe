// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// One pattern of a song described by its parts.

#include <string>

#include "tools/xmcompose/arrange.h"

namespace vz::compose {

struct Section {
  std::string chords;  // four chord symbols, one per bar
  Drums drums = Drums::kNone;
  Fill fill = Fill::kNone;
  bool crash = false;
  BassStyle bass = BassStyle::kNone;
  int bassVolume = 44;
  ArpStyle arp = ArpStyle::kNone;
  int arpVolume = 20;
  int padVolume = 30;
  int padSlide = 0;
  int padSlideRows = 15;
  std::string lead;  // melody on the lead channel, echoed
  int leadVolume = 44;
  int echoVolume = 16;
  std::string bell;  // melody on the echo channel with the bell
  int bellVolume = 30;
};

// Writes the section into a new pattern of `song`.
xmw::Pattern& AddSection(xmw::Song& song, const Section& s);

}  // namespace vz::compose
