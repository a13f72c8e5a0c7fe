// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Song lengths of fixtures with breaks, delays and tempo changes, compared
// with a reference player (openmpt123) when one is installed. Jumps that leave
// orders unplayed are not compared: the reference then splits the song into
// sub-songs and reports another length.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

// Seconds the song lasts, last row included: the play-once end comes on the
// first tick of the last row, which is then added at the speed and tempo of
// that moment.
double OurLength(const xmw::Song& song) {
  auto loaded = test::Load(song, true);
  EXPECT_TRUE(loaded.ok) << loaded.reason;
  auto& s = *loaded.state;
  uint64_t frames = 0;
  for (int i = 0; i < 1000000 && !StartTick(s); ++i) frames += s.frames_left_in_tick;
  frames += static_cast<uint64_t>(s.speed) * s.samples_per_tick;
  return static_cast<double>(frames) / Engine::kFrameRate;
}

// "Duration...: mm:ss.mmm" of openmpt123 --info; negative when unavailable.
double ReferenceLength(const std::string& path) {
  const std::string command = "openmpt123 --info '" + path + "' 2>&1";
  std::FILE* p = popen(command.c_str(), "r");
  if (!p) return -1;
  char line[512];
  double seconds = -1;
  while (std::fgets(line, sizeof line, p)) {
    int minutes = 0;
    double rest = 0;
    if (std::sscanf(line, "Duration...: %d:%lf", &minutes, &rest) == 2)
      seconds = minutes * 60 + rest;
  }
  pclose(p);
  return seconds;
}

TEST(ReferenceTest, SongLengthsAgreeWithOpenmpt) {
  if (std::system("command -v openmpt123 >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "openmpt123 is not installed";
  struct Case {
    const char* name;
    std::function<void(xmw::Song&)> edit;
  };
  using xmw::Cell;
  const Case cases[] = {
      {"plain", [](xmw::Song&) {}},
      {"speed and tempo changes",
       [](xmw::Song& s) {
         s.patterns[0].At(3, 0) = Cell{0, 0, 0, xm::kSpeedTempo, 3};
         s.patterns[1].At(5, 0) = Cell{0, 0, 0, xm::kSpeedTempo, 150};
       }},
      {"pattern break to a row",
       [](xmw::Song& s) {
         s.patterns[2].At(2, 0) = Cell{0, 0, 0, xm::kPatternBreak, 0x10};
       }},
      {"pattern delay",
       [](xmw::Song& s) {
         s.patterns[1].At(7, 1) =
             Cell{0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 3)};
       }},
  };
  const auto dir = std::filesystem::temp_directory_path();
  for (const auto& c : cases) {
    xmw::Song song = test::BasicSong(2, 16);
    song.AddPattern(16);
    song.AddPattern(16);
    song.orders = {0, 1, 2, 1};
    song.patterns[0].At(0, 0) = Cell{xmw::Note("C-4"), 1, 0, 0, 0};
    c.edit(song);
    const std::string path = (dir / "vz_reference_test.xm").string();
    ASSERT_TRUE(xmw::SaveXm(song, path));
    const double reference = ReferenceLength(path);
    std::filesystem::remove(path);
    ASSERT_GT(reference, 0) << c.name;
    EXPECT_NEAR(OurLength(song), reference, 0.002) << c.name;
  }
}

}  // namespace
}  // namespace vz::player
