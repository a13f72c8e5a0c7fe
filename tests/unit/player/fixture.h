// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Helpers shared by the player tests: songs built with the XM writer, loaded into an
// engine state as the engine loads them (LoadState), so the tests can look at the records.

#include <memory>
#include <string>
#include <vector>

#include "player/engine.h"
#include "player/envelope.h"
#include "player/loader.h"
#include "player/mixer.h"
#include "player/period.h"
#include "player/sequencer.h"
#include "player/song.h"
#include "player/wrap32.h"
#include "xm/writer.h"

namespace vz::player::test {

struct Loaded {
  std::vector<uint8_t> bytes;
  std::unique_ptr<Engine::State> state;
  bool ok = false;
  std::string reason;
};

inline Loaded LoadBytes(std::vector<uint8_t> bytes, bool play_once = true,
                        bool compatible = false) {
  Loaded l;
  l.bytes = std::move(bytes);
  l.state = std::make_unique<Engine::State>(Engine::kArenaBudget);
  PlayOptions options;
  options.play_once = play_once;
  options.tracker_compatible = compatible;
  MemorySongSource src(l.bytes.data(), static_cast<uint32_t>(l.bytes.size()));
  src.Open();
  l.ok = LoadState(*l.state, src, options, &l.reason);
  return l;
}

inline Loaded Load(const xmw::Song& song, bool play_once = true, bool compatible = false) {
  return LoadBytes(xmw::WriteXm(song), play_once, compatible);
}

// A song of `channels` channels with one pattern of `rows` rows and one
// instrument whose single sample is a looped square wave.
inline xmw::Song BasicSong(int channels = 1, int rows = 8) {
  xmw::Song song;
  song.channels = channels;
  song.orders = {0};
  song.AddPattern(rows);
  auto& ins = song.AddInstrument("square");
  std::vector<int16_t> wave(64);
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = i < 32 ? 12000 : -12000;
  ins.samples.push_back(xmw::Sample::Looped(wave, 0, 64));
  return song;
}

// (order << 16) | row at the start of each row, for `ticks` ticks.
inline std::vector<std::pair<int, int>> RowTimeline(Engine::State& s, int ticks) {
  std::vector<std::pair<int, int>> rows;
  for (int i = 0; i < ticks; ++i) {
    const bool row_start = s.tick == 0;
    if (StartTick(s)) {
      rows.push_back({-1, -1});
      break;
    }
    if (row_start) rows.push_back({s.order, s.row});
  }
  return rows;
}

}  // namespace vz::player::test
