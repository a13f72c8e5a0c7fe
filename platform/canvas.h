// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A drawing surface over a QImage in Format_RGB32 with the state and operations of a
// classic GDI-style canvas: a pen (colour, width, position) and a brush (colour, style)
// that stay as they were set until changed, and aliased drawing throughout.
//
// Colour values are 32-bit integers with red in bits 0-7, green in 8-15 and blue in
// 16-23; bits above 23 are ignored.
//
// Coordinates may lie anywhere in the 32-bit range: shapes far off the image are
// clipped before they reach the painter.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <cstdint>
#include <optional>
#include <span>

namespace vz::platform {

enum class BrushStyle { kSolid, kClear };

class Canvas {
 public:
  // The image must outlive the canvas and be in Format_RGB32.
  explicit Canvas(QImage* image);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The image, with every drawing so far applied; safe to read or change pixels directly.
  QImage& image();

  void SetPenColor(uint32_t color);
  uint32_t penColor() const { return pen_color_; }
  void SetPenWidth(int width);
  void SetBrushColor(uint32_t color);
  void SetBrushStyle(BrushStyle style);

  void MoveTo(int x, int y) { pen_pos_ = QPoint(x, y); }
  QPoint penPos() const { return pen_pos_; }
  // A line from the pen position to (x, y), which becomes the pen position.
  void LineTo(int x, int y);

  // Filled with the brush and outlined with the pen. The corners may come in any order;
  // as on the classic canvas, the right and bottom edges are left out.
  void Ellipse(int x1, int y1, int x2, int y2);
  void Rectangle(int x1, int y1, int x2, int y2);
  // The whole outline of the ellipse bounded by the two corners, pen only.
  void Ring(int x1, int y1, int x2, int y2);
  // Filled by the nonzero winding rule and outlined with the pen.
  void Polygon(std::span<const QPoint> points);

  // Draws the picture at its natural size with its top-left corner at (x, y), leaving
  // out every pixel of the colour of its bottom-left pixel.
  void DrawTransparent(const QImage& picture, int x, int y);
  // Scales the picture over the rectangle, nearest pixel.
  void StretchDraw(const QRect& target, const QImage& picture);
  // Draws the picture at its natural size, blended through its alpha channel.
  void DrawBlended(const QImage& picture, int x, int y);

 private:
  QPainter& painter();
  void End();
  void ApplyPen();
  void ApplyBrush();
  // True when a shape with these bounds (before the pen is added) may touch the image.
  bool MayTouch(int64_t left, int64_t top, int64_t right, int64_t bottom) const;

  // Wide pens are rasterised here, row by row straight into the image: Qt's stroker
  // takes ten times as long for the hundreds of wide shapes a frame may hold.
  // FillRow writes through these, taken once per shape by TakeRows.
  void TakeRows();
  void FillRow(int y, double from, double to, QRgb color);
  // A segment of the current pen width with round ends.
  void WideSegment(double ax, double ay, double bx, double by);
  // The ellipse through the centres of the pixels at the box's edges, outlined with the
  // current pen width; filled with the brush when fill is set and the brush is solid.
  void WideEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, bool fill);

  QImage* image_;
  uchar* rows_ = nullptr;
  qsizetype stride_ = 0;
  std::optional<QPainter> painter_;
  bool pen_dirty_ = true;
  bool brush_dirty_ = true;
  uint32_t pen_color_ = 0;
  int pen_width_ = 1;
  QPoint pen_pos_;
  uint32_t brush_color_ = 0xFFFFFF;
  BrushStyle brush_style_ = BrushStyle::kSolid;
};

// The QColor of a colour value.
QColor ColorOf(uint32_t color);

// A copy of the picture (premultiplied ARGB) in which the pixels of the colour of its
// bottom-left pixel are fully transparent and all others opaque: how a picture marked
// transparent shows when drawn.
QImage WithoutKeyColor(const QImage& picture);

}  // namespace vz::platform
