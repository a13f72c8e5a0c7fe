// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <cmath>

#include "tools/makepictures/drawing.h"
#include "tools/makepictures/pictures.h"

namespace vz::pictures {

// Paints badges, coin icons, a dog's face, a grid of spiral frames and a column of video previews,
// each into a new image of fixed size. Coordinates are literal pixels for those sizes, so changing
// a size means moving the shapes too. Shapes are layered in drawing order, later ones covering
// earlier ones, and the pen and brush carry over until they are set again. Both coin pictures go
// through DrawCoin, and the grid and the previews share DrawSpiralFrame.
QImage Patreon() {
  QImage image = Filled(226, 61, Qt::black);
  QPainter p(&image);
  Smooth(p);
  const QColor coral(255, 66, 77);
  // A rounded coral badge with a dot mark and the word in white.
  p.setPen(Qt::NoPen);
  p.setBrush(coral);
  p.drawRoundedRect(QRectF(2, 3, 222, 55), 27, 27);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(35, 30.5), 15, 15);
  p.setBrush(coral);
  // A disc in the badge's own colour over the white one leaves a white ring 9 pixels wide.
  p.drawEllipse(QPointF(35, 30.5), 6, 6);
  DrawText(p, QStringLiteral("Patreon"), Font(34, true), 130, 43, Qt::white);
  return image;
}

