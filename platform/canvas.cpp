// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/canvas.h"

#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace vz::platform {
namespace {

// Shapes are clipped to the image grown by this much (plus the pen width), so that the
// cut edges and round ends of a clipped shape never show.
constexpr double kClipMargin = 64;

struct ClipBox {
  double left, top, right, bottom;
};

// Liang-Barsky: cuts the segment to the box; false when nothing of it lies inside.
bool ClipSegment(const ClipBox& box, double& x1, double& y1, double& x2, double& y2) {
  const double dx = x2 - x1, dy = y2 - y1;
  double enter = 0, leave = 1;
  // For side k, the point at fraction t of the segment is inside when p[k] * t <= q[k]. A negative
  // p means the segment enters across that side, a positive one that it leaves. From x1 = -10 to
  // x2 = 10 with left = 0, p is -20 and q is -10, so it enters at t = 0.5, where x is 0.
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {x1 - box.left, box.right - x1, y1 - box.top, box.bottom - y1};
  for (int k = 0; k < 4; ++k) {
    if (p[k] == 0) {
      if (q[k] < 0) return false;
      continue;
    }
    const double r = q[k] / p[k];
    if (p[k] < 0) {
      enter = std::max(enter, r);
    } else {
      leave = std::min(leave, r);
    }
    if (enter > leave) return false;
  }
  // The second end is also measured from the old start, so that is kept before x1 and y1 are
  // overwritten.
  const double ox = x1, oy = y1;
  x1 = ox + enter * dx;
  y1 = oy + enter * dy;
  x2 = ox + leave * dx;
  y2 = oy + leave * dy;
  return true;
}

// Sutherland-Hodgman against one side of the box at a time. Clipping by half-planes
// keeps the winding number of every point inside, so the nonzero fill is unchanged.
QPolygonF ClipPolygon(const ClipBox& box, const QPolygonF& polygon) {
  QPolygonF current = polygon;
  for (int side = 0; side < 4; ++side) {
    auto inside = [&](const QPointF& p) {
      switch (side) {
        case 0:
          return p.x() >= box.left;
        case 1:
          return p.x() <= box.right;
        case 2:
          return p.y() >= box.top;
        default:
          return p.y() <= box.bottom;
      }
    };
    // Called just for edges with one end inside and one outside, so the two coordinates differ and
    // the division is not by zero.
    auto cut = [&](const QPointF& a, const QPointF& b) {
      double t;
      switch (side) {
        case 0:
          t = (box.left - a.x()) / (b.x() - a.x());
          break;
        case 1:
          t = (box.right - a.x()) / (b.x() - a.x());
          break;
        case 2:
          t = (box.top - a.y()) / (b.y() - a.y());
          break;
        default:
          t = (box.bottom - a.y()) / (b.y() - a.y());
          break;
      }
      return a + (b - a) * t;
    };
    QPolygonF next;
    for (int k = 0; k < current.size(); ++k) {
      const QPointF& a = current[k];
      const QPointF& b = current[(k + 1) % current.size()];
      if (inside(a)) {
        next << a;
        if (!inside(b)) next << cut(a, b);
      } else if (inside(b)) {
        next << cut(a, b);
      }
    }
    current = next;
    if (current.isEmpty()) break;
  }
  return current;
}

// Pictures are prepared once for fast drawing and kept by their cache key, which
// changes whenever a picture's pixels change.
class PreparedPictures {
 public:
  // The reference points into the cache and holds until the next lookup, which may drop or move
  // entries. Callers draw from it at once.
  const QImage& Keyed(const QImage& picture) { return Lookup(keyed_, picture, WithoutKeyColor); }

  const QImage& Premultiplied(const QImage& picture) {
    if (picture.format() == QImage::Format_ARGB32_Premultiplied) return picture;
    return Lookup(premultiplied_, picture, [](const QImage& source) {
      return source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    });
  }

 private:
  struct Entry {
    qint64 key;
    QImage image;
  };

  template <typename Prepare>
  const QImage& Lookup(std::vector<Entry>& entries, const QImage& picture, Prepare prepare) {
    const qint64 key = picture.cacheKey();
    for (const Entry& entry : entries) {
      if (entry.key == key) return entry.image;
    }
    // At 16 entries the one added first goes, however recently it was used. A changed picture has
    // a new key, so its old copy stays until it is pushed out this way.
    if (entries.size() >= 16) entries.erase(entries.begin());
    entries.push_back({key, prepare(picture)});
    return entries.back().image;
  }

