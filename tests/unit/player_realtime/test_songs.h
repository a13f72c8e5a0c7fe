// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Songs for the real-time player tests, built with the XM writer, and the
// offline render the player must reproduce.

#include <cstdint>
#include <vector>

namespace vz::player::testing {

// Four channels of looped waves, 2 orders of 64 rows at speed 6 / 125 BPM
// (about 15 s), looping.
std::vector<uint8_t> MusicSong();

// One note per row at speed 1 / 255 BPM, so the row changes about twice per
// block. `orders` entries of `rows`-row patterns (one pattern per entry).
std::vector<uint8_t> FastSong(int orders, int rows, uint16_t restart_position);

struct OfflineRender {
  std::vector<int16_t> samples;     // blocks * 2048 values
  std::vector<uint32_t> positions;  // position word after each block
  bool ended = false;               // a play-once song ended within the blocks
};

// Renders up to `blocks` blocks with the engine directly, as the player does.
OfflineRender RenderOffline(const std::vector<uint8_t>& song, bool play_once, int blocks);

}  // namespace vz::player::testing
