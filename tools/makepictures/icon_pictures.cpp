// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QByteArray>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRegularExpression>
#include <QString>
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
constexpr int kBarCount = static_cast<int>(std::size(kBars));

// The design, in units of a 256-unit square, shared by the bitmaps and the scalable icon
// so that they cannot drift apart.
constexpr double kDesign = 256;
const QRectF kBackground(8, 8, 240, 240);
constexpr double kCornerRadius = 44;
const QColor kNightTop(42, 24, 96);
const QColor kNightBottom(10, 8, 36);
const QPointF kCentre(128, 128);
constexpr double kBarInner = 58, kBarWidth = 11;
const QPointF kGlowCentre(112, 108);
constexpr double kGlowRadius = 60;
const QColor kGlowInner(255, 255, 255);
const QColor kGlowOuter(200, 205, 235);
const QColor kRing(250, 70, 110);
constexpr double kRingWidth = 7, kDiscRadius = 46;
const QColor kInk(24, 18, 70);
constexpr double kSliderLeft = 100, kSliderRight = 156, kSliderWidth = 6, kKnobRadius = 8.5;
constexpr double kKnobs[] = {146, 112, 132};

struct Bar {
  QPointF from, to;
  QColor colour;
};

// The visualizer: bars around a circle, coloured by their angle.
Bar RingBar(int i) {
  const double angle = -kPi / 2 + 2 * kPi * i / kBarCount;
  const double outer = kBarInner + 8 + 44 * kBars[i];
  const QPointF dir(std::cos(angle), std::sin(angle));
  return {kCentre + dir * kBarInner, kCentre + dir * outer,
          QColor::fromHsvF(static_cast<float>(i) / kBarCount, 0.75f, 1.0f)};
}

double SliderY(int row) {
  return 106 + 22 * row;
}

QColor KnobColour(int row) {
  return QColor::fromHsvF(0.08f + 0.3f * static_cast<float>(row), 0.85f, 0.95f);
}

// Numbers as the scalable icon writes them: short, and the same on every machine.
QString Number(double value) {
  return QString::number(value, 'f', 3).remove(QRegularExpression("\\.?0+$"));
}

}  // namespace

// Drawn at every size from the same 256-unit design rather than scaled from one bitmap, so
// the small sizes stay sharp.
QImage AppIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Smooth(p);
  p.scale(size / kDesign, size / kDesign);

  QLinearGradient night(0, kBackground.top(), 0, kBackground.bottom());
  night.setColorAt(0, kNightTop);
  night.setColorAt(1, kNightBottom);
  p.setPen(Qt::NoPen);
  p.setBrush(night);
  p.drawRoundedRect(kBackground, kCornerRadius, kCornerRadius);

  for (int i = 0; i < kBarCount; ++i) {
    const Bar bar = RingBar(i);
    p.setPen(QPen(bar.colour, kBarWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(bar.from, bar.to);
  }

  // The panel: a ringed disc holding three sliders.
  QRadialGradient glow(kGlowCentre, kGlowRadius);
  glow.setColorAt(0, kGlowInner);
  glow.setColorAt(1, kGlowOuter);
  p.setPen(QPen(kRing, kRingWidth));
  p.setBrush(glow);
  p.drawEllipse(kCentre, kDiscRadius, kDiscRadius);
  for (int row = 0; row < 3; ++row) {
    const double y = SliderY(row);
    p.setPen(QPen(kInk, kSliderWidth, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(kSliderLeft, y), QPointF(kSliderRight, y));
    p.setPen(Qt::NoPen);
    p.setBrush(KnobColour(row));
    p.drawEllipse(QPointF(kKnobs[row], y), kKnobRadius, kKnobRadius);
  }
  return image;
}

// The same design as SVG, for desktops that scale icons (the "scalable" size of the icon
// theme). Written by hand rather than through a painter so that the file holds only the
// shapes, byte-identical on every run.
QByteArray AppIconSvg() {
  QString svg;
  const auto line = [&svg](const QPointF& from, const QPointF& to, const QColor& colour) {
    svg +=
        QStringLiteral("  <line x1=\"%1\" y1=\"%2\" x2=\"%3\" y2=\"%4\" stroke=\"%5\"/>\n")
            .arg(Number(from.x()), Number(from.y()), Number(to.x()), Number(to.y()), colour.name());
  };
  const auto circle = [&svg](const QPointF& centre, double radius, const QString& attributes) {
    svg += QStringLiteral("  <circle cx=\"%1\" cy=\"%2\" r=\"%3\" %4/>\n")
               .arg(Number(centre.x()), Number(centre.y()), Number(radius), attributes);
  };
  svg += QStringLiteral(
             "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%1\" height=\"%1\" "
             "viewBox=\"0 0 %1 %1\">\n"
             "  <defs>\n"
             "    <linearGradient id=\"night\" gradientUnits=\"userSpaceOnUse\" x1=\"0\" "
             "y1=\"%2\" x2=\"0\" y2=\"%3\">\n"
             "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
             "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
             "    </linearGradient>\n")
             .arg(Number(kDesign), Number(kBackground.top()), Number(kBackground.bottom()),
                  kNightTop.name(), kNightBottom.name());
  svg += QStringLiteral(
             "    <radialGradient id=\"glow\" gradientUnits=\"userSpaceOnUse\" cx=\"%1\" "
             "cy=\"%2\" r=\"%3\">\n"
             "      <stop offset=\"0\" stop-color=\"%4\"/>\n"
             "      <stop offset=\"1\" stop-color=\"%5\"/>\n"
             "    </radialGradient>\n"
             "  </defs>\n")
             .arg(Number(kGlowCentre.x()), Number(kGlowCentre.y()), Number(kGlowRadius),
                  kGlowInner.name(), kGlowOuter.name());
  svg += QStringLiteral(
             "  <rect x=\"%1\" y=\"%2\" width=\"%3\" height=\"%4\" rx=\"%5\" "
             "fill=\"url(#night)\"/>\n")
             .arg(Number(kBackground.x()), Number(kBackground.y()), Number(kBackground.width()),
                  Number(kBackground.height()), Number(kCornerRadius));
  svg +=
      QStringLiteral("  <g stroke-width=\"%1\" stroke-linecap=\"round\">\n").arg(Number(kBarWidth));
  for (int i = 0; i < kBarCount; ++i) {
    const Bar bar = RingBar(i);
    line(bar.from, bar.to, bar.colour);
  }
  svg += QStringLiteral("  </g>\n");
  circle(kCentre, kDiscRadius,
         QStringLiteral("fill=\"url(#glow)\" stroke=\"%1\" stroke-width=\"%2\"")
             .arg(kRing.name(), Number(kRingWidth)));
  svg += QStringLiteral("  <g stroke-width=\"%1\" stroke-linecap=\"round\">\n")
             .arg(Number(kSliderWidth));
  for (int row = 0; row < 3; ++row)
    line(QPointF(kSliderLeft, SliderY(row)), QPointF(kSliderRight, SliderY(row)), kInk);
  svg += QStringLiteral("  </g>\n");
  for (int row = 0; row < 3; ++row)
    circle(QPointF(kKnobs[row], SliderY(row)), kKnobRadius,
           QStringLiteral("fill=\"%1\"").arg(KnobColour(row).name()));
  svg += QStringLiteral("</svg>\n");
  return svg.toUtf8();
}

}  // namespace vz::pictures
