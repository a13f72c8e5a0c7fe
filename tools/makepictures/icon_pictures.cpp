// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <iterator>

#include "tools/makepictures/drawing.h"
#include "tools/makepictures/pictures.h"

namespace vz::pictures {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Bar lengths of the ring, a spectrum frozen in one moment: loud lows, a dip, a few peaks.
constexpr double kBars[] = {0.95, 0.80, 0.88, 0.62, 0.70, 0.48, 0.58, 0.40, 0.66, 0.52, 0.36, 0.45,
                            0.30, 0.55, 0.38, 0.28, 0.42, 0.33, 0.50, 0.26, 0.35, 0.60, 0.44, 0.72};

}  // namespace

// Drawn at every size from the same 256-unit design rather than scaled from one bitmap, so
// the small sizes stay sharp.
QImage AppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  p.scale(size / 256.0, size / 256.0);

  QLinearGradient night(0, 8, 0, 248);
  night.setColorAt(0, QColor(42, 24, 96));
  night.setColorAt(1, QColor(10, 8, 36));
  p.setPen(Qt::NoPen);
  p.setBrush(night);
  p.drawRoundedRect(QRectF(8, 8, 240, 240), 44, 44);

  // The visualizer: bars around a circle, coloured by their angle.
  const QPointF centre(128, 128);
  const int count = static_cast<int>(std::size(kBars));
  for (int i = 0; i < count; ++i) {
    const double angle = -kPi / 2 + 2 * kPi * i / count;
    const double inner = 58, outer = inner + 8 + 44 * kBars[i];
    const QPointF dir(std::cos(angle), std::sin(angle));
    p.setPen(QPen(QColor::fromHsvF(static_cast<float>(i) / count, 0.75f, 1.0f), 11, Qt::SolidLine,
                  Qt::RoundCap));
    p.drawLine(centre + dir * inner, centre + dir * outer);
  }

  // The panel: a ringed disc holding three sliders.
  QRadialGradient glow(QPointF(112, 108), 60);
  glow.setColorAt(0, QColor(255, 255, 255));
  glow.setColorAt(1, QColor(200, 205, 235));
  p.setPen(QPen(QColor(250, 70, 110), 7));
  p.setBrush(glow);
  p.drawEllipse(centre, 46, 46);
  const QColor ink(24, 18, 70);
  const double knobs[] = {146, 112, 132};
  for (int row = 0; row < 3; ++row) {
    const double y = 106 + 22 * row;
    p.setPen(QPen(ink, 6, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(100, y), QPointF(156, y));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor::fromHsvF(0.08f + 0.3f * static_cast<float>(row), 0.85f, 0.95f));
    p.drawEllipse(QPointF(knobs[row], y), 8.5, 8.5);
  }
  return image;
}

}  // namespace vz::pictures
