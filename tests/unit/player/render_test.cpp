// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>

#include "player/mix_path.h"
#include "tests/support/allocation_counter.h"
#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

// A busy little song: four channels with envelopes, vibrato, arpeggio,
// slides, retriggers, a ping-pong sample and a one-shot one, rows 0..15 looping.
xmw::Song BusySong() {
  xmw::Song song = test::BasicSong(4, 16);
  song.speed = 3;
  auto& ins = song.instruments[0];
  ins.volume_envelope.points = {{0, 64}, {4, 20}, {8, 50}, {30, 0}};
  ins.volume_envelope.on = true;
  ins.volume_envelope.loop = true;
  ins.volume_envelope.loop_start = 1;
  ins.volume_envelope.loop_end = 2;
  ins.panning_envelope.points = {{0, 0}, {20, 64}};
  ins.panning_envelope.on = true;
  ins.fadeout = 500;
  ins.vibrato_depth = 10;
  ins.vibrato_rate = 30;
  auto& pp = song.AddInstrument("pingpong");
  std::vector<int16_t> tri(50);
  for (int i = 0; i < 50; ++i) tri[i] = static_cast<int16_t>((i < 25 ? i : 50 - i) * 1000);
  pp.samples.push_back(xmw::Sample::Looped(tri, 5, 40, xmw::LoopType::kPingPong, false));
  // A short one-shot sample that ends far from 0: the tracker mode's tails.
  std::vector<int16_t> hit(300, 15000);
  song.AddInstrument("hit").samples.push_back(xmw::Sample::OneShot(hit));
  auto& p = song.patterns[0];
  for (int r = 0; r < 16; ++r) {
    p.At(r, 0) = xmw::Cell{static_cast<uint8_t>(40 + r), 1, 0, 0, 0x37};
    if (r % 3 == 0) p.At(r, 1) = xmw::Cell{static_cast<uint8_t>(30 + r), 2, 0x40, 4, 0x58};
    p.At(r, 2) = xmw::Cell{0, 0, 0, xm::kMultiRetrig, 0x82};
    if (r == 0) p.At(r, 2).note = 50, p.At(r, 2).instrument = 2;
    if (r == 8) p.At(r, 3) = xmw::Cell{xm::kKeyOffNote, 0, 0, 0, 0};
    if (r == 1) p.At(r, 3) = xmw::Cell{60, 1, 0, xm::kPanSlide, 0x0F};
    if (r % 4 == 2) p.At(r, 3) = xmw::Cell{static_cast<uint8_t>(50 + r), 3, 0, 0, 0};
  }
  return song;
}

TEST(RenderTest, RenderingTakesNoMemory) {
  const std::vector<uint8_t> bytes = xmw::WriteXm(BusySong());
  Engine engine;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(engine.LoadFrom(src, false));
  int16_t block[Engine::kBlockValues];
  // Counted after the load, which may allocate. Whatever raises the counter from here to the first
  // check comes from the render loop.
  const uint64_t before = vz::testing::AllocationCount();
  int32_t loud = 0;
  // Five seconds of sound: 240000 / 1024 gives 234 whole blocks.
  for (int i = 0; i < 5 * 48000 / Engine::kBlockFrames; ++i) {
    ASSERT_TRUE(engine.RenderBlock(block));
    // The sample is widened to int before abs, so -32768 becomes 32768, which an int16_t could not
    // hold.
    for (int16_t v : block) loud = std::max<int32_t>(loud, std::abs(v));
  }
  EXPECT_EQ(vz::testing::AllocationCount(), before);
  EXPECT_GT(loud, 1000);  // it did make sound
  // The counter works. A direct call: clang leaves out the allocation of a new-expression
  // whose result is not used.
  void* probe = ::operator new(1);
  EXPECT_GT(vz::testing::AllocationCount(), before);
  ::operator delete(probe);
}

