// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QApplication>

#include "about/Unit2.h"
#include "platform/design_units.h"
#include "tests/unit/common/qt_printers.h"

namespace {

// Built on the first call and shared by both tests, since a process may hold only one
// QApplication. It keeps references to argc and argv, so they are static too.
QApplication& App() {
  static int argc = 1;
  static char name[] = "about_tests";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

TEST(AboutWindow, RunsTheShowWhileShownAndNothingAfterClosing) {
  App();
  TForm2 form;
  EXPECT_EQ(form.windowTitle(), "About Vizmora 3.26+");
  EXPECT_EQ(form.Image1->size(), QSize(vz::platform::Dp(601), vz::platform::Dp(600)));
  EXPECT_FALSE(form.Timer1->isActive());

  form.show();
  ASSERT_TRUE(form.aboutShow().running());
  EXPECT_TRUE(form.Timer1->isActive());
  EXPECT_EQ(form.Timer1->interval(), 25);
  EXPECT_EQ(form.aboutShow().state().SceneIndex, 0);

  // Calling the handler directly, with no event loop running, makes the count exactly three
  // whatever the timer's speed.
  for (int k = 0; k < 3; ++k) form.Timer1Timer();
  EXPECT_EQ(form.aboutShow().state().TickCount, 3);

  form.close();
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_FALSE(form.aboutShow().running());
  // The frame is gone once the window closes, so the late tick below must not touch it.
  EXPECT_EQ(form.aboutShow().frame(), nullptr);
  form.Timer1Timer();  // a tick already queued when the window closed draws nothing
  EXPECT_EQ(form.aboutShow().state().TickCount, 3);
}

TEST(AboutWindow, ClosingPictureLetsTheAnimationShowThroughItsKeyColour) {
  App();
  TForm2 form;
  form.show();
  if (form.aboutShow().pictures().theend.isNull()) GTEST_SKIP() << "no embedded closing picture";
  // Jumping straight to the last scene lets a single tick bring up the closing picture, over a
  // frame filled with white beforehand.
  form.aboutShow().state().SceneIndex = vz::about::LastScene();
  const_cast<QImage*>(form.aboutShow().frame())->fill(Qt::white);
  form.Timer1Timer();
  ASSERT_TRUE(form.theend->isVisible());

  const QImage shot = form.grab().toImage();
  const QImage& picture = form.aboutShow().pictures().theend;
  // One pixel in from the picture's top left corner, in window coordinates to match the grab.
  const QPoint corner = form.theend->geometry().topLeft() + QPoint(1, 1);
  // The picture's corner has its key colour, so the white frame below shows there.
  ASSERT_EQ(picture.pixel(0, 0) & 0xFFFFFF, picture.pixel(0, picture.height() - 1) & 0xFFFFFF);
  // A white frame showing through gives a grey value near 255, well above 100.
  EXPECT_GT(qGray(shot.pixel(corner)), 100);
  form.close();
}

}  // namespace
