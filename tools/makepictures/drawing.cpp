// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/makepictures/drawing.h"

#include <QFontDatabase>
#include <QStringList>
#include <algorithm>
#include <cmath>

namespace vz::pictures {

// Drawing primitives built on Qt: font registration and font objects, text as outlines, a
// per-pixel lit ball, solid images and a spiral scene. LoadFonts has to run before any text is
// laid out, or Qt may substitute another family for the ones Font names. DrawText takes its
// geometry from TextPath and, like the spiral, paints through the caller's QPainter, while
// DrawShadedBall writes straight into a QImage. DrawSpiralFrame restores the painter's state
// afterwards; DrawText and Smooth leave it changed.
bool LoadFonts(QString* error) {
  const QString dir = QStringLiteral("/usr/share/fonts/truetype/dejavu/");
  const QStringList files = {"DejaVuSans.ttf",
                             "DejaVuSans-Bold.ttf",
                             "DejaVuSans-Oblique.ttf",
                             "DejaVuSans-BoldOblique.ttf",
                             "DejaVuSerif.ttf",
                             "DejaVuSerif-Bold.ttf",
                             "DejaVuSerif-BoldItalic.ttf"};
  for (const QString& file : files) {
    // addApplicationFont returns -1 on failure. The first face that fails ends the loop, and those
    // before it stay registered.
    if (QFontDatabase::addApplicationFont(dir + file) < 0) {
      *error = QStringLiteral("cannot load font %1%2").arg(dir, file);
      return false;
    }
  }
  return true;
}

QFont Font(int pixel_size, bool bold, bool serif, bool italic) {
  QFont font(serif ? QStringLiteral("DejaVu Serif") : QStringLiteral("DejaVu Sans"));
  font.setPixelSize(pixel_size);
  font.setBold(bold);
  font.setItalic(italic);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

QPainterPath TextPath(const QString& text, const QFont& font, double centre_x, double baseline) {
  QPainterPath path;
  path.addText(0, 0, font, text);
  // Centring uses the box of the drawn shapes, not the advance width. A box from 2 to 40 has its
  // middle at 21, so a centre_x of 100 shifts the path by 79.
  const QRectF box = path.boundingRect();
  path.translate(centre_x - (box.left() + box.right()) / 2, baseline);
  return path;
}

void DrawText(QPainter& p, const QString& text, const QFont& font, double centre_x, double baseline,
              const QColor& fill, const QColor& outline, double outline_width) {
  const QPainterPath path = TextPath(text, font, centre_x, baseline);
  // The pen straddles the path, and the fill painted afterwards covers its inner half: with an
  // opaque fill, an outline_width of 6 shows 3 units outside the letters.
  if (outline_width > 0) {
    p.setPen(QPen(outline, outline_width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPath(path);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(fill);
  p.drawPath(path);
}

// Each pixel averages the lit colour of those of its 16 sample points that hit the sphere, then
// mixes in the background by coverage. Pixels with no hit are left alone, so `background` should
// match what the image already holds around the ball. The radius must be above zero, since the
// samples are divided by it.
void DrawShadedBall(QImage& image, double cx, double cy, double radius, const QColor& base,
                    const QColor& background, int step) {
  // Light from the upper left and slightly in front.
  const double lx = -0.45, ly = -0.55, lz = 0.70;
  const double ll = std::sqrt(lx * lx + ly * ly + lz * lz);
  // The bounding box is clipped to the image, so a ball may hang over an edge; one wholly outside
  // gives an empty range and draws nothing.
  const int x0 = std::max(0, static_cast<int>(std::floor(cx - radius)));
  const int x1 = std::min(image.width() - 1, static_cast<int>(std::ceil(cx + radius)));
  const int y0 = std::max(0, static_cast<int>(std::floor(cy - radius)));
  const int y1 = std::min(image.height() - 1, static_cast<int>(std::ceil(cy + radius)));
  const auto quantize = [step](double v) {
    int q = static_cast<int>(std::lround(std::clamp(v, 0.0, 255.0)));
    // Rounds to the nearest multiple. With step 16, 100 becomes 108 / 16 * 16 = 96, while 250
    // would reach 256 and is capped at 255, the one value that can be off the grid.
    if (step > 1) q = std::min(255, (q + step / 2) / step * step);
    return q;
  };
  for (int y = y0; y <= y1; ++y) {
    for (int x = x0; x <= x1; ++x) {
      double r = 0, g = 0, b = 0;
      int inside = 0;
      for (int sy = 0; sy < 4; ++sy) {
        for (int sx = 0; sx < 4; ++sx) {
          // Samples lie at 1/8, 3/8, 5/8 and 7/8 of the pixel, in units where the sphere has
          // radius 1, so (nx, ny, nz) is already a unit normal.
          const double nx = (x + (sx + 0.5) / 4 - cx) / radius;
          const double ny = (y + (sy + 0.5) / 4 - cy) / radius;
          const double d2 = nx * nx + ny * ny;
          if (d2 > 1) continue;
          ++inside;
          const double nz = std::sqrt(1 - d2);
          // The light vector is not of unit length, hence the division by ll. Negative values face
          // away from the light and count as 0.
          const double diffuse = std::max(0.0, (nx * lx + ny * ly + nz * lz) / ll);
          // Highlight: reflection of the light towards the viewer (0, 0, 1).
          const double rz = 2 * diffuse * nz - lz / ll;
          const double specular = std::pow(std::max(0.0, rz), 18) * 0.85;
          const double shade = 0.12 + 0.88 * diffuse;
          // The highlight pulls the shaded channel towards white: at its peak of 0.85, a shaded 40
          // rises to 40 + 215 * 0.85, about 223.
          r += base.red() * shade + (255 - base.red() * shade) * specular;
          g += base.green() * shade + (255 - base.green() * shade) * specular;
          b += base.blue() * shade + (255 - base.blue() * shade) * specular;
        }
      }
      if (inside == 0) continue;
      const double cover = inside / 16.0;
      // With 4 of 16 samples hit, averaging 200 over a black background, the channel is 200 * 0.25
      // = 50. Quantizing comes after blending so that edge colours land on the step grid too.
      const QColor c(quantize(r / inside * cover + background.red() * (1 - cover)),
                     quantize(g / inside * cover + background.green() * (1 - cover)),
                     quantize(b / inside * cover + background.blue() * (1 - cover)));
      image.setPixel(x, y, c.rgb());
    }
  }
}

QImage Filled(int w, int h, const QColor& colour, QImage::Format format) {
  QImage image(w, h, format);
  image.fill(colour);
  return image;
}

void Smooth(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

void DrawSpiralFrame(QPainter& p, const QRectF& rect, int variant) {
  // Angles between successive i, in radians; only the remainder after full turns shows. 89 is 14
  // turns plus about 1.035, or 59 degrees, and as i advances by 2 the drawn points lie about 119
  // degrees apart.
  static const int kSteps[] = {89, 1065, 1664, 184, 266, 709, 122, 466, 133, 155, 288, 67};
  static const QColor kColours[][2] = {
      {{255, 90, 20}, {255, 230, 60}},  {{30, 80, 255}, {120, 220, 255}},
      {{200, 0, 200}, {255, 160, 255}}, {{20, 200, 60}, {220, 255, 80}},
      {{255, 40, 40}, {255, 200, 120}}, {{0, 160, 200}, {200, 255, 255}},
      {{255, 255, 0}, {255, 120, 0}},   {{120, 40, 255}, {255, 80, 160}},
      {{0, 255, 160}, {0, 120, 255}},   {{255, 128, 37}, {255, 255, 255}},
      {{90, 255, 90}, {20, 90, 255}},   {{255, 0, 100}, {255, 220, 0}}};
  // Picks the row in both tables, so 13 draws the same as 1. The variant must not be negative,
  // because % keeps the sign.
  const int v = variant % 12;
  p.save();
  p.setClipRect(rect);
  p.fillRect(rect, Qt::black);
  Smooth(p);
  const QPointF centre = rect.center();
  // Point 300 lands at half the shorter side. Variants that stretch the radius by 1.3 run past
  // that and rely on the clip.
  const double scale = std::min(rect.width(), rect.height()) / 2.0 / 300.0;
  // Three passes at earlier times, dimmer, give the trails of a partly faded frame.
  for (int pass = 3; pass >= 0; --pass) {
    // Pass 3 lies 2.7 radians back and is painted first, so the current, brightest pass ends up on
    // top.
    const double t = 40.0 * v + 7.0 - pass * 0.9;
    const double fade = std::pow(0.45, pass);
    for (int i = 1; i <= 300; i += 2) {
      const double theta = t + static_cast<double>(kSteps[v]) * i;
      const double radius = i * scale * (v % 3 == 2 ? 1.3 : 1.0);
      const QPointF pt(centre.x() + radius * std::cos(theta),
                       centre.y() + radius * std::sin(theta) * (v % 4 == 1 ? 0.7 : 1.0));
      const double mix = i / 300.0;
      const QColor& a = kColours[v][0];
      const QColor& b = kColours[v][1];
      const QColor c(static_cast<int>((a.red() * (1 - mix) + b.red() * mix) * fade),
                     static_cast<int>((a.green() * (1 - mix) + b.green() * mix) * fade),
                     static_cast<int>((a.blue() * (1 - mix) + b.blue() * mix) * fade));
      const double size = (2.0 + 4.0 * mix) * scale * 3;
      if (v % 3 == 0) {
        p.setPen(QPen(c, std::max(1.0, size / 3)));
        p.drawLine(centre, pt);
      } else if (v % 3 == 1) {
        p.setPen(QPen(c, 1.2));
        p.setBrush(Qt::NoBrush);
        p.drawEllipse(pt, size, size);
      } else {
        p.setPen(Qt::NoPen);
        p.setBrush(c);
        p.drawRect(QRectF(pt.x() - size / 2, pt.y() - size / 2, size, size));
      }
    }
  }
  p.restore();
}

}  // namespace vz::pictures
