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
  if (!s.lead.empty()) w.AddMelody(s.lead, kLeadCh, kLead, s.leadVolume, 0, s.echoVolume);
  if (!s.bell.empty()) w.AddMelody(s.bell, kEchoCh, kBell, s.bellVolume);
  return pattern;
}

}  // namespace vz::compose
