// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Every embedded picture: present, of its size and PNG format, and drawn (not blank),
// with the colour key or alpha the screens rely on.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>

#include "resources/embedded.h"

namespace {

enum class Kind { kPalette8, kPalette4, kRgb, kRgba };

struct Expected {
  const char* name;
  int width;
  int height;
  Kind kind;
};

constexpr Expected kPictures[] = {
    {"boule1", 18, 17, Kind::kPalette8},     {"boule2", 20, 20, Kind::kPalette8},
    {"boule3", 13, 13, Kind::kPalette8},     {"boule4", 13, 13, Kind::kPalette8},
    {"triangle", 11, 11, Kind::kPalette8},   {"kad3", 100, 100, Kind::kRgb},
    {"greetz", 600, 4200, Kind::kRgba},      {"theend", 500, 235, Kind::kPalette4},
    {"patreon", 226, 61, Kind::kRgb},        {"coffee", 206, 60, Kind::kRgba},
    {"paypal", 160, 160, Kind::kRgba},       {"presets", 300, 226, Kind::kRgb},
    {"doge", 149, 127, Kind::kRgb},          {"coin_btc", 64, 64, Kind::kRgba},
    {"coin_eth", 64, 64, Kind::kRgba},       {"coin_ltc", 64, 64, Kind::kRgba},
    {"coin_doge", 64, 64, Kind::kRgba},      {"coin_xmr", 64, 64, Kind::kRgb},
    {"coin_btc_framed", 77, 77, Kind::kRgb}, {"coin_eth_framed", 77, 77, Kind::kRgb},
    {"coin_ltc_framed", 77, 77, Kind::kRgb}, {"coin_doge_framed", 77, 77, Kind::kRgb},
    {"coin_xmr_framed", 77, 77, Kind::kRgb}, {"tutorials", 298, 489, Kind::kRgb},
    {"videomark", 45, 32, Kind::kRgba},      {"icon_16", 16, 16, Kind::kRgba},
    {"icon_22", 22, 22, Kind::kRgba},        {"icon_24", 24, 24, Kind::kRgba},
    {"icon_32", 32, 32, Kind::kRgba},        {"icon_48", 48, 48, Kind::kRgba},
    {"icon_64", 64, 64, Kind::kRgba},        {"icon_128", 128, 128, Kind::kRgba},
    {"icon_256", 256, 256, Kind::kRgba},
};

uint32_t Be32(const QByteArray& b, int at) {
  return (uint32_t(uint8_t(b[at])) << 24) | (uint32_t(uint8_t(b[at + 1])) << 16) |
         (uint32_t(uint8_t(b[at + 2])) << 8) | uint32_t(uint8_t(b[at + 3]));
}

// Number of pixels whose colour differs from `key` (alpha ignored unless `alpha`).
int PixelsUnlike(const QImage& image, QRgb key, bool alpha) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QRgb c = image.pixel(x, y);
      if (alpha ? qAlpha(c) != 0 : (c | 0xFF000000u) != (key | 0xFF000000u)) ++count;
    }
  return count;
}

class Pictures : public ::testing::TestWithParam<Expected> {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "resources_tests";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
  }
};