  std::vector<Entry> keyed_;
  std::vector<Entry> premultiplied_;
};

PreparedPictures& Prepared() {
  static PreparedPictures pictures;
  return pictures;
}

}  // namespace

// The bottom left pixel names the key colour. Pixels of that colour turn transparent, and the rest
// become fully opaque, whatever alpha they had.
QImage WithoutKeyColor(const QImage& picture) {
  if (picture.isNull()) return {};
  QImage prepared = picture.convertToFormat(QImage::Format_ARGB32);
  const QRgb key = prepared.pixel(0, prepared.height() - 1) & 0xFFFFFF;
  for (int y = 0; y < prepared.height(); ++y) {
    auto* row = reinterpret_cast<QRgb*>(prepared.scanLine(y));
    for (int x = 0; x < prepared.width(); ++x) {
      row[x] = (row[x] & 0xFFFFFF) == key ? 0 : (row[x] | 0xFF000000u);
    }
  }
  return prepared.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// Red sits in the lowest byte, the reverse of QRgb: 0xFF8000 gives red 0, green 128 and blue 255.
// The top byte is ignored.
QColor ColorOf(uint32_t color) {
  return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// The image is borrowed and must outlive the canvas, whose destructor still ends an open painter
// on it.
Canvas::Canvas(QImage* image) : image_(image) {}

Canvas::~Canvas() {
  End();
}

QImage& Canvas::image() {
  // The caller may read or change the pixels directly, so no painter is left open on them. The
  // next painter() call opens a new one.
  End();
  return *image_;
}

QPainter& Canvas::painter() {
  if (!painter_) {
    painter_.emplace(image_);
    painter_->setRenderHint(QPainter::Antialiasing, false);
    painter_->setRenderHint(QPainter::SmoothPixmapTransform, false);
    // A new painter starts with Qt's default pen and brush, so the canvas's own must be applied
    // again.
    pen_dirty_ = brush_dirty_ = true;
  }
  return *painter_;
}

void Canvas::End() {
  if (painter_) {
    painter_->end();
    painter_.reset();
  }
}

void Canvas::SetPenColor(uint32_t color) {
  pen_color_ = color & 0xFFFFFF;
  pen_dirty_ = true;
}

void Canvas::SetPenWidth(int width) {
  // At least 1, since Qt takes width 0 as a cosmetic pen. Widths above 1 are drawn by the row
  // filling code instead, except in Polygon.
  pen_width_ = std::max(width, 1);
  pen_dirty_ = true;
}

void Canvas::SetBrushColor(uint32_t color) {
  brush_color_ = color & 0xFFFFFF;
  brush_dirty_ = true;
}

void Canvas::SetBrushStyle(BrushStyle style) {
  brush_style_ = style;
  brush_dirty_ = true;
}

void Canvas::ApplyPen() {
  // Fetched before the flag is tested: opening a painter sets pen_dirty_, and testing first would
  // leave the new painter with the default pen.
  QPainter& p = painter();
  if (!pen_dirty_) return;
  QPen pen(ColorOf(pen_color_));
  pen.setWidth(pen_width_);
  pen.setCapStyle(Qt::RoundCap);
  pen.setJoinStyle(Qt::RoundJoin);
  p.setPen(pen);
  pen_dirty_ = false;
}

void Canvas::ApplyBrush() {
  QPainter& p = painter();
  if (!brush_dirty_) return;
  p.setBrush(brush_style_ == BrushStyle::kSolid ? QBrush(ColorOf(brush_color_)) : QBrush());
  brush_dirty_ = false;
}

bool Canvas::MayTouch(int64_t left, int64_t top, int64_t right, int64_t bottom) const {
  // More than half the pen's width, so a border reaching in from outside still counts. With width
  // 3 it is 5: a shape whose right is -5 is kept, one at -6 is dropped.
  const int64_t reach = pen_width_ + 2;
  return right >= -reach && bottom >= -reach && left <= image_->width() + reach &&
         top <= image_->height() + reach;
}

void Canvas::LineTo(int x, int y) {
  const QPoint from = pen_pos_;
  // The position moves even when nothing gets drawn, so the next line starts where this one was
  // meant to end.
  pen_pos_ = QPoint(x, y);
  const double margin = kClipMargin + pen_width_;
  const ClipBox box{-margin, -margin, image_->width() + margin, image_->height() + margin};
  double x1 = from.x(), y1 = from.y(), x2 = x, y2 = y;
  const bool inside = x1 >= box.left && x1 <= box.right && y1 >= box.top && y1 <= box.bottom &&
                      x2 >= box.left && x2 <= box.right && y2 >= box.top && y2 <= box.bottom;
  // ClipSegment moves the ends only for a line that leaves the box; a line inside keeps its
  // whole-pixel ends and takes the integer drawLine below.
  if (!inside && !ClipSegment(box, x1, y1, x2, y2)) return;
  if (pen_width_ > 1) {
    WideSegment(x1, y1, x2, y2);
    return;
  }
  ApplyPen();
  if (inside) {
    painter().drawLine(from, pen_pos_);
  } else {
    painter().drawLine(QLineF(x1, y1, x2, y2));
  }
}

// The classic canvas leaves out the right and bottom edges of a bounding box; Qt's
// aliased shapes cover one pixel more than their size, hence the -1.
void Canvas::Ellipse(int x1, int y1, int x2, int y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right - left < 2 || bottom - top < 2 || !MayTouch(left, top, right, bottom)) return;
  // Not cut down as a rectangle is: beyond 1048576 pixels a side, the shape is left out.
  if (right - left > (1 << 20) || bottom - top > (1 << 20)) return;
  if (pen_width_ > 1) {
    WideEllipse(left, top, right, bottom, true);
    return;
  }
  ApplyPen();
  ApplyBrush();
  painter().drawEllipse(QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1)));
}

