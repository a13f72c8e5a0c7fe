// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmcompose/section.h"

namespace vz::compose {

xmw::Pattern& AddSection(xmw::Song& song, const Section& s) {
  xmw::Pattern& pattern = song.AddPattern(64);
  PatternWriter w(pattern);
  const std::vector<Chord> chords = Progression(s.chords);
  w.AddDrums(s.drums, s.fill, s.crash);
  w.AddBass(chords, s.bass, s.bassVolume);
  w.AddArp(chords, s.arp, s.arpVolume);
  if (s.padVolume > 0) w.AddPads(chords, s.padVolume, s.padSlide, s.padSlideRows);
  // A lead note held at the end of the previous pattern must not ring on into a
  // section without a lead.
  if (s.lead.empty()) {
    w.Put(0, kLeadCh, PatternWriter::kOff, 0);
    if (s.bell.empty()) w.Put(0, kEchoCh, PatternWriter::kOff, 0);
  } else {
    w.AddMelody(s.lead, kLeadCh, kLead, s.leadVolume, 0, s.echoVolume);
  }
  if (!s.bell.empty()) w.AddMelody(s.bell, kEchoCh, kBell, s.bellVolume);
  return pattern;
}

}  // namespace vz::compose
