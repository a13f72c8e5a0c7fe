// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The embedded songs: the shapes the screens rely on, read straight from the file
// headers, and what our own engine makes of them (length, level, no clipping).

#include <gtest/gtest.h>

#include <QByteArray>
#include <cmath>
#include <cstdint>
#include <vector>

#include "player/engine.h"
#include "player/song_source.h"
#include "resources/embedded.h"

namespace {

uint32_t Le(const QByteArray& b, int at, int bytes) {
  uint32_t v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | uint8_t(b[at + i]);
  return v;
}

struct Header {
  uint32_t length, restart, channels, patterns, instruments, flags, speed, bpm;
  std::vector<uint8_t> orders;
  std::vector<uint32_t> pattern_rows;  // rows of each stored pattern
};

// Reads the song header and walks the pattern headers; fails the test on a
// malformed file.
Header Parse(const QByteArray& xm) {
  Header h{};
  EXPECT_EQ(xm.left(17), QByteArray("Extended Module: "));
  EXPECT_EQ(uint8_t(xm[37]), 0x1A);
  h.length = Le(xm, 64, 2);
  h.restart = Le(xm, 66, 2);
  h.channels = Le(xm, 68, 2);
  h.patterns = Le(xm, 70, 2);
  h.instruments = Le(xm, 72, 2);
  h.flags = Le(xm, 74, 2);
  h.speed = Le(xm, 76, 2);
  h.bpm = Le(xm, 78, 2);
  for (uint32_t i = 0; i < h.length && i < 256; ++i) h.orders.push_back(uint8_t(xm[80 + i]));
  int at = 60 + static_cast<int>(Le(xm, 60, 4));
  for (uint32_t p = 0; p < h.patterns; ++p) {
    if (at + 9 > xm.size()) {
      ADD_FAILURE() << "pattern " << p << " lies past the end of the file";
      break;
    }
    const int header_length = static_cast<int>(Le(xm, at, 4));
    h.pattern_rows.push_back(Le(xm, at + 5, 2));
    at += header_length + static_cast<int>(Le(xm, at + 7, 2));
  }
  return h;
}

struct Rendered {
  double seconds = 0;
  double rms_db = 0;
  int peak = 0;
  bool ended = false;
  uint32_t last_position = 0;
};

Rendered Render(const QByteArray& xm, bool play_once, double cap_seconds) {
  vz::player::MemorySongSource source(xm.constData(), static_cast<uint32_t>(xm.size()));
  vz::player::Engine engine;
  std::string reason;
  Rendered r;
  if (!engine.LoadFrom(source, play_once, &reason)) {
    ADD_FAILURE() << "engine rejects the song: " << reason;
    return r;
  }
  std::vector<int16_t> block(vz::player::Engine::kBlockValues);
  double sum = 0;
  uint64_t values = 0;
  const uint64_t max_blocks = static_cast<uint64_t>(cap_seconds * 48000 / 1024);
  uint64_t blocks = 0;
  while (blocks < max_blocks && engine.RenderBlock(block.data())) {
    ++blocks;
    for (int16_t v : block) {
      sum += double(v) * v;
      r.peak = std::max(r.peak, std::abs(int(v)));
    }
    values += block.size();
    r.last_position = engine.BlockPosition();
  }
  r.ended = engine.ended();
  r.seconds = blocks * 1024.0 / 48000.0;
  r.rms_db = 20 * std::log10(std::sqrt(sum / std::max<uint64_t>(values, 1)) / 32768.0);
  return r;
}

TEST(Songs, AboutSongHasTheShapeTheSceneTimingsAssume) {
  const QByteArray xm = vz::resources::ReadEmbedded(vz::resources::kAboutSong);
  ASSERT_FALSE(xm.isEmpty());
  EXPECT_LT(xm.size(), 100 * 1024);
  const Header h = Parse(xm);
  EXPECT_EQ(h.length, 27u);
  EXPECT_EQ(h.speed, 6u);
  EXPECT_EQ(h.bpm, 125u);
  EXPECT_EQ(h.flags & 1, 1u) << "linear frequency table";
  ASSERT_EQ(h.pattern_rows.size(), h.patterns);
  for (uint8_t order : h.orders) {
    ASSERT_LT(order, h.patterns);
    EXPECT_EQ(h.pattern_rows[order], 64u) << "pattern " << int(order);
  }
}

TEST(Songs, DonateSongHasItsShapeAndLoopsFromOrderThree) {
  const QByteArray xm = vz::resources::ReadEmbedded(vz::resources::kDonateSong);
  ASSERT_FALSE(xm.isEmpty());
  EXPECT_LT(xm.size(), 100 * 1024);
  const Header h = Parse(xm);
  EXPECT_EQ(h.channels, 10u);
  EXPECT_EQ(h.length, 19u);
  EXPECT_EQ(h.restart, 3u);
  EXPECT_EQ(h.speed, 6u);
  EXPECT_EQ(h.bpm, 130u);
  ASSERT_EQ(h.pattern_rows.size(), h.patterns);
  for (uint8_t order : h.orders) ASSERT_LT(order, h.patterns);
}

// About: plays once for about three and a half minutes (27 x 64 rows of 120 ms is
// 207.36 s), loud enough to hear and never clipping.
TEST(Songs, AboutSongPlaysOnceAtAComfortableLevel) {
  const Rendered r = Render(vz::resources::ReadEmbedded(vz::resources::kAboutSong), true, 300);
  EXPECT_TRUE(r.ended);
  EXPECT_NEAR(r.seconds, 207.36, 0.5);
  EXPECT_GE(r.rms_db, -20.0);
  EXPECT_LE(r.rms_db, -12.0);
  EXPECT_LT(r.peak, 32000) << "close to clipping";
}

// Donate: never ends by itself; after the first pass it is back in the loop
// (order 3 or later), and its level matches the About song's.
TEST(Songs, DonateSongLoopsAtAComfortableLevel) {
  const Rendered r = Render(vz::resources::ReadEmbedded(vz::resources::kDonateSong), false, 160);
  EXPECT_FALSE(r.ended);
  EXPECT_NEAR(r.seconds, 160, 0.1);
  EXPECT_GE(r.last_position >> 16, 3u) << "after 160 s the song must be in its loop";
  EXPECT_GE(r.rms_db, -20.0);
  EXPECT_LE(r.rms_db, -12.0);
  EXPECT_LT(r.peak, 32000) << "close to clipping";
}

}  // namespace