void Canvas::Rectangle(int x1, int y1, int x2, int y2) {
  int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right - left < 1 || bottom - top < 1 || !MayTouch(left, top, right, bottom)) return;
  // Only the part near the image can show; a huge rectangle is cut down to it.
  const int64_t margin = int64_t(kClipMargin) + pen_width_;
  // Cut edges land outside the image by more than the pen's reach, so their border stays unseen.
  // For a 100 pixel wide image and pen width 2, -5000 to 5000 becomes -66 to 166.
  left = std::max<int64_t>(left, -margin);
  top = std::max<int64_t>(top, -margin);
  right = std::min<int64_t>(right, image_->width() + margin);
  bottom = std::min<int64_t>(bottom, image_->height() + margin);
  if (pen_width_ > 1) {
    // The brush up to the border path, then the border as four strokes whose round
    // ends make the round corners of a wide pen.
    if (brush_style_ == BrushStyle::kSolid) {
      TakeRows();
      const QRgb brush = ColorOf(brush_color_).rgb();
      // The half pixels take in both end columns: left 2 and right 6 give 1.5 to 5.5, which
      // FillRow turns into pixels 2 to 5.
      for (int64_t y = std::max<int64_t>(top, 0); y < std::min<int64_t>(bottom, image_->height());
           ++y)
        FillRow(int(y), double(left) - 0.5, double(right - 1) + 0.5, brush);
    }
    const double l = double(left), t = double(top), r = double(right - 1), b = double(bottom - 1);
    WideSegment(l, t, r, t);
    WideSegment(r, t, r, b);
    WideSegment(r, b, l, b);
    WideSegment(l, b, l, t);
    return;
  }
  ApplyPen();
  ApplyBrush();
  painter().drawRect(QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1)));
}

void Canvas::TakeRows() {
  // Fetched anew for each wide shape: bits() detaches an image that shares its pixels, which can
  // move them. FillRow writes through this pointer as 32-bit pixels, so the image must have such a
  // format.
  rows_ = image_->bits();
  stride_ = image_->bytesPerLine();
}

