#include <gtest/gtest.h>

#include <QApplication>

#include "about/Unit2.h"
#include "platform/design_units.h"

namespace {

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

  for (int k = 0; k < 3; ++k) form.Timer1Timer();
  EXPECT_EQ(form.aboutShow().state().TickCount, 3);

  form.close();
  EXPECT_FALSE(form.Timer1->isActive());
  EXPECT_FALSE(form.aboutShow().running());
  EXPECT_EQ(form.aboutShow().frame(), nullptr);
  form.Timer1Timer();  // a tick already queued when the window closed draws nothing
  EXPECT_EQ(form.aboutShow().state().TickCount, 3);
}

}  // namespace
