// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/song_source.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <vector>

namespace vz::player {
namespace {

TEST(SongSourceTest, MemoryReadPastEndDeliversNothingButAdvances) {
  const uint8_t data[5] = {1, 2, 3, 4, 5};
  MemorySongSource src(data, 5);
  ASSERT_TRUE(src.Open());
  uint8_t out[4] = {9, 9, 9, 9};
  src.Read(out, 3);
  EXPECT_EQ(src.position(), 3u);
  src.Read(out, 4);  // only 4 and 5 remain
  EXPECT_EQ(out[0], 4);
  EXPECT_EQ(out[1], 5);
  EXPECT_EQ(out[2], 3);  // kept from the first read
  EXPECT_EQ(src.position(), 7u);
  uint8_t untouched[2] = {7, 7};
  src.Read(untouched, 2);
  EXPECT_EQ(untouched[0], 7);
  EXPECT_EQ(src.position(), 9u);
}

TEST(SongSourceTest, SeekStaysWhenTargetOutsideData) {
  const uint8_t data[10] = {};
  MemorySongSource src(data, 10);
  src.Open();
  src.Seek(4, false);
  EXPECT_EQ(src.position(), 4u);
  src.Seek(6, true);
  EXPECT_EQ(src.position(), 10u);  // the end itself is allowed
  src.Seek(1, true);
  EXPECT_EQ(src.position(), 10u);
  src.Seek(-11, true);
  EXPECT_EQ(src.position(), 10u);
  src.Seek(-4, true);
  EXPECT_EQ(src.position(), 6u);
  src.Seek(-1, false);
  EXPECT_EQ(src.position(), 6u);
}

// The file source's buffer must be invisible: any sequence of reads and
// seeks gives the same bytes as reading the same data from memory, across
// stretch boundaries and past the end of the file.
TEST(SongSourceTest, FileSourceReadsLikeMemory) {
  std::mt19937 rng(7);
  std::vector<uint8_t> data(3 * FileSongSource::kBufferSize + 1234);
  for (auto& b : data) b = static_cast<uint8_t>(rng());
  const auto path = std::filesystem::temp_directory_path() / "vz_song_source_test.bin";
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
  }
  FileSongSource file(path.string());
  ASSERT_TRUE(file.Open());
  MemorySongSource memory(data.data(), static_cast<uint32_t>(data.size()));
  memory.Open();
  for (int i = 0; i < 2000; ++i) {
    if (rng() % 5 == 0) {
      const int64_t to = static_cast<int64_t>(rng() % data.size());
      file.Seek(to, false);
      memory.Seek(to, false);
    }
    const uint32_t n = (rng() % 4 == 0) ? rng() % 20000 : rng() % 40;
    std::vector<uint8_t> a(n, 0xEE), b(n, 0xEE);
    file.Read(a.data(), n);
    memory.Read(b.data(), n);
    ASSERT_EQ(a, b) << "read " << i << " of " << n << " bytes";
    ASSERT_EQ(file.position(), memory.position());
  }
  file.Close();
  std::filesystem::remove(path);
  FileSongSource missing((std::filesystem::temp_directory_path() / "vz_no_such_song.xm").string());
  EXPECT_FALSE(missing.Open());
}

}  // namespace
}  // namespace vz::player
