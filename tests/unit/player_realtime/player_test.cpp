// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/player.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "platform/wave_out.h"
#include "tests/support/allocation_counter.h"
#include "tests/unit/player_realtime/fake_wave_out.h"
#include "tests/unit/player_realtime/test_songs.h"
#include "xm/writer.h"

namespace vz::player {
namespace {

using namespace std::chrono_literals;
using testing::CreateFastWaveOut;
using testing::CreateManualWaveOut;
using testing::CreateUnopenableWaveOut;
using testing::g_manualBytes;
using testing::g_wedgedDevice;
using testing::Log;
using testing::RenderOffline;

// Checks the real-time player against the engine's own offline render of the same song. The
// fixture installs a hand-moved device; a typical test starts a song, raises the played-byte count
// one block at a time and waits until the player reports the position the offline render has for
// that block. The device log then shows whether devices were reset, closed and destroyed, and in
// what order. Other tests cover failed starts, song sources, allocation, a stuck thread, program
// exit and random stops.
constexpr int kBlockBytes = 4096;
// The ring holds 16 blocks of 4096 bytes, 65536 in all, and the player renders that far ahead, so
// it meets a song's end well before the device has played it.
constexpr int kRingBlocks = 16;

// Polls about once a millisecond, because the player thread reacts to the device on its own
// schedule. The condition is tested before the deadline, so one that already holds passes at once;
// a timeout only returns false, which the caller has to assert.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds limit = 3000ms) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

std::string Hex(uint32_t v) {
  char text[16];
  std::snprintf(text, sizeof text, "%08x", v);
  return text;
}

// Takes a count of 16-bit values, not bytes, and `samples` must hold at least that many. One ring
// is 16 * 2048 = 32768 values, or 65536 bytes.
std::vector<uint8_t> AsBytes(const std::vector<int16_t>& samples, size_t count) {
  std::vector<uint8_t> bytes(count * 2);
  std::memcpy(bytes.data(), samples.data(), bytes.size());
  return bytes;
}

// Every device the player created was reset and closed exactly once and is gone.
void ExpectEveryDeviceReleasedOnce() {
  for (const auto& device : Log().Devices()) {
    // Destruction is awaited first because the release may happen on the player thread; once the
    // device is gone its counters can no longer change.
    EXPECT_TRUE(WaitFor([&] { return device->destroyed.load(); })) << "device " << device->id;
    EXPECT_EQ(device->resets.load(), 1) << "device " << device->id;
    EXPECT_EQ(device->closes.load(), 1) << "device " << device->id;
  }
}

class PlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log().Clear();
    g_manualBytes = 0;
    g_wedgedDevice = 0;
    platform::SetWaveOutFactory(CreateManualWaveOut);
  }
  void TearDown() override {
    // Unwedging comes before StopSong, so a test that failed halfway does not leave the thread
    // stuck and StopSong waiting out its full second.
    g_wedgedDevice = 0;
    StopSong();
    SetResourceLookup(nullptr);
    platform::SetWaveOutFactory(nullptr);
  }

  static uint32_t Play(const std::vector<uint8_t>& song, uint32_t flags) {
    return PlaySong(song.data(), static_cast<uint32_t>(song.size()), kSongInMemory | flags);
  }
};

TEST_F(PlayerTest, PositionFollowsTheBlockBeingHeardAndLoopsToTheRestartPosition) {
  // Three entries, restart at entry 1: the song loops several times in 120 blocks.
  const std::vector<uint8_t> song = testing::FastSong(3, 16, 1);
  const int blocks = 120;
  const testing::OfflineRender offline = RenderOffline(song, false, blocks);
  ASSERT_EQ(offline.positions.size(), static_cast<size_t>(blocks));

  EXPECT_EQ(GetSongPosition(), 0u) << "before any song";
  ASSERT_NE(Play(song, 0), 0u);
  EXPECT_TRUE(IsSongPlaying());
  EXPECT_EQ(GetSongPosition(), offline.positions[0]) << "right after PlaySong: end of block 0";

  int fall_backs = 0;
  // With the device in block k the ring reaches block k + 15, so the bound stops at k = 104, where
  // the ring ends on block 119, the last one rendered offline.
  for (int k = 1; k + kRingBlocks <= blocks; ++k) {
    g_manualBytes = static_cast<uint64_t>(k) * kBlockBytes;
    ASSERT_TRUE(WaitFor([&] { return GetSongPosition() == offline.positions[k]; }))
        << "device in block " << k << ": expected " << Hex(offline.positions[k]) << ", got "
        << Hex(GetSongPosition());
    // The upper 16 bits of the position word hold the order entry, so a change from 2 to 1 between
    // neighbouring blocks is one jump back to the restart entry.
    if ((offline.positions[k - 1] >> 16) == 2 && (offline.positions[k] >> 16) == 1) ++fall_backs;
  }
  EXPECT_GE(fall_backs, 2) << "the song should have looped back to entry 1";

  StopSong();
  EXPECT_EQ(GetSongPosition(), 0u) << "after StopSong";
  EXPECT_FALSE(IsSongPlaying());
  ExpectEveryDeviceReleasedOnce();
}