TEST_P(Pictures, HaveTheirSizeAndFormatAndAreDrawn) {
  const Expected& e = GetParam();
  const QByteArray bytes = vz::resources::ReadEmbedded(vz::resources::Picture(e.name));
  ASSERT_GT(bytes.size(), 33) << e.name << " is not embedded";
  ASSERT_EQ(bytes.left(8), QByteArray("\x89PNG\r\n\x1a\n", 8));
  ASSERT_EQ(bytes.mid(12, 4), QByteArray("IHDR"));
  EXPECT_EQ(Be32(bytes, 16), uint32_t(e.width));
  EXPECT_EQ(Be32(bytes, 20), uint32_t(e.height));
  const int depth = uint8_t(bytes[24]);
  const int colour_type = uint8_t(bytes[25]);
  switch (e.kind) {
    case Kind::kPalette8:
      EXPECT_EQ(std::make_pair(depth, colour_type), std::make_pair(8, 3));
      break;
    case Kind::kPalette4:
      EXPECT_EQ(std::make_pair(depth, colour_type), std::make_pair(4, 3));
      break;
    case Kind::kRgb:
      EXPECT_EQ(std::make_pair(depth, colour_type), std::make_pair(8, 2));
      break;
    case Kind::kRgba:
      EXPECT_EQ(std::make_pair(depth, colour_type), std::make_pair(8, 6));
      break;
  }

  QImage image;
  ASSERT_TRUE(image.loadFromData(bytes, "PNG")) << e.name;
  EXPECT_EQ(image.size(), QSize(e.width, e.height));
  EXPECT_EQ(image.hasAlphaChannel(), e.kind == Kind::kRgba) << e.name;
  const bool alpha = e.kind == Kind::kRgba;
  const QRgb bottom_left = image.pixel(0, e.height - 1);
  if (alpha) {
    EXPECT_EQ(qAlpha(bottom_left), 0) << e.name << ": background is not transparent";
  }
  // At least a tenth of the picture differs from its background colour: it is drawn.
  EXPECT_GT(PixelsUnlike(image, bottom_left, alpha), e.width * e.height / 10 / (alpha ? 4 : 1))
      << e.name << " looks blank";
}

INSTANTIATE_TEST_SUITE_P(All, Pictures, ::testing::ValuesIn(kPictures),
                         [](const auto& test) { return std::string(test.param.name); });

// The screens draw sprites and the closing picture with the colour of the bottom-left
// pixel left out, so that colour must be the background: black or the closing red.
TEST(PictureKeys, SpritesSitOnBlackAndTheClosingPictureOnRed) {
  const struct {
    const char* name;
    QPoint inside;  // a point of the ball or triangle
  } sprites[] = {{"boule1", {9, 8}}, {"boule2", {10, 10}}, {"boule3", {6, 6}},
                 {"boule4", {6, 6}}, {"triangle", {5, 6}}, {"kad3", {50, 26}}};
  for (const auto& s : sprites) {
    const QImage image(vz::resources::Picture(s.name));
    ASSERT_FALSE(image.isNull()) << s.name;
    EXPECT_EQ(image.pixel(0, image.height() - 1) & 0xFFFFFFu, 0u) << s.name;
    EXPECT_EQ(image.pixel(0, 0) & 0xFFFFFFu, 0u) << s.name;
    EXPECT_NE(image.pixel(s.inside) & 0xFFFFFFu, 0u) << s.name;
  }
  const QImage end(vz::resources::Picture("theend"));
  ASSERT_FALSE(end.isNull());
  const QRgb red = qRgb(231, 33, 0);
  for (QPoint corner : {QPoint(0, 234), QPoint(0, 0), QPoint(499, 0), QPoint(499, 234)})
    EXPECT_EQ(end.pixel(corner), red) << corner.x() << "," << corner.y();
}

// The credits are blended over the animation, so their background must be fully
// transparent everywhere outside the lines, including the whole outer margin.
TEST(PictureKeys, CreditsHaveAFullyTransparentBackground) {
  const QImage greetz(vz::resources::Picture("greetz"));
  ASSERT_FALSE(greetz.isNull());
  for (int y = 0; y < greetz.height(); y += 7) {
    EXPECT_EQ(qAlpha(greetz.pixel(0, y)), 0) << y;
    EXPECT_EQ(qAlpha(greetz.pixel(599, y)), 0) << y;
  }
  EXPECT_EQ(qAlpha(greetz.pixel(300, 0)), 0);
  EXPECT_EQ(qAlpha(greetz.pixel(300, 4199)), 0);
}

// The taskbar picks the size it needs: every drawn size must reach the icon.
class AppIcon : public Pictures {};

TEST_F(AppIcon, HoldsEverySize) {
  const QList<QSize> sizes = vz::resources::ApplicationIcon().availableSizes();
  for (int size : {32, 48, 64, 128, 256}) EXPECT_TRUE(sizes.contains(QSize(size, size))) << size;
}

TEST(Embedded, MissingFilesReadAsEmpty) {
  EXPECT_TRUE(vz::resources::ReadEmbedded(":/pictures/none.png").isEmpty());
  EXPECT_TRUE(vz::resources::ReadEmbedded(":/songs/none.xm").isEmpty());
}

}  // namespace
