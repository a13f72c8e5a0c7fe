// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A settings window with the help attached, on Qt's offscreen platform.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QLabel>
#include <QTest>
#include <memory>

#include "help/help.h"
#include "settings/Unit1.h"
#include "tests/unit/common/qt_printers.h"

namespace vz::help::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "help_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

class HelpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureApplication();
    form_ = std::make_unique<TForm1>(std::vector<std::string>{});
    missing_ = AttachHelp(*form_);
  }

  template <typename T = QWidget>
  T* Find(const char* name) const {
    return form_->findChild<T*>(name);
  }
  QString LabelText(const char* name) const {
    const auto* label = Find<QLabel>(name);
    return label != nullptr ? label->text() : QString("<no label %1>").arg(name);
  }

  // The pointer arriving at and departing from a control, as the window system reports it.
  static void Enter(QWidget* widget) {
    const QPointF inside(1, 1);
    QEnterEvent event(inside, inside, widget->mapToGlobal(inside));
    QApplication::sendEvent(widget, &event);
  }
  static void Leave(QWidget* widget) {
    QEvent event(QEvent::Leave);
    QApplication::sendEvent(widget, &event);
  }

  // Shows the window on `page` so that real pointer moves reach its controls.
  void ShowPage(QWidget* page) {
    form_->PageControl1->setCurrentWidget(page);
    form_->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(form_.get()));
  }
  // Moves the pointer to `local` of `widget` in one step, as a real mouse would.
  static void MoveTo(QWidget* widget, QPoint local) { QTest::mouseMove(widget, local); }
  static void MoveTo(QWidget* widget) { MoveTo(widget, widget->rect().center()); }

  std::unique_ptr<TForm1> form_;
  std::vector<std::string> missing_;
};

}  // namespace vz::help::testing
