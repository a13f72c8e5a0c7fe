// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The song positions the real-time player would report over time, taken from an
// offline render: the player publishes, for the block being heard, the position at the
// end of that block.
#pragma once

#include <QByteArray>
#include <cstdint>
#include <string>
#include <vector>

namespace vz::aboutrender {

class SongTimeline {
 public:
  // Renders the whole song once (played once, as the About screen plays it). Empty
  // when the song does not load; reason says why.
  static SongTimeline Render(const QByteArray& song, std::string* reason);

  // GetSongPosition at ms milliseconds after the song started: 0 once it has ended.
  uint32_t PositionAt(double ms) const;
  double lengthMs() const;
  bool empty() const { return positions_.empty(); }

 private:
  std::vector<uint32_t> positions_;  // one per 1024-frame block
};

}  // namespace vz::aboutrender