void Canvas::FillRow(int y, double from, double to, QRgb color) {
  if (y < 0 || y >= image_->height()) return;
  // Pixel x is covered when its centre x lies strictly between the two ends.
  const int first = std::max(0, int(std::floor(from)) + 1);
  // An end on a pixel's centre leaves that pixel out: 2 to 5 fills 3 and 4.
  const int last = std::min(image_->width() - 1, int(std::ceil(to)) - 1);
  if (first > last) return;
  auto* row = reinterpret_cast<QRgb*>(rows_ + y * stride_);
  std::fill(row + first, row + last + 1, color);
}

// Works out, row by row, the span covered by the two round ends and the band between them. The
// shape is convex, so one span from lo to hi describes a row. Equal ends give a dot.
void Canvas::WideSegment(double ax, double ay, double bx, double by) {
  TakeRows();
  const QRgb color = ColorOf(pen_color_).rgb();
  const double r = pen_width_ / 2.0;
  // An even width has no middle pixel: sample half a pixel off, so that the stroke
  // covers exactly pen-width rows or columns.
  const double off = pen_width_ % 2 == 0 ? 0.5 : 0.0;
  const double dx = bx - ax, dy = by - ay, length = std::hypot(dx, dy);
  // Along the segment's direction u, a point p lies on the band when its projection
  // (p - a) . u is within 0..length and its distance |(p - a) x u| is below r. On one
  // row both are linear in x, so each bounds x to an interval.
  const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
  const double inv_ux = ux != 0 ? 1 / ux : 0, inv_uy = uy != 0 ? 1 / uy : 0;
  constexpr double kInf = std::numeric_limits<double>::infinity();
  // A horizontal stroke of width 4 at y = 10 samples row py at py + 0.5 and accepts distances
  // under 2: rows 8 to 11. Width 3 samples at py itself and gets rows 9 to 11.
  const int first_row = std::max(0, int(std::floor(std::min(ay, by) - r - off)));
  const int last_row = std::min(image_->height() - 1, int(std::ceil(std::max(ay, by) + r - off)));
  for (int py = first_row; py <= last_row; ++py) {
    const double y = py + off;
    double lo = kInf, hi = -kInf;
    auto round_end = [&](double cx, double cy) {
      const double h = y - cy;
      if (std::abs(h) < r) {
        const double w = std::sqrt(r * r - h * h);
        lo = std::min(lo, cx - w);
        hi = std::max(hi, cx + w);
      }
    };
    round_end(ax, ay);
    round_end(bx, by);
    if (length > 0) {
      const double h = y - ay;
      double from = -kInf, to = kInf;
      if (ux != 0) {
        // Solves 0 <= x * ux + h * uy <= length for x, measured from ax. The two ends swap when ux
        // is negative, hence the min and max.
        const double x1 = -h * uy * inv_ux, x2 = (length - h * uy) * inv_ux;
        from = std::min(x1, x2);
        to = std::max(x1, x2);
      } else if (h * uy < 0 || h * uy > length) {
        to = -kInf;
      }
      if (uy != 0) {
        // The same for |x * uy - h * ux| < r, the distance from the line.
        const double x1 = (h * ux - r) * inv_uy, x2 = (h * ux + r) * inv_uy;
        from = std::max(from, std::min(x1, x2));
        to = std::min(to, std::max(x1, x2));
      } else if (std::abs(h * ux) >= r) {
        to = -kInf;
      }
      if (from <= to) {
        lo = std::min(lo, ax + from);
        hi = std::max(hi, ax + to);
      }
    }
    // Pixel x was sampled at x + off, so off is taken away to return to pixel numbers.
    if (lo < hi) FillRow(py, lo - off, hi - off, color);
  }
}