TEST_F(PlayerTest, PlayOnceSongStopsByItselfOnThePlayerThread) {
  const std::vector<uint8_t> song = testing::FastSong(2, 32, 0);
  const testing::OfflineRender offline = RenderOffline(song, true, 1000);
  ASSERT_TRUE(offline.ended);
  const int rendered = static_cast<int>(offline.positions.size());  // blocks before the end
  ASSERT_GT(rendered, kRingBlocks + 4);

  ASSERT_NE(Play(song, kPlayOnce), 0u);
  // Up to the last block before the end the position follows the song.
  for (int k = 1; k + kRingBlocks <= rendered; ++k) {
    g_manualBytes = static_cast<uint64_t>(k) * kBlockBytes;
    ASSERT_TRUE(WaitFor([&] { return GetSongPosition() == offline.positions[k]; }))
        << "block " << k;
  }
  // The ring now ends exactly on the last block of the song. With 30 rendered blocks, say, the
  // loop stops at k = 14 with blocks 14 to 29 in the ring; only block 15 makes the thread ask for
  // block 30, which does not exist.
  EXPECT_TRUE(IsSongPlaying());
  // One block on, the thread meets the end of the song.
  g_manualBytes = static_cast<uint64_t>(rendered - kRingBlocks + 1) * kBlockBytes;
  ASSERT_TRUE(WaitFor([] { return !IsSongPlaying(); }));
  EXPECT_EQ(GetSongPosition(), 0u);
  ExpectEveryDeviceReleasedOnce();

  // Nothing is left to stop.
  const std::vector<std::string> before = Log().Events();
  StopSong();
  StopSong();
  EXPECT_EQ(Log().Events(), before);
  EXPECT_EQ(GetSongPosition(), 0u);
}

TEST_F(PlayerTest, NewSongStopsTheOldOneFirstAndStopSongTwiceIsHarmless) {
  const std::vector<uint8_t> first = testing::MusicSong();
  const std::vector<uint8_t> second = testing::FastSong(2, 16, 0);
  ASSERT_NE(Play(first, 0), 0u);
  ASSERT_NE(Play(second, 0), 0u);
  EXPECT_EQ(GetSongPosition(), RenderOffline(second, false, 1).positions.at(0));

  const std::vector<std::string> events = Log().Events();
  // Gives the index of an event's first appearance, or the list's size if it is absent, so a
  // missing event on the left of a comparison below fails the test.
  const auto at = [&](const std::string& e) {
    return std::find(events.begin(), events.end(), e) - events.begin();
  };
  EXPECT_LT(at("destroy 1"), at("open 2")) << "the old device is gone before the new one opens";
  EXPECT_LT(at("reset 1"), at("close 1"));

  StopSong();
  const std::vector<std::string> after_first_stop = Log().Events();
  StopSong();
  EXPECT_EQ(Log().Events(), after_first_stop);
  EXPECT_FALSE(IsSongPlaying());
  EXPECT_EQ(GetSongPosition(), 0u);
  ExpectEveryDeviceReleasedOnce();
}

TEST_F(PlayerTest, UnopenableDeviceFailsAfterLoadingAndRenderingTheRing) {
  const std::vector<uint8_t> song = testing::MusicSong();
  const testing::OfflineRender offline = RenderOffline(song, false, kRingBlocks);
  platform::SetWaveOutFactory(CreateUnopenableWaveOut);

  EXPECT_EQ(Play(song, 0), 0u);
  EXPECT_FALSE(IsSongPlaying());
  EXPECT_EQ(GetSongPosition(), 0u);
  const auto devices = Log().Devices();
  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0]->plays.load(), 1);
  EXPECT_EQ(devices[0]->ring_at_play, AsBytes(offline.samples, offline.samples.size()))
      << "all 16 blocks are rendered before the device is asked to play";
  ExpectEveryDeviceReleasedOnce();
}

