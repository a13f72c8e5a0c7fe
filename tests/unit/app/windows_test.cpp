// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What every window does alike: no timer runs while it is hidden, and it opens wholly on
// its screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QScreen>
#include <QTimer>
#include <memory>

#include "about/Unit2.h"
#include "help/help.h"
#include "platform/form.h"
#include "screens/Unit3.h"
#include "screens/Unit4.h"
#include "settings/Unit1.h"
#include "tests/unit/common/qt_printers.h"

namespace {

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "app_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

int ActiveTimers(const QWidget& window) {
  int active = 0;
  for (const QTimer* timer : window.findChildren<QTimer*>()) active += timer->isActive() ? 1 : 0;
  return active;
}

TEST(Windows, NoTimerRunsWhileAWindowIsHidden) {
  EnsureApplication();
  TForm1 settings({});
  vz::help::AttachHelp(settings);
  TForm2 about;
  TForm3 donate;
  TForm4 tutorials;
  const struct {
    QWidget* window;
    bool ticks_when_shown;
  } windows[] = {{&settings, false}, {&about, true}, {&donate, true}, {&tutorials, true}};
  for (const auto& w : windows) {
    SCOPED_TRACE(w.window->windowTitle().toStdString());
    EXPECT_EQ(ActiveTimers(*w.window), 0) << "created hidden";
    w.window->show();
    QApplication::processEvents();
    EXPECT_EQ(ActiveTimers(*w.window) > 0, w.ticks_when_shown) << "shown";
    w.window->hide();
    QApplication::processEvents();
    EXPECT_EQ(ActiveTimers(*w.window), 0) << "hidden again";
  }
}

TEST(Windows, OpenWhereDesignedWhenTheyFitAndElseCentredThenClamped) {
  const QRect screen(0, 0, 800, 600);
  const struct {
    QRect frame;
    QPoint placed;
  } cases[] = {
      {{282, 200, 584, 498}, {108, 51}},   // the settings window at scale factor 2
      {{100, 50, 584, 498}, {100, 50}},    // fits where designed
      {{216, 102, 584, 498}, {216, 102}},  // touching the right and bottom edges
      {{-5, 10, 300, 200}, {250, 200}},    // off the left edge
      {{0, 0, 900, 700}, {0, 0}},          // too large: its top-left corner stays on screen
      {{0, 0, 900, 400}, {0, 100}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(vz::platform::PlaceWithin(c.frame, screen), c.placed)
        << c.frame.x() << "," << c.frame.y() << " " << c.frame.width() << "x" << c.frame.height();
  }
  // A second screen to the right: the area's own origin counts.
  EXPECT_EQ(vz::platform::PlaceWithin(QRect(1500, 0, 584, 498), QRect(800, 0, 800, 600)),
            QPoint(908, 51));
}

TEST(Windows, TheSettingsWindowIsMovedOntoASmallScreen) {
  EnsureApplication();
  TForm1 settings({});
  settings.show();
  // Qt's offscreen screen (800 x 600) is too small for the designed place, 282, 200.
  EXPECT_TRUE(settings.screen()->availableGeometry().contains(settings.frameGeometry()))
      << settings.x() << "," << settings.y();
}

}  // namespace
