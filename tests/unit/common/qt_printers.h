// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Sizes, places and rectangles as gtest prints them when a check fails: "584x498" rather than
// a dump of their bytes. Found by argument-dependent lookup, so they are in Qt's namespace.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <ostream>

QT_BEGIN_NAMESPACE

inline void PrintTo(const QSize& size, std::ostream* out) {
  *out << size.width() << 'x' << size.height();
}
inline void PrintTo(const QPoint& point, std::ostream* out) {
  *out << '(' << point.x() << ", " << point.y() << ')';
}
inline void PrintTo(const QRect& rect, std::ostream* out) {
  *out << rect.width() << 'x' << rect.height() << (rect.x() < 0 ? "" : "+") << rect.x()
       << (rect.y() < 0 ? "" : "+") << rect.y();
}

QT_END_NAMESPACE
