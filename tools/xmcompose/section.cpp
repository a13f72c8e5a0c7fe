// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmcompose/section.h"

namespace vz::compose {

xmw::Pattern& AddSection(xmw::Song& song, const Section& s) {
  xmw::Pattern& pattern = song.AddPattern(64);
  PatternWriter w(pattern);
  const std::vector<Chord> chords = Progression(s.chords);
  w.AddDrums(s.drums, s.fill, s.crash);
  w.AddBass(chords, s.bass, s.bass_volume);
  w.AddArp(chords, s.arp, s.arp_volume);
  if (s.pad_volume > 0) w.AddPads(chords, s.pad_volume, s.pad_slide, s.pad_slide_rows);
  // A lead note held at the end of the previous pattern must not ring on into a
  // section without a lead.
  if (s.lead.empty()) {
    w.Put(0, kLeadCh, PatternWriter::kOff, 0);
    if (s.bell.empty()) w.Put(0, kEchoCh, PatternWriter::kOff, 0);
  } else {
    w.AddMelody(s.lead, kLeadCh, kLead, s.lead_volume, 0, s.echo_volume);
  }
  if (!s.bell.empty()) w.AddMelody(s.bell, kEchoCh, kBell, s.bell_volume);
  return pattern;
}

}  // namespace vz::compose