// Fills each row between an outer and an inner ellipse, half a pen width either side of the border
// path. For 0 to 11 both ways with pen width 2, the centre is 5 and the radii 6 and 4; the middle
// row gets pen on 0 and 1, brush on 2 to 8 and pen on 9 and 10.
void Canvas::WideEllipse(int64_t left, int64_t top, int64_t right, int64_t bottom, bool fill) {
  TakeRows();
  const QRgb pen = ColorOf(pen_color_).rgb();
  const QRgb brush = ColorOf(brush_color_).rgb();
  fill = fill && brush_style_ == BrushStyle::kSolid;
  const double cx = (left + right - 1) / 2.0, cy = (top + bottom - 1) / 2.0;
  const double a = (right - left - 1) / 2.0, b = (bottom - top - 1) / 2.0, half = pen_width_ / 2.0;
  const double ao = a + half, bo = b + half, ai = a - half, bi = b - half;
  const int first_row = std::max(0, int(std::floor(cy - bo)));
  const int last_row = std::min(image_->height() - 1, int(std::ceil(cy + bo)));
  for (int py = first_row; py <= last_row; ++py) {
    const double h = py - cy;
    if (std::abs(h) >= bo) continue;
    const double xo = ao * std::sqrt(1 - (h / bo) * (h / bo));
    // Above or below the hole, or with a pen too wide to leave one, the whole row is border.
    if (ai <= 0 || bi <= 0 || std::abs(h) >= bi) {
      FillRow(py, cx - xo, cx + xo, pen);
      continue;
    }
    const double xi = ai * std::sqrt(1 - (h / bi) * (h / bi));
    // The inner part ends where the outer rows begin, so the two never leave a gap.
    const double inner_from = std::floor(cx - xi) + 0.5, inner_to = std::ceil(cx + xi) - 0.5;
    FillRow(py, cx - xo, inner_from, pen);
    FillRow(py, inner_to, cx + xo, pen);
    if (fill) FillRow(py, inner_from, inner_to, brush);
  }
}

void Canvas::Ring(int x1, int y1, int x2, int y2) {
  const int64_t left = std::min(x1, x2), right = std::max(x1, x2);
  const int64_t top = std::min(y1, y2), bottom = std::max(y1, y2);
  if (right - left < 2 || bottom - top < 2 || !MayTouch(left, top, right, bottom)) return;
  if (right - left > (1 << 20) || bottom - top > (1 << 20)) return;
  if (pen_width_ > 1) {
    WideEllipse(left, top, right, bottom, false);
    return;
  }
  ApplyPen();
  QPainter& p = painter();
  // Set on the painter alone, leaving the canvas's brush style as it is; the dirty flag makes the
  // next ApplyBrush put that brush back.
  p.setBrush(Qt::NoBrush);
  brush_dirty_ = true;
  p.drawEllipse(QRect(int(left), int(top), int(right - left - 1), int(bottom - top - 1)));
}

void Canvas::Polygon(std::span<const QPoint> points) {
  if (points.size() < 2) return;
  int64_t left = points[0].x(), right = left, top = points[0].y(), bottom = top;
  for (const QPoint& point : points) {
    left = std::min<int64_t>(left, point.x());
    right = std::max<int64_t>(right, point.x());
    top = std::min<int64_t>(top, point.y());
    bottom = std::max<int64_t>(bottom, point.y());
  }
  if (!MayTouch(left, top, right, bottom)) return;
  ApplyPen();
  ApplyBrush();
  const double margin = kClipMargin + pen_width_;
  const ClipBox box{-margin, -margin, image_->width() + margin, image_->height() + margin};
  if (left >= box.left && right <= box.right && top >= box.top && bottom <= box.bottom) {
    painter().drawPolygon(points.data(), int(points.size()), Qt::WindingFill);
    return;
  }
  QPolygonF polygon;
  // Cut corners can fall between pixels, so the clipped outline is kept in floating point.
  for (const QPoint& point : points) polygon << QPointF(point);
  const QPolygonF clipped = ClipPolygon(box, polygon);
  if (clipped.size() >= 2) painter().drawPolygon(clipped, Qt::WindingFill);
}

// Pixels are either opaque or absent here; DrawBlended keeps the picture's own alpha.
void Canvas::DrawTransparent(const QImage& picture, int x, int y) {
  if (picture.isNull() ||
      !MayTouch(x, y, int64_t(x) + picture.width(), int64_t(y) + picture.height()))
    return;
  painter().drawImage(QPoint(x, y), Prepared().Keyed(picture));
}

void Canvas::StretchDraw(const QRect& target, const QImage& picture) {
  if (picture.isNull()) return;
  painter().drawImage(target, picture);
}

void Canvas::DrawBlended(const QImage& picture, int x, int y) {
  if (picture.isNull() ||
      !MayTouch(x, y, int64_t(x) + picture.width(), int64_t(y) + picture.height()))
    return;
  painter().drawImage(QPoint(x, y), Prepared().Premultiplied(picture));
}

}  // namespace vz::platform
