// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What assistive technology is told of the program's own widgets: the roles, the Press action
// of clickable labels, which acts as a click does, and names taken from the text.
#include "platform/accessibility.h"

#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>

#include "platform/click_label.h"
#include "platform/form.h"

namespace {

using vz::platform::ClickLabel;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

TEST(Accessibility, ClickLabelsAreLinksOrButtonsWhosePressActsAsAClick) {
  EnsureApplication();
  QWidget window;
  // Made with its text, as the help tab's links are: Qt describes a label as its text is set.
  auto* link = new ClickLabel("1:  Reset   settings.", &window);
  int clicks = 0;
  link->on_click = [&] { ++clicks; };
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(link);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->role(), QAccessible::Link);
  EXPECT_EQ(described->text(QAccessible::Name), "1: Reset settings.");
  QAccessibleActionInterface* action = described->actionInterface();
  ASSERT_NE(action, nullptr);
  ASSERT_TRUE(action->actionNames().contains(QAccessibleActionInterface::pressAction()));
  action->doAction(QAccessibleActionInterface::pressAction());
  EXPECT_EQ(clicks, 0) << "the click runs from the event loop, not inside the reader's call";
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);

  // A picture says what it is through its name; a role set later holds.
  link->accessible_role = ClickLabel::AccessibleRole::kButton;
  link->setAccessibleName("Copy the Monero address");
  EXPECT_EQ(described->role(), QAccessible::Button);
  EXPECT_EQ(described->text(QAccessible::Name), "Copy the Monero address");

  // A disabled label does nothing, as it would not take a click.
  link->setEnabled(false);
  action->doAction(QAccessibleActionInterface::pressAction());
  QCoreApplication::processEvents();
  EXPECT_EQ(clicks, 1);
}

TEST(Accessibility, NoticesAreNotificationsAndWindowsAreWindows) {
  EnsureApplication();
  vz::platform::Form form("Donate :)", 300, 300, vz::platform::Form::Frame::kDialog);
  auto* notice = new vz::platform::NoticeLabel("Saved! Please restart", &form);
  auto* plain = new QLabel("Saved! Please restart", &form);
  QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->role(), QAccessible::Window);
  EXPECT_EQ(window->text(QAccessible::Name), "Donate :)");
  QAccessibleInterface* described = QAccessible::queryAccessibleInterface(notice);
  ASSERT_NE(described, nullptr);
  EXPECT_EQ(described->role(), QAccessible::Notification);
  EXPECT_EQ(described->text(QAccessible::Name), "Saved! Please restart");
  EXPECT_EQ(QAccessible::queryAccessibleInterface(plain)->role(), QAccessible::StaticText);
}

}  // namespace
