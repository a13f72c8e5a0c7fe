// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Without a sound device the song runs on a silent clock: the position the About show
// follows advances at the song's real pace and a play-once song ends when it would with
// sound; the user is told once, in one line, and the sound libraries say nothing.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave_out.h"
#include "player/player.h"
#include "tests/unit/player_realtime/fake_wave_out.h"
#include "tests/unit/player_realtime/test_songs.h"

namespace vz::player {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr double kBytesPerMs = 192.0;  // 48000 frames of 4 bytes per second

TEST(SilentClockTest, CountsTheBytesARealDeviceWouldHavePlayedSincePlay) {
  const auto clock = platform::CreateSilentClockWaveOut();
  std::vector<uint8_t> ring(65536);
  EXPECT_EQ(clock->BytesPlayed(), 0u) << "before Play";
  ASSERT_TRUE(clock->Open());
  std::this_thread::sleep_for(50ms);
  EXPECT_EQ(clock->BytesPlayed(), 0u) << "opened but not playing";

  const auto before = Clock::now();
  ASSERT_TRUE(clock->Play(ring.data(), uint32_t(ring.size())));
  const auto after = Clock::now();
  std::this_thread::sleep_for(300ms);
  const auto read_before = Clock::now();
  const uint64_t bytes = clock->BytesPlayed();
  const auto read_after = Clock::now();
  const auto ms = [](Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
  };
  EXPECT_EQ(bytes % 4, 0u) << "whole frames";
  EXPECT_GE(double(bytes), (ms(read_before - after) - 1) * kBytesPerMs);
  EXPECT_LE(double(bytes), (ms(read_after - before) + 1) * kBytesPerMs);

  clock->Reset();
  EXPECT_EQ(clock->BytesPlayed(), 0u) << "after Reset";
  clock->Close();
  EXPECT_FALSE(clock->Play(ring.data(), uint32_t(ring.size()))) << "closed";
}

TEST(SilentClockTest, SongWithoutADeviceKeepsItsPaceEndsAsWithSoundAndSaysSoOnce) {
  platform::SetWaveOutFactory(
      [] { return platform::WithSilentClockFallback(testing::CreateUnopenableWaveOut()); });
  const std::vector<uint8_t> song = testing::FastSong(3, 32, 0);
  const testing::OfflineRender offline = testing::RenderOffline(song, true, 1000);
  ASSERT_TRUE(offline.ended);
  // With sound the song stops when the device reaches the block where it ended: the
  // blocks rendered before the end, less the ring rendered ahead.
  const int blocks = int(offline.positions.size());
  const double song_ms = (blocks - 16 + 1) * 1024 / 48.0;
  ASSERT_GT(song_ms, 400);

  ::testing::internal::CaptureStderr();
  const auto start = Clock::now();
  ASSERT_NE(PlaySong(song.data(), uint32_t(song.size()), kSongInMemory | kPlayOnce), 0u);
  // The position moves on as the song would be heard.
  uint32_t first = GetSongPosition();
  std::this_thread::sleep_for(200ms);
  EXPECT_NE(GetSongPosition(), first);
  while (IsSongPlaying() && Clock::now() - start < 10s) std::this_thread::sleep_for(2ms);
  const double took = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  EXPECT_FALSE(IsSongPlaying());
  EXPECT_EQ(GetSongPosition(), 0u);
  EXPECT_GE(took, song_ms - 30) << "the song must not run ahead of its time";
  EXPECT_LE(took, song_ms * 2 + 500) << "nor lag far behind (the machine may be busy)";

  // A second song in the same run says nothing more.
  ASSERT_NE(PlaySong(song.data(), uint32_t(song.size()), kSongInMemory), 0u);
  StopSong();
  const std::string said = ::testing::internal::GetCapturedStderr();
  platform::SetWaveOutFactory(nullptr);
  EXPECT_EQ(said, "vizmora-panel: sound is off: no audio device could be opened\n");
}

TEST(SilentClockTest, FailingSoundLibraryPrintsNothingAndGivesItsReason) {
  // ALSA itself complains on standard error about a device it does not know.
  setenv("SDL_AUDIODRIVER", "alsa", 1);
  setenv("AUDIODEV", "vizmora-no-such-device", 1);
  ::testing::internal::CaptureStderr();
  const auto device = platform::CreateSystemWaveOut();
  const bool opened = device->Open();
  device->Close();
  const std::string said = ::testing::internal::GetCapturedStderr();
  unsetenv("AUDIODEV");
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_FALSE(opened);
  EXPECT_EQ(said, "");
  EXPECT_FALSE(device->OpenError().empty());
}

}  // namespace
}  // namespace vz::player
