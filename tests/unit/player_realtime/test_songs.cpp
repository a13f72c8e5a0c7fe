// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tests/unit/player_realtime/test_songs.h"

#include <cmath>

#include "player/engine.h"
#include "player/song_source.h"
#include "xm/writer.h"

namespace vz::player::testing {
namespace {

// Builds small XM songs in memory and renders them directly through the engine, which gives the
// player tests both their input and the samples and positions to expect. The songs place notes on
// three looped waves, made from 1, 3 and 7 sine harmonics, and are written out as XM bytes that
// the offline render loads again.
std::vector<int16_t> Wave(int length, int harmonics) {
  std::vector<int16_t> v(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    double x = 0;
    for (int h = 1; h <= harmonics; ++h) x += std::sin(2 * M_PI * h * i / length) / h;
    // Even if all seven harmonics peaked together, 1 + 1/2 + ... + 1/7 is about 2.59, so values
    // stay below 23400 and fit in 16 bits.
    v[static_cast<size_t>(i)] = static_cast<int16_t>(x * 9000);
  }
  return v;
}

void AddInstruments(xmw::Song& song) {
  for (int harmonics : {1, 3, 7}) {
    auto& ins = song.AddInstrument("wave");
    std::vector<int16_t> wave = Wave(64, harmonics);
    const uint32_t length = static_cast<uint32_t>(wave.size());
    ins.samples.push_back(xmw::Sample::Looped(std::move(wave), 0, length));
  }
}

}  // namespace

std::vector<uint8_t> MusicSong() {
  xmw::Song song;
  song.channels = 4;
  song.orders = {0, 1};
  AddInstruments(song);
  const char* scale[] = {"C-4", "E-4", "G-4", "B-4", "D-5", "A-3", "F-4", "C-5"};
  for (int p = 0; p < 2; ++p) {
    auto& pat = song.AddPattern(64);
    for (int row = 0; row < 64; row += 2) {
      // Every second row gets a note, each on the next channel: row 10 of the first pattern gives
      // channel 1, note A-3 and instrument 3.
      const int channel = (row / 2) % 4;
      pat.At(row, channel) = {xmw::Note(scale[(row / 2 + p * 3) % 8]),
                              static_cast<uint8_t>(1 + (row / 2) % 3), 0, 0, 0};
    }
  }
  return xmw::WriteXm(song);
}

std::vector<uint8_t> FastSong(int orders, int rows, uint16_t restart_position) {
  xmw::Song song;
  song.channels = 2;
  // A row lasts one tick of 2.5 / 255 s, about 9.8 ms, against 21.3 ms for a block of 1024 frames.
  song.speed = 1;
  song.bpm = 255;
  song.restart_position = restart_position;
  song.orders.clear();
  AddInstruments(song);
  const char* notes[] = {"C-4", "D-4", "E-4", "G-4", "A-4"};
  for (int p = 0; p < orders; ++p) {
    song.orders.push_back(static_cast<uint8_t>(p));
    auto& pat = song.AddPattern(rows);
    for (int row = 0; row < rows; ++row)
      pat.At(row, row % 2) = {xmw::Note(notes[(row + p) % 5]), static_cast<uint8_t>(1 + p % 3), 0,
                              0, 0};
  }
  return xmw::WriteXm(song);
}

OfflineRender RenderOffline(const std::vector<uint8_t>& song, bool play_once, int blocks) {
  OfflineRender out;
  Engine engine;
  MemorySongSource source(song.data(), static_cast<uint32_t>(song.size()));
  if (!engine.LoadFrom(source, play_once)) return out;
  std::vector<int16_t> block(Engine::kBlockValues);
  for (int i = 0; i < blocks; ++i) {
    // The block in which the song ends is dropped, so `positions` counts only the blocks before
    // the end.
    if (!engine.RenderBlock(block.data())) {
      out.ended = true;
      break;
    }
    out.samples.insert(out.samples.end(), block.begin(), block.end());
    out.positions.push_back(engine.BlockPosition());
  }
  return out;
}

}  // namespace vz::player::testing
