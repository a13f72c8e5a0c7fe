// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QPainter>
#include <QPolygonF>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "tools/makepictures/drawing.h"
#include "tools/makepictures/pictures.h"

namespace vz::pictures {

// Paints the small sprites, the credits scroller and the closing picture with Qt's painter and
// returns them as images built from scratch. The sprites are bright shapes on an opaque black
// ground, while the scroller is a tall transparent strip whose rows come from the credits table.
// The closing picture is painted smoothly first and then reduced to a fixed set of colours pixel
// by pixel. The functions share no changing state, so they can run in any order, but those that
// draw text need a QGuiApplication for Qt's fonts.
QImage Ball(int w, int h, const QColor& colour) {
  QImage image = Filled(w, h, Qt::black);
  // Channels in steps of 4 keep even the largest ball within an 8-bit palette.
  DrawShadedBall(image, w / 2.0, h / 2.0, std::min(w, h) / 2.0 - 0.3, colour, Qt::black, 4);
  return image;
}

QImage Triangle() {
  QImage image = Filled(11, 11, Qt::black);
  QPainter p(&image);
  Smooth(p);
  // The shade is tied to the image's height, not the shape's: at the base, y 10 of 11, it is about
  // 91% of the way to the dark green.
  QLinearGradient shade(0, 0, 0, 11);
  shade.setColorAt(0, QColor(170, 255, 140));
  shade.setColorAt(1, QColor(0, 150, 20));
  p.setPen(Qt::NoPen);
  p.setBrush(shade);
  // The bottom row stays black: its left pixel is the sprite's colour key.
  p.drawPolygon(QPolygonF({QPointF(5.5, 0.2), QPointF(10.6, 10), QPointF(0.4, 10)}));
  return image;
}

// Three balls of radius 24 stand in a triangle without touching: the lower two span x 1 to 49 and
// 51 to 99, and the top one ends at y 50, where they begin.
QImage Kad3() {
  QImage image = Filled(100, 100, Qt::black);
  DrawShadedBall(image, 50, 26, 24, QColor(235, 235, 240));
  DrawShadedBall(image, 25, 74, 24, QColor(250, 205, 20));
  DrawShadedBall(image, 75, 74, 24, QColor(250, 205, 20));
  return image;
}

namespace {

// One row of the scroller. The kind picks font, colours and offset in Greetz; the text of a kGap
// row is not read, but the row takes the same height as the others.
struct CreditLine {
  enum Kind { kTitle, kSubtitle, kHeading, kText, kGap };
  Kind kind;
  const char* text;
};

// The scroller's lines, top to bottom.
constexpr CreditLine kCredits[] = {
    {CreditLine::kTitle, "VIZMORA 3"},
    {CreditLine::kSubtitle, "the options panel"},
    {CreditLine::kGap, ""},
    {CreditLine::kText, "settings, help, About and Donate,"},
    {CreditLine::kText, "and a music player of its own,"},
    {CreditLine::kText, "made by a small team of developers"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "SETTINGS WINDOW"},
    {CreditLine::kText, "five tabs of options"},
    {CreditLine::kText, "loaded, checked and saved"},
    {CreditLine::kText, "by the settings developers"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "HOVER HELP"},
    {CreditLine::kHeading, "AND TROUBLESHOOTING"},
    {CreditLine::kText, "an answer under every option"},
    {CreditLine::kText, "by the help writers"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "ABOUT SCREEN"},
    {CreditLine::kText, "sixty-three scenes"},
    {CreditLine::kText, "dancing to the song"},
    {CreditLine::kText, "by the effects programmers"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "DONATE AND TUTORIALS"},
    {CreditLine::kText, "stars, coins and videos"},
    {CreditLine::kText, "by the screens developers"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "XM MODULE PLAYER"},
    {CreditLine::kText, "loader, sequencer, envelopes"},
    {CreditLine::kText, "and a clean 48 kHz mixer"},
    {CreditLine::kText, "by the audio engine developer"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "MUSIC"},
    {CreditLine::kText, "two songs composed in code,"},
    {CreditLine::kText, "every instrument synthesized"},
    {CreditLine::kText, "by the resources developer"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "PICTURES"},
    {CreditLine::kText, "balls, logos and this scroller"},
    {CreditLine::kText, "drawn by our picture generator"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "TESTING"},
    {CreditLine::kText, "thousands of checks"},
    {CreditLine::kText, "by the whole team"},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "LEAD"},
    {CreditLine::kText, "plans, reviews and patience"},
    {CreditLine::kText, "by the lead developer"},
    {CreditLine::kGap, ""},
    {CreditLine::kGap, ""},
    {CreditLine::kHeading, "THANKS"},
    {CreditLine::kText, "to every Vizmora user"},
    {CreditLine::kText, "to everyone who made a preset"},
    {CreditLine::kText, "to everyone who sent a bug report"},
    {CreditLine::kText, "to everyone who supports the project"},
    {CreditLine::kText, "and to you, for reading this far"},
    {CreditLine::kGap, ""},
    {CreditLine::kGap, ""},
    {CreditLine::kTitle, "THANK YOU!"},
    {CreditLine::kSubtitle, "enjoy the music"},
};

}  // namespace

