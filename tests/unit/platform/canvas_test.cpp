// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/canvas.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>

namespace vz::platform {
namespace {

constexpr QRgb kBlack = 0xFF000000;

QImage Blank(int w = 100, int h = 100) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(Qt::black);
  return image;
}

int LitPixels(const QImage& image, const QRect& area) {
  int lit = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) lit += image.pixel(x, y) != kBlack;
  return lit;
}

TEST(Canvas, EllipseCornersMayComeInEitherOrder) {
  QImage a = Blank(), b = Blank();
  {
    Canvas ca(&a), cb(&b);
    for (Canvas* c : {&ca, &cb}) {
      c->SetPenColor(0x0000FF);
      c->SetBrushColor(0x00FF00);
    }
    ca.Ellipse(10, 20, 60, 50);
    cb.Ellipse(60, 50, 10, 20);  // bottom-right first, as the scenes pass them
  }
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.pixel(35, 35), qRgb(0, 255, 0));  // filled with the brush
  EXPECT_EQ(a.pixel(10, 35), qRgb(255, 0, 0));  // outlined with the pen
  EXPECT_EQ(a.pixel(5, 5), kBlack);
}

TEST(Canvas, RingIsTheWholeOutlineAndNeverFilled) {
  QImage image = Blank();
  Canvas canvas(&image);
  canvas.SetBrushColor(0xFFFFFF);  // a solid brush must not fill the ring
  canvas.SetPenColor(0x00FFFF);
  canvas.Ring(20, 20, 81, 81);
  const QImage& result = canvas.image();
  EXPECT_EQ(result.pixel(50, 50), kBlack);
  // Every quarter of the circle is drawn, including the one the arc starts and ends in.
  EXPECT_GT(LitPixels(result, QRect(18, 18, 33, 33)), 10);
  EXPECT_GT(LitPixels(result, QRect(50, 18, 33, 33)), 10);
  EXPECT_GT(LitPixels(result, QRect(18, 50, 33, 33)), 10);
  EXPECT_GT(LitPixels(result, QRect(50, 50, 33, 33)), 10);
  EXPECT_EQ(result.pixel(50, 20), qRgb(255, 255, 0));
  EXPECT_EQ(result.pixel(20, 50), qRgb(255, 255, 0));
}

TEST(Canvas, SpriteLeavesOutTheColourOfItsBottomLeftPixel) {
  QImage sprite(3, 2, QImage::Format_RGB32);
  sprite.fill(qRgb(200, 0, 0));  // the key colour, bottom-left included
  sprite.setPixel(1, 0, qRgb(0, 0, 255));
  sprite.setPixel(2, 1, qRgb(0, 0, 0));  // black is no key here: it is drawn

  QImage image = Blank(10, 10);
  image.fill(qRgb(0, 255, 0));
  Canvas canvas(&image);
  canvas.DrawTransparent(sprite, 4, 5);
  const QImage& result = canvas.image();
  EXPECT_EQ(result.pixel(5, 5), qRgb(0, 0, 255));
  EXPECT_EQ(result.pixel(6, 6), qRgb(0, 0, 0));
  EXPECT_EQ(result.pixel(4, 5), qRgb(0, 255, 0));
  EXPECT_EQ(result.pixel(4, 6), qRgb(0, 255, 0));
  EXPECT_EQ(result.pixel(3, 5), qRgb(0, 255, 0));  // natural size, nothing around it
  EXPECT_EQ(result.pixel(7, 5), qRgb(0, 255, 0));

  // Partly off the image: the visible part is drawn, nothing breaks.
  canvas.DrawTransparent(sprite, -1, 8);
  EXPECT_EQ(canvas.image().pixel(0, 8), qRgb(0, 0, 255));
}

TEST(Canvas, PolygonsFillByTheNonzeroWindingRule) {
  // A five-pointed star drawn in one stroke winds twice around its centre: the
  // even-odd rule would leave the centre empty.
  QImage image = Blank();
  Canvas canvas(&image);
  canvas.SetPenColor(0xFFFFFF);
  canvas.SetBrushColor(0x0000FF);
  const std::array<QPoint, 5> star{{{50, 5}, {78, 90}, {5, 35}, {95, 35}, {22, 90}}};
  canvas.Polygon(star);
  EXPECT_EQ(canvas.image().pixel(50, 50), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.image().pixel(50, 30), qRgb(255, 0, 0));
}

