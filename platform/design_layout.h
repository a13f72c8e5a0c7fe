// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Places a window's controls in design units that follow the window's font, as a dialog's
// units follow the dialog's font: on the font the window was designed with, every control
// stands exactly where the design puts it; on a larger font, positions and designed sizes
// grow by the least factor at which every control's needed size (its text in that font)
// fits the place the design gives it.
#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>
#include <QSizeF>
#include <QWidget>
#include <vector>

namespace vz::platform {

// A size taken from the control itself rather than from the design.
inline constexpr int kNaturalSize = -1;  // its size hint
inline constexpr int kRowHeight = -2;    // the height of a text field in the control's font
// A room that sets no bound (a help text that wraps and shrinks to its area on its own).
inline constexpr int kAnyRoom = 0;

// Design units (144 per inch) at `factor` times their size, in logical pixels; at factor 1
// they are Dp's.
int ScaledDp(int design_units, qreal factor);

// The size a control needs to show its content whole in its current font: a label's, a
// check box's or a button's text; a field's or list's height; a choose-only list's longest
// item; a group's title; a tab bar's tabs.
QSize NeededSize(const QWidget* control);

// The height of a row of input: a single-line text field or a list in `control`'s font and
// style.
int FieldHeight(const QWidget* control);

class DesignLayout {
 public:
  // Places `control` at `left`, `top` design units (in its parent), `width` by `height`
  // design units or kNaturalSize / kRowHeight. `room` (design units) is the place its
  // needed size must fit in: the next control or the edge to its right, the row below it;
  // kAnyRoom where that side sets no bound. `outset` grows the placed rectangle by logical
  // pixels (a button a little taller than the fields beside it). Placing a control again
  // moves it.
  void Place(QWidget* control, int left, int top, int width, int height, QSize room,
             QMargins outset = {});

  // The least factors, width and height, each at least 1, at which every placed control's
  // needed size in its current font fits its room.
  QSizeF Scale() const;
  // Gives every placed control its geometry at `scale`.
  void Apply(QSizeF scale) const;
  bool Empty() const { return entries_.empty(); }

 private:
  struct Entry {
    QWidget* control;
    QRect design;  // width/height may be kNaturalSize or kRowHeight
    QSize room;
    QMargins outset;
  };
  std::vector<Entry> entries_;
};

}  // namespace vz::platform
