// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "song_timeline.h"

#include <cmath>

#include "player/engine.h"
#include "player/song_source.h"

namespace vz::aboutrender {

using player::Engine;

SongTimeline SongTimeline::Render(const QByteArray& song, std::string* reason) {
  SongTimeline timeline;
  player::MemorySongSource source(song.constData(), uint32_t(song.size()));
  Engine engine;
  if (!engine.LoadFrom(source, /*play_once=*/true, reason)) return timeline;
  std::vector<int16_t> block(Engine::kBlockValues);
  // An hour is far beyond any song the screen plays; it bounds a song that never ends.
  const size_t limit = size_t(3600.0 * Engine::kFrameRate / Engine::kBlockFrames);
  while (timeline.positions_.size() < limit && engine.RenderBlock(block.data())) {
    timeline.positions_.push_back(engine.BlockPosition());
  }
  return timeline;
}

uint32_t SongTimeline::PositionAt(double ms) const {
  if (ms < 0) return 0;
  // With 1024-frame blocks at 48000 frames a second, 50 ms gives floor(2.34), which is block 2.
  const auto block = size_t(std::floor(ms * Engine::kFrameRate / 1000.0 / Engine::kBlockFrames));
  return block < positions_.size() ? positions_[block] : 0;
}

double SongTimeline::lengthMs() const {
  return double(positions_.size()) * Engine::kBlockFrames * 1000.0 / Engine::kFrameRate;
}

}  // namespace vz::aboutrender