// With each interpolation; they differ from one another, and linear is the
// default.
TEST(RenderTest, EveryMixPathGivesTheSameBlocks) {
  const std::vector<uint8_t> bytes = xmw::WriteXm(BusySong());
  const MixPath before = ActiveMixPath();
  std::vector<std::vector<int16_t>> scalars;
  for (const Interpolation interpolation :
       {Interpolation::kLinear, Interpolation::kNearest, Interpolation::kCubic}) {
    PlayOptions options;
    options.interpolation = interpolation;
    std::vector<int16_t> scalar;
    for (MixPath path : kMixPaths) {
      if (!SetMixPath(path)) continue;
      Engine engine;
      MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
      ASSERT_TRUE(engine.LoadFrom(src, options));
      std::vector<int16_t> rendered;
      int16_t block[Engine::kBlockValues];
      for (int i = 0; i < 200; ++i) {
        ASSERT_TRUE(engine.RenderBlock(block));
        rendered.insert(rendered.end(), block, block + Engine::kBlockValues);
      }
      if (path == MixPath::kScalar)
        scalar = rendered;
      else
        EXPECT_TRUE(rendered == scalar)
            << MixPathName(path) << " interpolation " << static_cast<int>(interpolation);
    }
    for (const std::vector<int16_t>& other : scalars) EXPECT_FALSE(other == scalar);
    scalars.push_back(scalar);
  }
  SetMixPath(before);
  Engine by_default;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(by_default.LoadFrom(src, false));
  std::vector<int16_t> rendered(200 * Engine::kBlockValues);
  for (int i = 0; i < 200; ++i)
    ASSERT_TRUE(by_default.RenderBlock(rendered.data() + i * Engine::kBlockValues));
  EXPECT_TRUE(rendered == scalars[0]);
}

// A second engine that skips ahead renders what the first renders there (the
// renderer splits long renders so), in both modes and on every path; a
// play-once song ends within a skip.
TEST(RenderTest, SkippedBlocksLeaveTheEngineWhereRenderingWould) {
  xmw::Song song = BusySong();
  song.bpm = 131;  // ticks of 916 frames: slides glide in pieces that blocks cut
  const std::vector<uint8_t> bytes = xmw::WriteXm(song);
  const MixPath before = ActiveMixPath();
  for (MixPath path : kMixPaths) {
    if (!SetMixPath(path)) continue;
    for (const bool tracker : {false, true}) {
      PlayOptions options;
      options.tracker_compatible = tracker;
      Engine whole;
      MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
      ASSERT_TRUE(whole.LoadFrom(src, options));
      std::vector<int16_t> rendered(260 * Engine::kBlockValues);
      for (int i = 0; i < 260; ++i)
        ASSERT_TRUE(whole.RenderBlock(rendered.data() + i * Engine::kBlockValues));
      for (const int skip : {1, 37, 200}) {
        Engine skipping;
        ASSERT_TRUE(skipping.LoadFrom(src, options));
        ASSERT_EQ(skipping.SkipBlocks(static_cast<uint64_t>(skip)), static_cast<uint64_t>(skip));
        int16_t block[Engine::kBlockValues];
        for (int i = skip; i < 260; ++i) {
          ASSERT_TRUE(skipping.RenderBlock(block));
          ASSERT_TRUE(std::equal(block, block + Engine::kBlockValues,
                                 rendered.data() + i * Engine::kBlockValues))
              << MixPathName(path) << (tracker ? " tracker" : " panel") << " skip " << skip
              << " block " << i;
        }
      }
    }
  }
  SetMixPath(before);
  xmw::Song once = test::BasicSong(1, 10);
  once.speed = 2;  // 1920 frames a row: the end falls within a block
  once.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  const std::vector<uint8_t> once_bytes = xmw::WriteXm(once);
  MemorySongSource src(once_bytes.data(), static_cast<uint32_t>(once_bytes.size()));
  Engine rendering, skipping;
  ASSERT_TRUE(rendering.LoadFrom(src, true));
  ASSERT_TRUE(skipping.LoadFrom(src, true));
  int16_t block[Engine::kBlockValues];
  uint64_t whole_blocks = 0;
  while (rendering.RenderBlock(block)) ++whole_blocks;
  EXPECT_GT(whole_blocks, 10u);
  EXPECT_EQ(skipping.SkipBlocks(100), whole_blocks);
  EXPECT_TRUE(skipping.ended());
}

