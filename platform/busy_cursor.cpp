// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/busy_cursor.h"

#include <QApplication>
#include <QCursor>

namespace vz::platform {

BusyCursor::BusyCursor() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  shown_ = true;
}

BusyCursor::~BusyCursor() {
  if (shown_) QApplication::restoreOverrideCursor();
}

}  // namespace vz::platform