TEST_F(PlayerTest, FailuresReturnZeroStopTheOldSongAndReleaseEverything) {
  const std::vector<uint8_t> good = testing::MusicSong();
  const std::vector<uint8_t> garbage(5000, 0x5A);
  // A play-once song that ends inside the first 16 blocks never makes a sound.
  const std::vector<uint8_t> too_short = testing::FastSong(1, 8, 0);
  SetResourceLookup([](const char* name, const void** data, uint32_t* size) {
    static const std::vector<uint8_t> song = testing::MusicSong();
    if (std::strcmp(name, "SONG") != 0) return false;
    *data = song.data();
    *size = static_cast<uint32_t>(song.size());
    return true;
  });
  // How `data` is read depends on the flags: song bytes with kSongInMemory, a path with kSongFile,
  // a resource name with neither.
  struct Case {
    const char* name;
    const void* data;
    uint32_t size;
    uint32_t flags;
    bool unavailable_device;
  };
  const Case cases[] = {
      {"system device missing", good.data(), uint32_t(good.size()), kSongInMemory, true},
      {"not a song", garbage.data(), uint32_t(garbage.size()), kSongInMemory, false},
      {"missing file", "/nonexistent/song.xm", 0, kSongFile, false},
      {"unknown resource", "NOSUCHSONG", 0, 0, false},
      {"play-once song shorter than the ring", too_short.data(), uint32_t(too_short.size()),
       kSongInMemory | kPlayOnce, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().Clear();
    platform::SetWaveOutFactory(CreateManualWaveOut);
    // Each case begins with a song already playing, so the failed start can be seen to stop it.
    // The cleared log makes that song's device the first entry.
    ASSERT_NE(Play(good, 0), 0u);
    platform::SetWaveOutFactory(c.unavailable_device ? platform::CreateUnavailableWaveOut
                                                     : CreateManualWaveOut);
    EXPECT_EQ(PlaySong(c.data, c.size, c.flags), 0u);
    EXPECT_FALSE(IsSongPlaying());
    EXPECT_EQ(GetSongPosition(), 0u);
    const auto devices = Log().Devices();
    ASSERT_FALSE(devices.empty());
    // Read without waiting, since the old device has to be gone by the time PlaySong returns.
    EXPECT_TRUE(devices[0]->destroyed.load()) << "the old song is stopped";
    ExpectEveryDeviceReleasedOnce();
  }
  // The resource that does exist plays.
  platform::SetWaveOutFactory(CreateManualWaveOut);
  EXPECT_NE(PlaySong("SONG", 0, 0), 0u);
  SetResourceLookup(nullptr);
  EXPECT_EQ(PlaySong("SONG", 0, 0), 0u) << "no lookup registered";
}

TEST_F(PlayerTest, EverySourceFeedsTheDeviceTheSameBlocks) {
  const std::vector<uint8_t> song = testing::MusicSong();
  const std::vector<uint8_t> expected =
      AsBytes(RenderOffline(song, false, kRingBlocks).samples, kRingBlocks * 2048);
  const std::string path =
      ::testing::TempDir() + "realtime_source_song-" + std::to_string(getpid()) + ".xm";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(song.data(), 1, song.size(), f), song.size());
    std::fclose(f);
  }
  static const std::vector<uint8_t>* resource_song = &song;
  SetResourceLookup([](const char* name, const void** data, uint32_t* size) {
    if (std::strcmp(name, "ABOUT") != 0) return false;
    *data = resource_song->data();
    *size = static_cast<uint32_t>(resource_song->size());
    return true;
  });
  struct Case {
    const char* name;
    const void* data;
    // The file case passes 0 and the resource case an arbitrary 12345, so a matching ring shows
    // that neither source depends on this value.
    uint32_t size;
    uint32_t flags;
  };
  const Case cases[] = {
      {"memory", song.data(), uint32_t(song.size()), kSongInMemory},
      {"file", path.c_str(), 0, kSongFile},
      {"memory wins over file", song.data(), uint32_t(song.size()), kSongInMemory | kSongFile},
      {"resource", "ABOUT", 12345, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Log().Clear();
    ASSERT_NE(PlaySong(c.data, c.size, c.flags), 0u);
    ASSERT_EQ(Log().Devices().size(), 1u);
    EXPECT_TRUE(Log().Devices()[0]->ring_at_play == expected);
    StopSong();
  }
  std::remove(path.c_str());
}

TEST_F(PlayerTest, PlayingTakesNoMemory) {
  const std::vector<uint8_t> song = testing::MusicSong();
  const int blocks = 100;
  const testing::OfflineRender offline = RenderOffline(song, false, blocks);
  const uint64_t before_play = vz::testing::AllocationCount();
  ASSERT_NE(Play(song, 0), 0u);
  ASSERT_GT(vz::testing::AllocationCount(), before_play) << "starting a song does allocate";
  // Moving one block on first lets any one-time allocation of the start finish before the baseline
  // below is taken.
  g_manualBytes = kBlockBytes;
  ASSERT_TRUE(WaitFor([&] { return GetSongPosition() == offline.positions[1]; }));

  const uint64_t before = vz::testing::AllocationCount();
  // Covers blocks 2 to 84. The test's own code in this loop must not allocate either, as that
  // would raise the same count.
  for (int k = 2; k + kRingBlocks <= blocks; ++k) {
    g_manualBytes = static_cast<uint64_t>(k) * kBlockBytes;
    ASSERT_TRUE(WaitFor([&] { return GetSongPosition() == offline.positions[k]; }));
  }
  EXPECT_EQ(vz::testing::AllocationCount() - before, 0u);
}

