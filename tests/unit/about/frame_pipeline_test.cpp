// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "about/frame_pipeline.h"

#include <gtest/gtest.h>

#include <vector>

namespace vz::about {
namespace {

TEST(MakeColor, KeepsEightBitsOfRedAndBlueAndSixteenOfGreen) {
  struct Case {
    int32_t r, g, b;
    uint32_t expected;
  };
  const Case cases[] = {
      {1, 2, 3, 0x030201},
      {255, 255, 255, 0xFFFFFF},
      {256 + 7, 0, 256 + 9, 0x090007},  // red and blue lose their high bits
      {0, 256, 0, 0x010000},            // green above 255 spills into blue
      {0, 0x1FF, 0x80, 0x81FF00},       // ... by OR with blue's own bits
      {-1, 0, 0, 0x0000FF},
      {0, -1, 0, 0xFFFF00},  // negative green fills the blue byte
      {0, 0, -1, 0xFF0000},
      {255 - 450, 200 - 250, 50, 0xFFCE3D},  // the last points of scene 7
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MakeColor(c.r, c.g, c.b), c.expected) << c.r << ", " << c.g << ", " << c.b;
    EXPECT_EQ(MakeColor(c.r, c.g, c.b) >> 24, 0u);
  }
}

TEST(FadeBitmap, AppliesTheIntegerRuleToEveryColourByte) {
  QImage image(3, 2, QImage::Format_RGB32);
  image.fill(0);
  image.setPixel(0, 0, qRgb(255, 1, 100));
  image.setPixel(2, 1, qRgb(100, 255, 1));  // the last pixel is reached too

  FadeBitmap(image, 75);
  // v - ((75 v) >> 8): 255 -> 181, 1 -> 1, 100 -> 71
  EXPECT_EQ(image.pixel(0, 0), qRgb(181, 1, 71));
  EXPECT_EQ(image.pixel(2, 1), qRgb(71, 181, 1));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));

  image.setPixel(0, 0, qRgb(255, 1, 100));
  FadeBitmap(image, 255);
  // Fading by 255 leaves 1 where anything was lit: near black, not black.
  EXPECT_EQ(image.pixel(0, 0), qRgb(1, 1, 1));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.format(), QImage::Format_RGB32);
}

TEST(RampStep, TurnsAtTheBottomWithoutMovingAndPeaksAt251Once) {
  int32_t c = 11, direction = 0;
  std::vector<int32_t> seen;
  for (int k = 0; k < 4; ++k) {
    RampStep(c, direction);
    seen.push_back(c);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{10, 10, 11, 12}));
  EXPECT_EQ(direction, 1);

  c = 249;
  seen.clear();
  for (int k = 0; k < 4; ++k) {
    RampStep(c, direction);
    seen.push_back(c);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{250, 251, 250, 249}));
  EXPECT_EQ(direction, 0);
}

TEST(RandomColor, DrawsRedThenBlueThenGreen) {
  std::vector<int> limits;
  int next = 0;
  const int draws[] = {10, 20, 30};
  RandomSource random = [&](int n) {
    limits.push_back(n);
    return draws[next++];
  };
  AboutState state;
  EXPECT_EQ(RandomColor(state, random), MakeColor(10, 30, 20));
  EXPECT_EQ(state.ChannelR, 10);
  EXPECT_EQ(state.ChannelB, 20);
  EXPECT_EQ(state.ChannelG, 30);
  EXPECT_EQ(limits, (std::vector<int>{255, 255, 255}));  // each 0..254
}

}  // namespace
}  // namespace vz::about
