// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The real SDL device with SDL's disk driver, which writes what would be
// heard to a file at real-time pace: the file must hold exactly the blocks
// the engine renders offline, so the real-time path is the engine's path.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave_out.h"
#include "player/player.h"
#include "tests/unit/player_realtime/test_songs.h"

namespace vz::player {
namespace {

using namespace std::chrono_literals;

TEST(DiskDriverTest, DeviceReceivesExactlyTheOfflineRender) {
  const std::string path =
      ::testing::TempDir() + "realtime_disk_audio-" + std::to_string(getpid()) + ".raw";
  std::filesystem::remove(path);
  setenv("SDL_AUDIODRIVER", "disk", 1);
  setenv("SDL_DISKAUDIOFILE", path.c_str(), 1);
  platform::SetWaveOutFactory(nullptr);

  const std::vector<uint8_t> song = testing::MusicSong();
  const size_t compare_bytes = 10 * 192000;  // the first ten seconds
  const int blocks = static_cast<int>(compare_bytes / 4096) + 1;
  const testing::OfflineRender offline = testing::RenderOffline(song, false, blocks);
  ASSERT_EQ(offline.positions.size(), static_cast<size_t>(blocks));

  ASSERT_NE(PlaySong(song.data(), static_cast<uint32_t>(song.size()), kSongInMemory), 0u)
      << "SDL's disk driver could not be opened";
  const auto deadline = std::chrono::steady_clock::now() + 40s;
  std::error_code error;
  while (std::filesystem::file_size(path, error) < compare_bytes + 65536 &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(100ms);
  const uint32_t position = GetSongPosition();
  StopSong();
  EXPECT_NE(position, 0u);

  std::ifstream in(path, std::ios::binary);
  std::vector<uint8_t> heard((std::istreambuf_iterator<char>(in)),
                             std::istreambuf_iterator<char>());
  const auto* expected = reinterpret_cast<const uint8_t*>(offline.samples.data());
  // SDL writes whole buffers of silence while the device is open but not yet
  // playing (the song is loaded and rendered meanwhile). The song's first
  // block is not silent, so those buffers are exactly the silent ones in front.
  const size_t sdl_buffer = 4096;
  ASSERT_TRUE(std::any_of(expected, expected + sdl_buffer, [](uint8_t b) { return b != 0; }));
  size_t lead = 0;
  while (lead + sdl_buffer <= heard.size() &&
         std::all_of(heard.begin() + lead, heard.begin() + lead + sdl_buffer,
                     [](uint8_t b) { return b == 0; }))
    lead += sdl_buffer;
  heard.erase(heard.begin(), heard.begin() + lead);
  ASSERT_GE(heard.size(), compare_bytes);
  size_t first_difference = compare_bytes;
  for (size_t i = 0; i < compare_bytes; ++i) {
    if (heard[i] != expected[i]) {
      first_difference = i;
      break;
    }
  }
  EXPECT_EQ(first_difference, compare_bytes)
      << "first differing byte in block " << first_difference / 4096;
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace vz::player
