// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Loads any input as an XM song from memory, in the panel's mode and in the
// tracker-compatible mode (with its older layouts and larger instruments), and
// renders up to three seconds of it, looping, through the same path as the player.

#include <cstddef>
#include <cstdint>

#include "player/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  vz::player::PlayOptions options;
  options.play_once = (size & 1) != 0;
  options.tracker_compatible = (size & 2) != 0;
  vz::player::MemorySongSource source(data, static_cast<uint32_t>(size));

  // Both loaders see every input; the mode picked by the size also renders.
  vz::player::PlayOptions other = options;
  other.tracker_compatible = !options.tracker_compatible;
  vz::player::Engine engine;
  engine.LoadFrom(source, other);

  if (!engine.LoadFrom(source, options)) return 0;
  int16_t block[vz::player::Engine::kBlockValues];
  constexpr int kBlocks = 3 * vz::player::Engine::kFrameRate / vz::player::Engine::kBlockFrames;
  for (int i = 0; i < kBlocks && engine.RenderBlock(block); ++i) {
  }
  return 0;
}
