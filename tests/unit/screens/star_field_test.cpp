// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "screens/star_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace vz::screens {
namespace {

// Answers R(n) with n - 1 (0 for n = 0) and records every n asked for.
struct HighestRandom {
  std::vector<int32_t>* calls;
  int32_t operator()(int32_t n) const {
    calls->push_back(n);
    return n > 0 ? n - 1 : 0;
  }
};

TEST(StarField, StartsAtTheCentreWhileThePanelSizeIsUnknown) {
  std::vector<int32_t> calls;
  StarField field(HighestRandom{&calls});
  field.Initialise();
  // Before the first tick the centre is 0, 0: every star is placed at x = y = 0.
  EXPECT_EQ(calls, std::vector<int32_t>(2 * StarField::kStarCount, 0));
  for (int i = 0; i < StarField::kStarCount; ++i) {
    const Star& star = field.stars()[i];
    EXPECT_EQ(star.x, 0);
    EXPECT_EQ(star.y, 0);
    EXPECT_EQ(star.z, i + 1);
    EXPECT_EQ(star.drawn_x, -1);
    EXPECT_EQ(star.drawn_y, -1);
    EXPECT_EQ(star.drawn_size, 0);
  }

  calls.clear();
  ASSERT_TRUE(field.Tick(101, 61));
  EXPECT_EQ(field.centreX(), 50);
  EXPECT_EQ(field.centreY(), 30);
  for (int i = 0; i < StarField::kStarCount; ++i) {
    const Star& star = field.stars()[i];
    EXPECT_EQ(star.drawn_x, 48) << i;
    EXPECT_EQ(star.drawn_y, 28) << i;
    EXPECT_EQ(star.drawn_size, 2);
    // Nothing was drawn before, so nothing is erased.
    EXPECT_EQ(field.erased()[i].size, 0);
  }
  // The two stars of depth 1 and 2 ran out and were placed anew, x drawn before y.
  EXPECT_EQ(calls, (std::vector<int32_t>{100, 60, 100, 60}));
}

TEST(StarField, AStarOfDepthDIsPlacedAnewAfterHalfDRoundedUpTicks) {
  for (const int depth : {1, 2, 3, 100, 199, 200}) {
    std::vector<int32_t> calls;
    StarField field(HighestRandom{&calls});
    field.Initialise();
    const Star& star = field.stars()[depth - 1];
    const int ticks = (depth + 1) / 2;
    for (int tick = 1; tick < ticks; ++tick) field.Tick(100, 60);
    EXPECT_EQ(star.x, 0) << "depth " << depth;
    EXPECT_EQ(star.z, depth - 2 * (ticks - 1)) << "depth " << depth;
    field.Tick(100, 60);
    EXPECT_EQ(star.z, 200) << "depth " << depth;
    EXPECT_EQ(star.x, (99 - 50) * 128) << "depth " << depth;
    EXPECT_EQ(star.y, (59 - 30) * 128) << "depth " << depth;
    // It was still drawn on the centre in the tick that replaced it.
    EXPECT_EQ(star.drawn_x, 48);
    EXPECT_EQ(star.drawn_y, 28);
  }
}

TEST(StarField, DividesTowardZeroAndErasesTheSquareDrawnBefore) {
  std::vector<int32_t> calls;
  // R(n) = 0 puts every new star at the top-left: x = -centreX * 128.
  StarField field([&calls](int32_t n) {
    calls.push_back(n);
    return 0;
  });
  field.Initialise();
  field.Tick(100, 60);  // stars 0 and 1 placed at (-6400, -3840), depth 200
  field.Tick(100, 60);
  const Star& star = field.stars()[0];
  EXPECT_EQ(star.drawn_x, -6400 / 200 + 50 - 2);  // -32 exactly
  field.Tick(100, 60);
  // -6400 / 198 = -32.3 and -3840 / 198 = -19.4: toward zero, not down.
  EXPECT_EQ(star.drawn_x, -32 + 50 - 2);
  EXPECT_EQ(star.drawn_y, -19 + 30 - 2);
  EXPECT_EQ(field.erased()[0].left, 16);
  EXPECT_EQ(field.erased()[0].top, -3840 / 200 + 30 - 2);
  EXPECT_EQ(field.erased()[0].size, 2);
}

TEST(StarField, APanelWithoutAreaDoesNothing) {
  for (const auto& [width, height] : {std::pair{0, 600}, std::pair{600, 0}, std::pair{1, 600}}) {
    std::vector<int32_t> calls;
    StarField field(HighestRandom{&calls});
    field.Initialise();
    field.Tick(600, 600);
    const auto before = field.stars();
    calls.clear();
    EXPECT_FALSE(field.Tick(width, height));
    EXPECT_TRUE(calls.empty());
    for (int i = 0; i < StarField::kStarCount; ++i) {
      EXPECT_EQ(field.stars()[i].z, before[i].z);
      EXPECT_EQ(field.stars()[i].drawn_x, before[i].drawn_x);
    }
  }
}

}  // namespace
}  // namespace vz::screens