QImage Coffee() {
  QImage image(206, 60, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  const QColor yellow(255, 221, 0);
  const QColor ink(20, 20, 20);
  p.setPen(Qt::NoPen);
  p.setBrush(yellow);
  p.drawRoundedRect(QRectF(1, 1, 204, 58), 12, 12);
  // A cup with a handle and two wisps of steam.
  p.setBrush(Qt::white);
  p.setPen(QPen(ink, 2.2));
  QPainterPath cup;
  cup.moveTo(12, 24);
  cup.lineTo(38, 24);
  cup.lineTo(35, 50);
  cup.lineTo(15, 50);
  cup.closeSubpath();
  p.drawPath(cup);
  // The steam paths below are open, and drawPath would fill them with the cup's white if the brush
  // stayed set.
  p.setBrush(Qt::NoBrush);
  // Qt counts angles in sixteenths of a degree, anticlockwise from three o'clock. From -90 over
  // 180 degrees gives the right half of the circle, a handle open towards the cup.
  p.drawArc(QRectF(33, 28, 11, 11), -90 * 16, 180 * 16);
  p.setPen(QPen(ink, 1.8, Qt::SolidLine, Qt::RoundCap));
  for (double x : {20.0, 28.0}) {
    QPainterPath steam;
    steam.moveTo(x, 20);
    // Control points 4 pixels to either side of x bend the wisp into an S that rises from y 20,
    // just above the rim at 24, to y 7.
    steam.cubicTo(x - 4, 16, x + 4, 12, x, 7);
    p.drawPath(steam);
  }
  DrawText(p, QStringLiteral("Buy me"), Font(19, true), 122, 26, ink);
  DrawText(p, QStringLiteral("a coffee"), Font(19, true), 122, 48, ink);
  return image;
}

QImage PayPal() {
  QImage image(160, 160, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  const QColor dark(0, 48, 135);
  const QColor light(0, 156, 222);
  // Two overlapping slanted "P" letters over a white disc, and the word below.
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  p.drawEllipse(QPointF(80, 58), 53, 53);
  const QFont big = Font(92, true, false, true);
  p.setBrush(light);
  // The light letter goes first, lower and further right, so that the dark one overlaps it.
  p.drawPath(TextPath(QStringLiteral("P"), big, 90, 93));
  p.setBrush(dark);
  p.drawPath(TextPath(QStringLiteral("P"), big, 74, 85));
  const QFont word = Font(30, true, false, true);
  // Both halves are built at x 0 and placed afterwards, because their widths depend on the font in
  // use.
  QPainterPath pay = TextPath(QStringLiteral("Pay"), word, 0, 138);
  QPainterPath pal = TextPath(QStringLiteral("Pal"), word, 0, 138);
  // The two halves with a 2-pixel gap are centred on x 80. With widths of 40 and 38 the total is
  // 80, so the first half starts at 40, the second at 82, and the word ends at 120.
  const double width = pay.boundingRect().width() + pal.boundingRect().width() + 2;
  const double left = 80 - width / 2;
  // Subtracting the box's own left edge removes the blank space beside the first letter, so the
  // visible ink starts exactly at left.
  pay.translate(left - pay.boundingRect().left(), 0);
  pal.translate(left + pay.boundingRect().width() + 2 - pal.boundingRect().left(), 0);
  // A white outline keeps the word readable on the black panel.
  p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  p.drawPath(pay);
  p.drawPath(pal);
  p.setPen(Qt::NoPen);
  p.setBrush(dark);
  // The fills follow the outlines because a 4-pixel pen also reaches 2 pixels into the letters;
  // filling last restores their full weight.
  p.drawPath(pay);
  p.setBrush(light);
  p.drawPath(pal);
  return image;
}

namespace {

// Draws a coin of radius 31.5 around centre. currency must be 0 to 4: it indexes kLooks directly,
// and 4 is the value that reaches the switch's default branch.
void DrawCoin(QPainter& p, QPointF centre, int currency) {
  struct Look {
    QColor disc;
    QColor rim;
    QColor mark;
  };
  // The order is the currency number, which the switch below and the test for 4 in Coin rely on
  // too.
  static const Look kLooks[5] = {
      {QColor(247, 147, 26), QColor(200, 110, 10), Qt::white},  // Bitcoin
      {QColor(98, 126, 234), QColor(60, 80, 180), Qt::white},   // Ethereum
      {QColor(52, 93, 157), QColor(30, 60, 110), Qt::white},    // Litecoin
      {QColor(194, 166, 51), QColor(150, 125, 30), Qt::white},  // Dogecoin
      {QColor(255, 102, 0), QColor(76, 76, 76), Qt::white},     // Monero
  };
  const Look& look = kLooks[currency];
  // The save and restore pair hides the moved origin, pen and brush from the caller's painter.
  p.save();
  Smooth(p);
  p.translate(centre);
  p.setPen(Qt::NoPen);
  p.setBrush(look.rim);
  // The rim is a full disc; the face of radius 28.5 painted over it leaves a 3-pixel ring.
  p.drawEllipse(QPointF(0, 0), 31.5, 31.5);
  // The highlight sits up and to the left. The face's far edge is about 42.7 from it, so the plain
  // disc colour is reached just inside that edge.
  QRadialGradient face(QPointF(-9, -11), 40);
  face.setColorAt(0, look.disc.lighter(125));
  face.setColorAt(1, look.disc);
  p.setBrush(face);
  p.drawEllipse(QPointF(0, 0), 28.5, 28.5);
  p.setBrush(look.mark);
  switch (currency) {
    case 0: {  // B with two strokes through it
      p.drawPath(TextPath(QStringLiteral("B"), Font(38, true), 0, 14));
      // The strokes are drawn as stubs, y -21 to -14 above and 13 to 20 below, which keeps the
      // inside of the letter clear.
      p.drawRect(QRectF(-6, -21, 3.5, 7));
      p.drawRect(QRectF(1, -21, 3.5, 7));
      p.drawRect(QRectF(-6, 13, 3.5, 7));
      p.drawRect(QRectF(1, 13, 3.5, 7));
      break;
    }
    case 1: {  // a faceted diamond
      p.setBrush(QColor(255, 255, 255));
      // The upper piece ends at y 8 and the lower one starts at 12 on the centre line, so a
      // 4-pixel strip of the coin's face separates them.
      p.drawPolygon(QPolygonF({QPointF(0, -22), QPointF(13, 1), QPointF(0, 8), QPointF(-13, 1)}));
      p.setBrush(QColor(225, 230, 255));
      p.drawPolygon(QPolygonF({QPointF(0, 12), QPointF(13, 5), QPointF(0, 23), QPointF(-13, 5)}));
      p.setBrush(QColor(200, 208, 250));
      // Repainting the right half of the upper piece in a darker tint makes the fold down its
      // middle.
      p.drawPolygon(QPolygonF({QPointF(0, -22), QPointF(13, 1), QPointF(0, 8)}));
      break;
    }
    case 2:  // L with a bar
      p.drawPath(TextPath(QStringLiteral("Ł"), Font(40, true), 1, 15));
      break;
    case 3:  // D with a bar
      p.drawPath(TextPath(QStringLiteral("Ð"), Font(38, true), 1, 14));
      break;
    default: {  // M over a grey band
      p.setBrush(look.rim);
      QPainterPath band;
      band.addEllipse(QPointF(0, 0), 28.5, 28.5);
      QPainterPath lower;
      lower.addRect(QRectF(-30, 10, 60, 30));
      // The rectangle runs past the face on three sides; intersecting it with the circle leaves a
      // band with a straight top at y 10 and a round bottom.
      p.drawPath(band.intersected(lower));
      p.setBrush(Qt::white);
      p.drawPath(TextPath(QStringLiteral("M"), Font(32, true), 0, 10));
      break;
    }
  }
  p.restore();
}

}  // namespace

QImage Coin(int currency) {
  // The Monero icon is not drawn transparent; black matches the panel behind it.
  QImage image = currency == 4 ? Filled(64, 64, Qt::black)
                               : Filled(64, 64, Qt::transparent, QImage::Format_ARGB32);
  QPainter p(&image);
  DrawCoin(p, QPointF(32, 32), currency);
  return image;
}

// The 4-pixel pen is centred on a rectangle from 2 to 75, so the frame fills the outer 4 pixels
// without being cut. The coin spans 7 to 70, which leaves 3 black pixels between it and the frame.
QImage FramedCoin(int currency) {
  QImage image = Filled(77, 77, Qt::black);
  QPainter p(&image);
  Smooth(p);
  p.setPen(QPen(QColor(0, 220, 60), 4));
  p.setBrush(Qt::NoBrush);
  p.drawRoundedRect(QRectF(2, 2, 73, 73), 8, 8);
  DrawCoin(p, QPointF(38.5, 38.5), currency);
  return image;
}

QImage Presets() {
  QImage image = Filled(300, 226, QColor(40, 40, 40));
  QPainter p(&image);
  // Integer division makes both 75. Four columns fill the 300 pixels, and three rows leave one
  // line of background at the bottom.
  const int width = 300 / 4, height = 226 / 3;  // the frames sit on whole pixels
  for (int i = 0; i < 12; ++i) {
    const int col = i % 4;
    const int row = i / 4;
    // Insetting by one pixel on each side leaves 2-pixel lines between frames. Frame 6 is column
    // 2, row 1, so it starts at (151, 76) and is 73 pixels square.
    const QRectF cell(col * width + 1, row * height + 1, width - 2, height - 2);
    DrawSpiralFrame(p, cell, i);
  }
  return image;
}

QImage Doge() {
  QImage image = Filled(149, 127, Qt::black);
  QPainter p(&image);
  Smooth(p);
  const QColor fur(222, 160, 72);
  const QColor cream(248, 230, 196);
  const QColor ink(40, 25, 15);
  p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  // Ears.
  p.setBrush(fur);
  // The face is mirrored about x 74.5, so paired points add up to 149, as 22 and 127 do here. The
  // ears come before the head, which hides their bases.
  p.drawPolygon(QPolygonF({QPointF(22, 50), QPointF(30, 4), QPointF(62, 30)}));
  p.drawPolygon(QPolygonF({QPointF(127, 50), QPointF(119, 4), QPointF(87, 30)}));
  p.setBrush(QColor(245, 170, 150));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygonF({QPointF(29, 42), QPointF(33, 14), QPointF(53, 31)}));
  p.drawPolygon(QPolygonF({QPointF(120, 42), QPointF(116, 14), QPointF(96, 31)}));
  // Head, then the cream muzzle and cheeks.
  p.setPen(QPen(ink, 2.5));
  p.setBrush(fur);
  p.drawEllipse(QRectF(14, 22, 121, 104));
  p.setPen(Qt::NoPen);
  p.setBrush(cream);
  p.drawEllipse(QRectF(38, 68, 73, 56));
  p.drawEllipse(QRectF(22, 76, 30, 26));
  p.drawEllipse(QRectF(97, 76, 30, 26));
  // Eyebrow dots, eyes with a glint, nose and smile.
  p.setBrush(cream);
  p.drawEllipse(QPointF(52, 46), 6, 4);
  p.drawEllipse(QPointF(97, 46), 6, 4);
  p.setBrush(ink);
  p.drawEllipse(QPointF(54, 60), 6.5, 7.5);
  p.drawEllipse(QPointF(95, 60), 6.5, 7.5);
  p.setBrush(Qt::white);
  // Both glints sit 2 pixels right of their eye's centre instead of being mirrored, as if lit from
  // one side.
  p.drawEllipse(QPointF(56, 57), 2, 2);
  p.drawEllipse(QPointF(97, 57), 2, 2);
  p.setBrush(ink);
  p.drawEllipse(QPointF(74.5, 82), 10, 7);
  p.setPen(QPen(ink, 2.5, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawLine(QPointF(74.5, 88), QPointF(74.5, 97));
  // The left half of the smile runs from 180 to 320 degrees through the bottom, and the right half
  // mirrors it from 220 to 360. They meet under the nose line.
  p.drawArc(QRectF(60, 88, 15, 13), 180 * 16, 140 * 16);
  p.drawArc(QRectF(74, 88, 15, 13), -140 * 16, 140 * 16);
  // Tongue.
  p.setPen(QPen(ink, 1.5));
  p.setBrush(QColor(235, 90, 100));
  // The chord closes the lower half of the ellipse with a flat edge at y 103.
  p.drawChord(QRectF(68, 96, 13, 14), 180 * 16, 180 * 16);
  return image;
}

QImage Tutorials() {
  const QColor background(15, 15, 15);
  QImage image = Filled(298, 489, background);
  QPainter p(&image);
  // The three previews line up with the screen's three rows (153 high, 15 apart).
  for (int i = 0; i < 3; ++i) {
    // A step of 168 is the 153-pixel frame plus the 15-pixel gap, so the third frame starts at 336
    // and ends at 489, the image's height.
    const QRectF frame(0, i * 168, 298, 153);
    DrawSpiralFrame(p, frame, i == 0 ? 0 : i == 1 ? 4 : 11);
    Smooth(p);
    // A darkened band keeps the play mark and number readable.
    p.fillRect(QRectF(frame.left(), frame.bottom() - 30, frame.width(), 30), QColor(0, 0, 0, 150));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 140));
    p.drawEllipse(frame.center(), 26, 26);
    p.setBrush(QColor(255, 255, 255, 230));
    const QPointF c = frame.center();
    // The triangle reaches 9 pixels left and 15 right of the middle, which puts its centre of mass
    // within a pixel of the circle's centre.
    p.drawPolygon(QPolygonF({c + QPointF(-9, -14), c + QPointF(15, 0), c + QPointF(-9, 14)}));
    // Number badge in the top-left corner.
    p.setBrush(QColor(220, 20, 20));
    p.setPen(QPen(Qt::white, 2));
    p.drawEllipse(QPointF(frame.left() + 24, frame.top() + 24), 18, 18);
    DrawText(p, QString::number(i + 1), Font(24, true), frame.left() + 24, frame.top() + 33,
             Qt::white);
    DrawText(p, QStringLiteral("Vizmora tutorial %1").arg(i + 1), Font(15, true), 149,
             frame.bottom() - 10, Qt::white);
    p.setPen(QPen(QColor(90, 90, 90), 1));
    p.setBrush(Qt::NoBrush);
    // Moving the edges in by half a pixel puts the 1-pixel line on whole pixels inside the frame.
    // It is drawn last so the dark band does not cover it.
    p.drawRect(frame.adjusted(0.5, 0.5, -0.5, -0.5));
  }
  return image;
}

QImage VideoMark() {
  QImage image(45, 32, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(230, 20, 20));
  p.drawRoundedRect(QRectF(1, 2, 43, 28), 9, 9);
  p.setBrush(Qt::white);
  // The corners average to x 22, close to the badge's middle at 22.5, so the mark looks centred
  // although its box lies further right.
  p.drawPolygon(QPolygonF({QPointF(18, 9), QPointF(30, 16), QPointF(18, 23)}));
  return image;
}

}  // namespace vz::pictures
