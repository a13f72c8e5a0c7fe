// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Shared drawing helpers of the picture generator.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

namespace vz::pictures {

// Registers the DejaVu faces from /usr/share/fonts/truetype/dejavu so that text does
// not depend on the machine's default fonts. False when a face cannot be loaded.
bool LoadFonts(QString* error);

// DejaVu Sans (or Serif) at a pixel size, unhinted.
QFont Font(int pixel_size, bool bold, bool serif = false, bool italic = false);

// Outline of `text` with its horizontal centre at `centreX` and baseline at `baseline`.
QPainterPath TextPath(const QString& text, const QFont& font, double centre_x, double baseline);

// Draws text centred on `centreX` with an optional outline under the fill.
void DrawText(QPainter& p, const QString& text, const QFont& font, double centre_x, double baseline,
              const QColor& fill, const QColor& outline = Qt::transparent,
              double outline_width = 0);

// A ball lit from the upper left: `base` shaded by the light with a white highlight,
// edges blended into `background` by 4x4 supersampling. Channels are rounded to
// multiples of `step` so that small palettes suffice.
void DrawShadedBall(QImage& image, double cx, double cy, double radius, const QColor& base,
                    const QColor& background = Qt::black, int step = 1);

// A new image of the given size filled with one colour.
QImage Filled(int w, int h, const QColor& colour, QImage::Format format = QImage::Format_RGB32);

// Painter with antialiasing on.
void Smooth(QPainter& p);

// Draws a spiral of coloured points with faded trails, the look of the About screen's
// scenes, into `rect`. `variant` selects the step angle, colours and shape.
void DrawSpiralFrame(QPainter& p, const QRectF& rect, int variant);

}  // namespace vz::pictures
