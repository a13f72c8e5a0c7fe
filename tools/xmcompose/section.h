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
  int bass_volume = 44;
  ArpStyle arp = ArpStyle::kNone;
  int arp_volume = 20;
  int pad_volume = 30;
  int pad_slide = 0;
  int pad_slide_rows = 15;
  std::string lead;  // melody on the lead channel, echoed
  int lead_volume = 44;
  int echo_volume = 16;
  std::string bell;  // melody on the echo channel with the bell
  int bell_volume = 30;
};

// Writes the section into a new pattern of `song`.
xmw::Pattern& AddSection(xmw::Song& song, const Section& s);

}  // namespace vz::compose