QImage Greetz() {
  QImage image(600, 4200, QImage::Format_ARGB32);
  // A new QImage holds undefined pixels, so it must be cleared before smooth text is blended onto
  // it.
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  using L = CreditLine;
  // A reference keeps the array type. A plain auto would decay to a pointer, and std::size could
  // no longer count the rows.
  const auto& lines = kCredits;
  const QFont title = Font(64, true);
  const QFont subtitle = Font(28, false, false, true);
  const QFont heading = Font(34, true);
  const QFont text = Font(26, false);
  // Spread the lines over the whole height so the scroll never shows long gaps.
  const double top = 160;
  // Rows have one step fewer than their number, so the first lands at 160 and the last at 4040.
  // With 59 rows the step is 3880 / 58, about 66.9 pixels. Adding rows packs them closer, and the
  // table needs at least two for the division to work.
  const double spacing = (4200 - 2 * top) / (std::size(lines) - 1);
  for (size_t i = 0; i < std::size(lines); ++i) {
    // The kinds below add roughly a third of their font size to y, 22 for 64 and 9 for 26, so
    // large and small lines sit alike on their rows.
    const double y = top + i * spacing;
    switch (lines[i].kind) {
      case L::kTitle:
        DrawText(p, lines[i].text, title, 300, y + 22, QColor(255, 214, 40), QColor(0, 0, 0, 220),
                 7);
        break;
      case L::kSubtitle:
        DrawText(p, lines[i].text, subtitle, 300, y + 10, QColor(255, 255, 255),
                 QColor(0, 0, 0, 200), 5);
        break;
      case L::kHeading:
        DrawText(p, lines[i].text, heading, 300, y + 12, QColor(90, 210, 255),
                 QColor(0, 0, 40, 220), 6);
        break;
      case L::kText:
        DrawText(p, lines[i].text, text, 300, y + 9, QColor(255, 255, 255), QColor(0, 0, 0, 200),
                 5);
        break;
      // Nothing is drawn, yet the row still counts in i: one gap sets its neighbours about 134
      // pixels apart, two in a row about 201.
      case L::kGap:
        break;
    }
  }
  return image;
}

QImage TheEnd() {
  // This red is also the first palette entry below, so the flat background maps to itself at
  // distance 0.
  const QColor red(231, 33, 0);
  // Draw smoothly at full colour, then map every pixel to the nearest of 16 colours.
  QImage image = Filled(500, 235, red);
  {
    // The inner block ends the painter before the pixels are read and rewritten through scanLine.
    QPainter p(&image);
    Smooth(p);
    const QFont logo = Font(76, true, false, true);
    const QPainterPath word = TextPath(QStringLiteral("Vizmora"), logo, 200, 112);
    const QPainterPath three = TextPath(QStringLiteral("3"), Font(124, true), 428, 126);
    // Shadow, then the white letters with a yellow rim on the three.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(110, 8, 0));
    // The shadows are the same paths moved 5 pixels right and down. They go first so that the
    // letters cover them.
    p.drawPath(word.translated(5, 5));
    p.drawPath(three.translated(5, 5));
    p.setBrush(Qt::white);
    p.drawPath(word);
    // Pen and brush share one colour, so the 4-pixel pen thickens the digit by 2 pixels on each
    // side.
    p.setPen(QPen(QColor(255, 220, 60), 4));
    p.setBrush(QColor(255, 220, 60));
    p.drawPath(three);
    // A thin rule between logo and thanks.
    p.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(60, 158), QPointF(440, 158));
    DrawText(p, QStringLiteral("Thank you for watching!"), Font(30, true), 250, 202, Qt::white);
  }
  // The flat colours painted above, red, shadow, white and yellow, are exact entries and survive
  // unchanged; the others catch the blends along smooth edges.
  const QColor palette[16] = {
      red,
      QColor(110, 8, 0),
      QColor(145, 16, 0),
      QColor(180, 24, 0),
      QColor(205, 29, 0),
      QColor(237, 75, 44),
      QColor(241, 120, 92),
      QColor(245, 165, 146),
      QColor(250, 210, 200),
      Qt::white,
      QColor(236, 80, 12),
      QColor(242, 130, 24),
      QColor(248, 175, 40),
      QColor(255, 220, 60),
      QColor(160, 60, 30),
      QColor(210, 150, 100),
  };
  for (int y = 0; y < image.height(); ++y) {
    // Reading a row as QRgb needs four bytes per pixel, so the image must keep a 32-bit format.
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x) {
      int best = 0;
      // The largest possible distance is 9 * 255 * 255 = 585225, far below this start value, so
      // the first entry is always accepted.
      int best_distance = 1 << 30;
      for (int i = 0; i < 16; ++i) {
        const int dr = qRed(line[x]) - palette[i].red();
        const int dg = qGreen(line[x]) - palette[i].green();
        const int db = qBlue(line[x]) - palette[i].blue();
        // Green differences weigh most and blue least. An edge pixel halfway between red and
        // white, (243, 144, 128), is 2424 from (245, 165, 146) but 4908 from (241, 120, 92), so it
        // takes the former.
        const int d = dr * dr * 3 + dg * dg * 4 + db * db * 2;
        // The strict comparison lets the earlier entry win a tie, so reordering the palette can
        // change the picture.
        if (d < best_distance) {
          best_distance = d;
          best = i;
        }
      }
      line[x] = palette[best].rgb();
    }
  }
  return image;
}

}  // namespace vz::pictures
