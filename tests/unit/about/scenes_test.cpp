// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "about/scenes.h"

#include <gtest/gtest.h>

#include "about/about_show.h"

namespace vz::about {
namespace {

constexpr uint32_t Pos(uint32_t order, uint32_t row) {
  return (order << 16) | row;
}

// The show with no pictures (sprites draw nothing), a small display and a song
// position the test sets.
class SceneSwitching : public ::testing::Test {
 protected:
  SceneSwitching()
      : show_(AboutPictures{}, QSize(50, 50),
              AboutShow::Hooks{[this] { return position_; }, [this](int ms) { interval_ = ms; }},
              [](int) { return 0; }) {
    show_.Start();
  }

  void Enter(int scene, uint32_t deadline) {
    show_.state().SceneIndex = scene;
    show_.state().SceneDeadline = deadline;
  }

  uint32_t position_ = 0;
  int interval_ = 0;
  AboutShow show_;
};

TEST_F(SceneSwitching, FirstSceneEndsOncePastRow20AndTheNextHoldsFromThere) {
  position_ = Pos(0, 20);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 0);

  position_ = Pos(0, 21);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 1);
  EXPECT_EQ(show_.state().SceneDeadline, Pos(0, 41));

  position_ = Pos(0, 41);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 1);
  position_ = Pos(0, 42);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 2);
  EXPECT_EQ(show_.state().SceneDeadline, Pos(0, 42) + 200);
}

TEST_F(SceneSwitching, LongHoldEndsAtTheNextPattern) {
  Enter(2, Pos(3, 45) + 200);
  position_ = Pos(3, 63);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 2);
  position_ = Pos(4, 0);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 3);
  EXPECT_EQ(show_.state().SceneDeadline, Pos(4, 0) + 20);
}

TEST_F(SceneSwitching, Scene44WaitsForOrder18AndSpeedsUpTheTimer) {
  Enter(44, 0);
  position_ = Pos(17, 63);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 44);
  EXPECT_EQ(interval_, kFastTickInterval);
  position_ = kFastSceneLimit;  // row 0x2250 of order 17: not yet past the limit
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 44);
  position_ = Pos(18, 0);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 45);
}

TEST_F(SceneSwitching, LastSceneNeverEndsAndShowsTheClosingPicture) {
  ASSERT_EQ(SceneCount(), 63);  // the show's designed length: a lost or doubled row shows here
  Enter(LastScene(), 0);
  position_ = 0xFFFFFFFF;
  for (int k = 0; k < 3; ++k) show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, LastScene());
  EXPECT_TRUE(show_.theEndVisible());
}

TEST_F(SceneSwitching, EndedSongFreezesTheCurrentScene) {
  Enter(5, Pos(9, 30));
  position_ = 0;  // the song has ended (or never started)
  for (int k = 0; k < 20; ++k) show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 5);
  EXPECT_FALSE(show_.theEndVisible());
}

TEST_F(SceneSwitching, FrameIsShownThenFadedOnceOrTwiceOnAChange) {
  // Scene 10 draws only sprites, and there are none: the frame changes only by fading.
  auto fill = [this] { const_cast<QImage*>(show_.frame())->fill(qRgb(200, 200, 200)); };

  Enter(10, Pos(1, 0));
  fill();
  position_ = Pos(1, 0);
  show_.Tick();
  EXPECT_EQ(show_.frame()->pixel(7, 7), qRgb(142, 142, 142));     // 200 - (75 * 200 >> 8)
  EXPECT_EQ(show_.display().pixel(25, 25), qRgb(200, 200, 200));  // shown before fading

  fill();
  position_ = Pos(1, 1);
  show_.Tick();
  EXPECT_EQ(show_.state().SceneIndex, 11);
  EXPECT_EQ(show_.frame()->pixel(7, 7), qRgb(1, 1, 1));  // and then by 255
}

TEST_F(SceneSwitching, TickCountGrowsAndCreditsStopAtTheirEnd) {
  Enter(10, 0xFFFFFFFF);  // a scene that draws nothing here and never ends
  for (int k = 0; k < 3; ++k) show_.Tick();
  EXPECT_EQ(show_.state().TickCount, 3);
  EXPECT_EQ(show_.creditsTop(), kCreditsTop - 3);
  for (int k = 3; k < 4800 + 10; ++k) show_.Tick();
  EXPECT_EQ(show_.creditsTop(), kCreditsEnd);
  EXPECT_EQ(show_.state().TickCount, 4810);
}

TEST(Credits, FirstOverlayDrawsTheTopRowAt599OfTheDesignSizedPicture) {
  AboutPictures pictures;
  pictures.greetz = QImage(600, 4200, QImage::Format_ARGB32);
  pictures.greetz.fill(qRgba(255, 255, 255, 255));
  // A display of the design size shows the composite pixel for pixel.
  AboutShow show(std::move(pictures), kCompositeSize, {}, [](int) { return 0; });
  show.Start();
  show.Tick();
  EXPECT_EQ(show.display().pixel(10, 599), qRgb(255, 255, 255));
  EXPECT_NE(show.display().pixel(10, 598), qRgb(255, 255, 255));
  EXPECT_NE(show.display().pixel(600, 599), qRgb(255, 255, 255));  // 600 wide, from x = 0
}

TEST(Credits, ShowWholeOnASmallerDisplay) {
  AboutPictures pictures;
  pictures.greetz = QImage(600, 4200, QImage::Format_ARGB32);
  pictures.greetz.fill(qRgba(0, 0, 0, 0));
  for (int y = 0; y < 4200; ++y)
    for (int x = 580; x < 600; ++x) pictures.greetz.setPixel(x, y, qRgba(255, 255, 255, 255));
  // 96 per inch: the 601 x 600 design shows on 400 x 400 pixels.
  AboutShow show(std::move(pictures), QSize(400, 400), {}, [](int) { return 0; });
  show.Start();
  for (int i = 0; i < 100; ++i) show.Tick();
  // After 100 ticks the credits' top is at 500 of 600, two thirds of that on the display;
  // their right edge shows, at the display's right edge.
  EXPECT_EQ(show.display().pixel(396, 350), qRgb(255, 255, 255));
  EXPECT_NE(show.display().pixel(396, 300), qRgb(255, 255, 255));
}

}  // namespace
}  // namespace vz::about
