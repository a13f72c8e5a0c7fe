// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The windows are designed at 144 pixels per inch; Qt lays out in logical pixels of 96 per
// inch and scales to the screen itself. This is the one place where design units turn
// into logical pixels.
#pragma once

#include <QRect>

namespace vz::platform {

constexpr int Dp(int design_units) {
  return design_units * 2 / 3;
}

// An edge at `design_units` from the origin, rounded to the nearest logical pixel.
constexpr int DpEdge(int design_units) {
  return (design_units * 2 + 1) / 3;
}

// A control's bounds through its rounded edges: controls that meet or keep equal
// distances in the design do so on the screen, where rounding position and size apart
// would let them drift by a pixel.
inline QRect DpRect(int left, int top, int width, int height) {
  return QRect(QPoint(DpEdge(left), DpEdge(top)),
               QPoint(DpEdge(left + width) - 1, DpEdge(top + height) - 1));
}

}  // namespace vz::platform