TEST(RenderTest, FileAndMemorySourcesGiveTheSameSong) {
  const std::vector<uint8_t> bytes = xmw::WriteXm(BusySong());
  const std::string path = (std::filesystem::temp_directory_path() / "vz_render_test.xm").string();
  {
    std::ofstream f(path, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  Engine from_memory, from_file;
  MemorySongSource memory(bytes.data(), static_cast<uint32_t>(bytes.size()));
  FileSongSource file(path);
  ASSERT_TRUE(from_memory.LoadFrom(memory, false));
  ASSERT_TRUE(from_file.LoadFrom(file, false));
  std::filesystem::remove(path);
  int16_t a[Engine::kBlockValues], b[Engine::kBlockValues];
  for (int i = 0; i < 50; ++i) {
    ASSERT_TRUE(from_memory.RenderBlock(a));
    ASSERT_TRUE(from_file.RenderBlock(b));
    ASSERT_TRUE(std::equal(a, a + Engine::kBlockValues, b)) << "block " << i;
  }
  FileSongSource missing(path);
  std::string reason;
  EXPECT_FALSE(from_file.LoadFrom(missing, false, &reason));
  EXPECT_FALSE(reason.empty());
}

TEST(RenderTest, PlayOnceEndsOnTheLastRowAndAbandonsTheBlock) {
  xmw::Song song = test::BasicSong(1, 10);
  // The one pattern is played twice, 20 rows in all. Without the full ending the song stops when
  // the last row would start, after 19 rows or 36480 frames: 35 whole blocks, and the remaining
  // 640 frames are dropped.
  song.orders = {0, 0};
  song.speed = 2;
  song.bpm = 125;  // 960 frames a tick, 1920 a row
  song.patterns[0].At(0, 0) = xmw::Cell{xmw::Note("C-4"), 1, 0, 0, 0};
  const std::vector<uint8_t> bytes = xmw::WriteXm(song);
  Engine engine;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(engine.LoadFrom(src, true));
  int16_t block[Engine::kBlockValues];
  std::vector<uint32_t> positions;
  while (engine.RenderBlock(block)) positions.push_back(engine.BlockPosition());
  // 19 rows are heard: 19 * 1920 frames, of which whole blocks are kept.
  EXPECT_EQ(positions.size(), 19u * 1920u / 1024u);
  EXPECT_TRUE(engine.ended());
  EXPECT_FALSE(engine.RenderBlock(block));
  // The word holds the row sounding at the end of each block.
  for (size_t b = 0; b < positions.size(); ++b) {
    // The last frame of block b is (b + 1) * 1024 - 1. For b = 18 that is 19455, and 19455 / 1920
    // = 10, so the word is order 1 in the upper 16 bits and row 0 in the lower.
    const uint32_t row = static_cast<uint32_t>((b + 1) * 1024 - 1) / 1920;
    EXPECT_EQ(positions[b], ((row / 10) << 16) | (row % 10)) << b;
  }
}

// Songs of 960-frame rows (speed 1, 125 BPM) played once through with the full
// ending: each lasts a whole number of rows, the last one heard to its end.
TEST(RenderTest, FullEndingHearsTheLastRowAndStopsWhereTheSongWouldGoBack) {
  struct Case {
    const char* name;
    std::function<void(xmw::Song&)> edit;
    int rows;
    int loop_row;    // the row a repetition starts from
    int second_row;  // the row at which order entry 1 starts
  };
  const Case cases[] = {
      {"natural end", [](xmw::Song&) {}, 8, 0, 4},
      {"natural end, restart position 1", [](xmw::Song& s) { s.restart_position = 1; }, 8, 4, 4},
      {"B back to an entry played ends there",
       [](xmw::Song& s) {
         s.AddPattern(4).At(3, 0) = xmw::Cell{0, 0, 0, xm::kPositionJump, 1};
         s.orders = {0, 1, 0};
       },
       8, 4, 4},
      {"D to a later entry skips rows",
       [](xmw::Song& s) {
         s.patterns[0].At(1, 0) = xmw::Cell{0, 0, 0, xm::kPatternBreak, 0x02};
       },
       4, 0, 2},
      {"a pattern loop plays its rows again",
       [](xmw::Song& s) {
         s.patterns[0].At(0, 0) =
             xmw::Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)};
         s.patterns[0].At(3, 0) =
             xmw::Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 2)};
         s.AddPattern(4);
         s.orders = {0, 1};
       },
       16, 0, 12},
  };
  for (const Case& c : cases) {
    xmw::Song song = test::BasicSong(1, 4);
    song.orders = {0, 0};
    song.speed = 1;
    song.bpm = 125;
    song.patterns[0].At(0, 0).note = xmw::Note("C-4");
    song.patterns[0].At(0, 0).instrument = 1;
    c.edit(song);
    const std::vector<uint8_t> bytes = xmw::WriteXm(song);
    PlayOptions options;
    options.play_once = true;
    options.full_ending = true;
    MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
    SongTiming timing;
    ASSERT_TRUE(Engine::Measure(src, options, 1u << 30, &timing)) << c.name;
    EXPECT_TRUE(timing.ends) << c.name;
    EXPECT_EQ(timing.frames, c.rows * 960u) << c.name;
    EXPECT_EQ(timing.order_start[0], 0u) << c.name;
    EXPECT_EQ(timing.order_start[1], c.second_row * 960u) << c.name;
    EXPECT_EQ(timing.loop_start, c.loop_row * 960u) << c.name;

    Engine engine;
    ASSERT_TRUE(engine.LoadFrom(src, options)) << c.name;
    int16_t block[Engine::kBlockValues];
    uint64_t frames = 0;
    uint32_t n;
    while ((n = engine.RenderFrames(block)) == Engine::kBlockFrames) frames += n;
    frames += n;
    EXPECT_EQ(frames, c.rows * 960u) << c.name;
    EXPECT_TRUE(engine.ended()) << c.name;
    EXPECT_EQ(engine.RenderFrames(block), 0u) << c.name;
  }
}