TEST_F(PlayerTest, StartPausedPlaysSilenceAndHoldsThePosition) {
  const std::vector<uint8_t> song = testing::MusicSong();
  ASSERT_NE(Play(song, kStartPaused), 0u);
  const auto device = Log().Devices().at(0);
  EXPECT_EQ(device->ring_at_play, std::vector<uint8_t>(65536, 0));
  const uint32_t start = GetSongPosition();
  for (int k = 1; k <= 40; ++k) {
    g_manualBytes = static_cast<uint64_t>(k) * kBlockBytes;
    // The position is meant not to change, so there is no condition to wait for; the pause gives
    // the player thread time to react to the new count before the check. Forty blocks go round the
    // 16-block ring two and a half times.
    std::this_thread::sleep_for(2ms);
    ASSERT_EQ(GetSongPosition(), start);
  }
  EXPECT_TRUE(IsSongPlaying());
}

TEST_F(PlayerTest, StopGivesUpWaitingForAWedgedThreadAfterASecond) {
  const std::vector<uint8_t> song = testing::MusicSong();
  ASSERT_NE(Play(song, 0), 0u);
  const auto device = Log().Devices().at(0);
  g_wedgedDevice = device->id;  // the thread's next look at it does not return
  // Gives the thread time to enter BytesPlayed and get stuck there before StopSong is called.
  std::this_thread::sleep_for(50ms);

  ::testing::internal::CaptureStderr();
  const auto start = std::chrono::steady_clock::now();
  StopSong();
  const auto waited = std::chrono::steady_clock::now() - start;
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_GE(waited, 1000ms);
  EXPECT_LT(waited, 3000ms);
  EXPECT_NE(said.find("did not end within a second"), std::string::npos) << said;
  EXPECT_FALSE(IsSongPlaying());
  EXPECT_EQ(GetSongPosition(), 0u);
  // The song is not freed under the running thread...
  EXPECT_EQ(device->resets.load(), 0);
  EXPECT_FALSE(device->destroyed.load());

  // ...and a new song can start meanwhile.
  ASSERT_NE(Play(testing::FastSong(2, 16, 0), 0), 0u);
  // This device has a different id, so the wedge does not hold its thread and the stop need not
  // wait for the stuck one.
  StopSong();

  // Once the thread comes back it ends and releases its song itself.
  g_wedgedDevice = 0;
  ExpectEveryDeviceReleasedOnce();
}

TEST_F(PlayerTest, ProgramEndingWhileASongPlaysExitsCleanly) {
  // This style runs the test program afresh for the child instead of continuing from a fork, which
  // matters because a fork copies only the calling thread.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const std::vector<uint8_t> song = testing::MusicSong();
  // The song is stopped on the way out: its device is closed, not left to a
  // thread still rendering while the program's statics go away.
  EXPECT_EXIT(
      {
        testing::g_announceClose = true;
        if (Play(song, 0) == 0) std::exit(3);
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "device closed");
}

TEST_F(PlayerTest, StressSongEndingOnThePlayerThreadWhileTheGuiStopsAndStarts) {
  platform::SetWaveOutFactory(CreateFastWaveOut);
  // About 22 blocks: ends some 30 ms after it starts on the fast device.
  const std::vector<uint8_t> song = testing::FastSong(3, 16, 0);
  std::mt19937 random(12345);
  int ended_by_itself = 0;
  int stopped_by_gui = 0;
  for (int i = 0; i < 300; ++i) {
    ASSERT_NE(Play(song, kPlayOnce), 0u) << "iteration " << i;
    // Sleeps between 0 and just under 60 ms, so that some songs end by themselves and others are
    // still playing when the next call arrives.
    std::this_thread::sleep_for(std::chrono::microseconds(random() % 60000));
    (void)GetSongPosition();
    // Read once, as the song may end on its own thread right after this; the StopSong below then
    // races with that ending, and the device must still be released just once.
    const bool playing = IsSongPlaying();
    if (!playing) ++ended_by_itself;
    // About two iterations in three skip StopSong, leaving the next PlaySong to replace a song
    // that may still be playing or just ending.
    if (random() % 3 == 0) {
      if (playing) ++stopped_by_gui;
      StopSong();
    }
  }
  StopSong();
  EXPECT_GT(ended_by_itself, 10);
  EXPECT_GT(stopped_by_gui, 10);
  EXPECT_EQ(GetSongPosition(), 0u);
  EXPECT_EQ(Log().Devices().size(), 300u);
  ExpectEveryDeviceReleasedOnce();
}

}  // namespace
}  // namespace vz::player
