// Loads any input as an XM song from memory and renders up to three seconds
// of it, looping, through the same path as the player.

#include <cstddef>
#include <cstdint>

#include "player/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1u << 20) return 0;
  vz::player::Engine engine;
  vz::player::MemorySongSource source(data, static_cast<uint32_t>(size));
  if (!engine.LoadFrom(source, /*playOnce=*/(size & 1) != 0)) return 0;
  int16_t block[vz::player::Engine::kBlockValues];
  constexpr int kBlocks = 3 * vz::player::Engine::kFrameRate / vz::player::Engine::kBlockFrames;
  for (int i = 0; i < kBlocks && engine.RenderBlock(block); ++i) {
  }
  return 0;
}