TEST(RenderTest, JumpingToAnEntryPlaysOnFromItsFirstRowAlsoAfterTheEnd) {
  xmw::Song song = test::BasicSong(1, 4);
  song.AddPattern(4);
  song.orders = {0, 1};
  song.speed = 1;
  song.bpm = 125;  // 960 frames a row
  const std::vector<uint8_t> bytes = xmw::WriteXm(song);
  PlayOptions options;
  options.play_once = true;
  options.full_ending = true;
  Engine engine;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(engine.LoadFrom(src, options));
  int16_t block[Engine::kBlockValues];
  auto frames_to_end = [&] {
    uint64_t frames = 0;
    while (uint32_t n = engine.RenderFrames(block)) frames += n;
    return frames;
  };
  engine.JumpToOrder(1);
  EXPECT_EQ(frames_to_end(), 4 * 960u);  // the rows of entry 1 only
  ASSERT_TRUE(engine.ended());
  engine.JumpToOrder(0);  // the rows played before are played again
  EXPECT_EQ(frames_to_end(), 8 * 960u);
  engine.JumpToOrder(7);  // beyond the list: its last entry
  EXPECT_EQ(frames_to_end(), 4 * 960u);
}

TEST(RenderTest, LoopingSongRestartsAndRejectedSongRendersNothing) {
  xmw::Song song = test::BasicSong(1, 2);
  song.orders = {0, 0, 0};
  song.restart_position = 1;
  song.speed = 1;
  song.bpm = 32;  // 3750 frames a row
  const std::vector<uint8_t> bytes = xmw::WriteXm(song);
  Engine engine;
  MemorySongSource src(bytes.data(), static_cast<uint32_t>(bytes.size()));
  ASSERT_TRUE(engine.LoadFrom(src, false));
  int16_t block[Engine::kBlockValues];
  std::vector<uint32_t> orders;
  for (int i = 0; i < 40; ++i) {
    ASSERT_TRUE(engine.RenderBlock(block));
    orders.push_back(engine.BlockPosition() >> 16);
  }
  // Two rows of 3750 frames per entry: entries 0, 1, 2, then 1, 2, ...
  // Block b ends at frame (b + 1) * 1024 - 1.
  EXPECT_EQ(orders[6], 0u);   // row 1
  EXPECT_EQ(orders[10], 1u);  // row 3
  EXPECT_EQ(orders[18], 2u);  // row 5
  EXPECT_EQ(orders[22], 1u);  // row 6: back at the restart position
  EXPECT_EQ(orders[30], 2u);  // row 8

  std::vector<uint8_t> bad = bytes;
  bad[68] = 65;
  MemorySongSource bad_src(bad.data(), static_cast<uint32_t>(bad.size()));
  std::string reason;
  EXPECT_FALSE(engine.LoadFrom(bad_src, false, &reason));
  EXPECT_NE(reason.find("channel"), std::string::npos) << reason;
  EXPECT_FALSE(engine.loaded());
  EXPECT_FALSE(engine.RenderBlock(block));
  EXPECT_EQ(engine.arenaBytes(), 0u);
}

}  // namespace
}  // namespace vz::player
