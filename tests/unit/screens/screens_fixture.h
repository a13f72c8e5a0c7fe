// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Qt's offscreen application for the window tests, and the shell-open and message seams.
#pragma once

#include <QApplication>
#include <QTest>
#include <string>
#include <vector>

#include "platform/shell_open.h"
#include "tests/unit/common/qt_printers.h"

namespace vz::screens::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "screens_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Records what the windows ask the shell to open while it lives.
class OpenedTargets {
 public:
  OpenedTargets() {
    previous_ = platform::SetShellOpenSink([this](const std::string& target) {
      targets.push_back(target);
      return true;
    });
  }
  ~OpenedTargets() { platform::SetShellOpenSink(std::move(previous_)); }
  OpenedTargets(const OpenedTargets&) = delete;
  OpenedTargets& operator=(const OpenedTargets&) = delete;

  std::vector<std::string> targets;

 private:
  platform::ShellOpenSink previous_;
};

// The controls that Tab visits in `window`, shown and active, once round, from the one
// the first Tab shows.
inline std::vector<QWidget*> TabWalk(QWidget* window) {
  window->show();
  window->activateWindow();
  QApplication::processEvents();
  QWidget* focused = QApplication::focusWidget();
  QTest::keyClick(focused != nullptr ? focused : window, Qt::Key_Tab);
  std::vector<QWidget*> walk = {QApplication::focusWidget()};
  for (int i = 0; i < 40; ++i) {
    QTest::keyClick(walk.back(), Qt::Key_Tab);
    if (QApplication::focusWidget() == walk.front()) break;
    walk.push_back(QApplication::focusWidget());
  }
  return walk;
}

}  // namespace vz::screens::testing