TEST(Canvas, KeepsItsStateAndDrawsLinesFromThePenPosition) {
  QImage image = Blank();
  Canvas canvas(&image);
  canvas.SetPenColor(0xFF0000FF);  // bits above 23 are dropped
  EXPECT_EQ(canvas.penColor(), 0x0000FFu);
  canvas.SetPenWidth(5);
  canvas.MoveTo(10, 10);
  canvas.LineTo(90, 10);
  canvas.LineTo(90, 90);
  EXPECT_EQ(canvas.penPos(), QPoint(90, 90));
  const QImage& result = canvas.image();
  EXPECT_EQ(result.pixel(50, 10), qRgb(255, 0, 0));
  EXPECT_EQ(result.pixel(50, 12), qRgb(255, 0, 0));  // five pixels wide
  EXPECT_EQ(result.pixel(90, 50), qRgb(255, 0, 0));
  EXPECT_EQ(result.pixel(50, 50), kBlack);
}

TEST(Canvas, WidePensEndRound) {
  QImage image = Blank();
  Canvas canvas(&image);
  canvas.SetPenColor(0xFFFFFF);
  canvas.SetPenWidth(9);
  canvas.MoveTo(50, 10);
  canvas.LineTo(50, 50);
  const QImage& result = canvas.image();
  EXPECT_NE(result.pixel(50, 54), kBlack);  // a flat end would stop at 50
  EXPECT_EQ(result.pixel(54, 54), kBlack);  // a square end would cover the corner
  EXPECT_NE(result.pixel(54, 48), kBlack);
  EXPECT_EQ(result.pixel(55, 48), kBlack);  // nine pixels wide: 46 to 54
}

TEST(Canvas, ClipsPointsFarOffTheImage) {
  QImage image = Blank();
  Canvas canvas(&image);
  canvas.SetPenColor(0x00FF00);
  canvas.SetBrushColor(0x00FF00);
  canvas.SetPenWidth(20);
  canvas.MoveTo(50, 50);
  canvas.LineTo(INT_MAX, 50);  // to the far right, through the image
  canvas.LineTo(INT_MIN, INT_MIN);
  canvas.Ellipse(INT_MAX, INT_MAX, INT_MIN, INT_MIN);
  canvas.Rectangle(INT_MIN, INT_MIN, INT_MAX, 30);  // covers the top of the image
  const std::array<QPoint, 4> wrapped{
      {{INT_MAX - 10, 60}, {INT_MIN + 40, 60}, {INT_MIN + 40, 70}, {INT_MAX - 10, 70}}};
  canvas.Polygon(wrapped);
  canvas.Ring(INT_MIN, 0, INT_MIN + 30, 30);
  const QImage& result = canvas.image();
  EXPECT_EQ(result.pixel(99, 50), qRgb(0, 255, 0));
  EXPECT_EQ(result.pixel(10, 10), qRgb(0, 255, 0));
  EXPECT_EQ(canvas.penPos(), QPoint(INT_MIN, INT_MIN));
}

TEST(Canvas, StretchesAndBlendsPictures) {
  QImage source(2, 1, QImage::Format_RGB32);
  source.setPixel(0, 0, qRgb(255, 0, 0));
  source.setPixel(1, 0, qRgb(0, 0, 255));
  QImage image = Blank(10, 10);
  Canvas canvas(&image);
  canvas.StretchDraw(image.rect(), source);
  EXPECT_EQ(canvas.image().pixel(4, 9), qRgb(255, 0, 0));
  EXPECT_EQ(canvas.image().pixel(5, 0), qRgb(0, 0, 255));

  QImage overlay(4, 4, QImage::Format_ARGB32);
  overlay.fill(qRgba(0, 0, 0, 0));
  overlay.setPixel(1, 1, qRgba(0, 255, 0, 255));
  overlay.setPixel(2, 2, qRgba(255, 255, 255, 128));
  canvas.DrawBlended(overlay, 0, 0);
  const QImage& result = canvas.image();
  EXPECT_EQ(result.pixel(0, 0), qRgb(255, 0, 0));  // fully transparent: unchanged
  EXPECT_EQ(result.pixel(1, 1), qRgb(0, 255, 0));
  EXPECT_NEAR(qGreen(result.pixel(2, 2)), 128, 2);
  EXPECT_NEAR(qRed(result.pixel(2, 2)), 255, 1);
}

}  // namespace
}  // namespace vz::platform
