// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings window on the desktop's font: at every common size every control gets the
// room its text needs, nothing overlaps, and the window still fits its screen.
#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <map>
#include <string>

#include "help/hover_texts.h"
#include "help/troubleshooting.h"
#include "help_fixture.h"

namespace vz::help::testing {
namespace {

QFont DesktopFont(qreal points) {
  QFont font("DejaVu Sans");
  font.setPointSizeF(points);
  return font;
}

class LayoutTest : public HelpFixture {
 protected:
  void SetUp() override {
    EnsureApplication();
    design_font_ = QApplication::font();
  }
  void TearDown() override { QApplication::setFont(design_font_); }

  // The window made on a desktop whose font is `font`, shown and laid out for that font
  // whatever the screen's size.
  std::unique_ptr<TForm1> MakeWindow(const QFont& font) {
    QApplication::setFont(font);
    auto form = std::make_unique<TForm1>(std::vector<std::string>{});
    AttachHelp(*form);
    form->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(form.get()));
    form->FitFont(QSize(100000, 100000));
    return form;
  }

  // The controls the window names (not Qt's inner parts of them).
  static std::vector<QWidget*> Controls(QWidget* parent) {
    std::vector<QWidget*> controls;
    for (QWidget* child : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->objectName().isEmpty() || child->objectName().startsWith("qt_")) continue;
      controls.push_back(child);
    }
    return controls;
  }

  // What the control's content needs, measured from the control itself.
  static void ExpectRoomForContent(QWidget* control) {
    const std::string name = control->objectName().toStdString();
    const QSize size = control->size();
    const QSize hint = control->sizeHint();
    if (auto* tabs = qobject_cast<QTabWidget*>(control)) {
      EXPECT_LE(tabs->tabBar()->sizeHint().width(), size.width()) << name;
    } else if (auto* group = qobject_cast<QGroupBox*>(control)) {
      EXPECT_LE(group->fontMetrics().horizontalAdvance(group->title()) + 2 * 8, size.width())
          << name;
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      EXPECT_LE(hint.height(), size.height()) << name;
      if (!list->isEditable()) {
        EXPECT_LE(hint.width(), size.width()) << name;
      }
    } else if (qobject_cast<QLineEdit*>(control) != nullptr) {
      EXPECT_LE(hint.height(), size.height()) << name;
    } else if (auto* button = qobject_cast<QPushButton*>(control)) {
      // A push button's least width is the style's wish; its text and margins are needed.
      const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
      EXPECT_LE(text.width() + 12, size.width()) << name;
      EXPECT_LE(text.height() + 4, size.height()) << name;
    } else if (auto* label = qobject_cast<QLabel*>(control);
               label && (label->wordWrap() || label->textFormat() == Qt::RichText)) {
      // A help label, a two-line notice or the folder line (elided to its width): their
      // texts are fitted where they are shown.
    } else {
      EXPECT_LE(hint.width(), size.width()) << name;
      EXPECT_LE(hint.height(), size.height()) << name;
    }
  }

  // Every control inside its parent and clear of its neighbours; the notices share their
  // place and are never shown together.
  static void ExpectNoOverlap(QWidget* parent) {
    const std::vector<QWidget*> controls = Controls(parent);
    for (size_t i = 0; i < controls.size(); ++i) {
      const std::string name = controls[i]->objectName().toStdString();
      EXPECT_TRUE(parent->rect().contains(controls[i]->geometry()))
          << name << " leaves " << parent->objectName().toStdString();
      for (size_t j = i + 1; j < controls.size(); ++j) {
        const QStringList notices = {"LabelNotFound", "LabelSaved", "LabelNotRead", "LabelLookedIn",
                                     "LabelEditing"};
        if (notices.contains(controls[i]->objectName()) &&
            notices.contains(controls[j]->objectName()))
          continue;
        EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
            << name << " overlaps " << controls[j]->objectName().toStdString();
      }
      ExpectRoomForContent(controls[i]);
    }
  }

  QFont design_font_;
};

TEST_F(LayoutTest, TheHoverTextsOfATabShareTheLargestSizeAtWhichEveryOneFits) {
  bool shrunk = false;
  for (const int points : {8, 12, 16}) {
    SCOPED_TRACE(std::to_string(points) + " pt");
    std::unique_ptr<TForm1> form = MakeWindow(DesktopFont(points));
    std::map<QLabel*, std::vector<std::pair<QString, qreal>>> shown;
    const auto show = [&](QWidget* control, QLabel* help_label) {
      form->PageControl1->setCurrentWidget(help_label->parentWidget());
      Enter(control);
      shown[help_label].emplace_back(help_label->text(), help_label->font().pointSizeF());
      Leave(control);
    };
    for (const HoverText& text : HoverTexts(*form, settings::Options())) {
      if (text.text != nullptr) show(text.controls.front(), text.help_label);
    }
    for (const TroubleshootingLink& link : TroubleshootingLinks())
      show((*form).*link.link, form->LabelHHHHH);
    for (const auto& entry : shown) {
      // Named apart rather than bound: clang's lambdas do not capture structured bindings.
      QLabel* help_label = entry.first;
      const auto& texts = entry.second;
      SCOPED_TRACE(help_label->objectName().toStdString());
      const qreal size = texts.front().second;
      for (const auto& [text, points_shown] : texts)
        EXPECT_EQ(points_shown, size) << text.toStdString();
      // Half a point larger, one of them would no longer be read whole.
      const QWidget* tab = help_label->parentWidget();
      if (size >= tab->font().pointSizeF()) continue;
      shrunk = true;
      QFont larger = help_label->font();
      larger.setPointSizeF(size + 0.5);
      help_label->setFont(larger);
      const bool one_overflows = std::any_of(texts.begin(), texts.end(), [&](const auto& text) {
        help_label->setText(text.first);
        return help_label->heightForWidth(help_label->width()) > help_label->height();
      });
      EXPECT_TRUE(one_overflows);
    }
  }
  EXPECT_TRUE(shrunk) << "no tab's texts needed a smaller font: the check above saw nothing";
}

TEST_F(LayoutTest, EveryControlHasTheRoomItsTextNeedsAtEveryFontSize) {
  QSize previous;
  for (int points = 8; points <= 16; ++points) {
    SCOPED_TRACE(std::to_string(points) + " pt");
    auto form = MakeWindow(DesktopFont(points));
    EXPECT_EQ(form->font(), QApplication::font());
    std::vector<QWidget*> parents = {form.get(), form->GroupBox1};
    for (int page = 0; page < form->PageControl1->count(); ++page) {
      form->PageControl1->setCurrentIndex(page);
      parents.push_back(form->PageControl1->widget(page));
    }
    for (QWidget* parent : parents) ExpectNoOverlap(parent);

    // Every hover text shows whole. A long one is set smaller to fit, as on the design
    // font, where the smallest is 7.5 of 9 points: never much smaller than that.
    auto expect_whole = [points](QLabel* label, const char* name) {
      EXPECT_LE(label->heightForWidth(label->width()), label->height()) << name;
      EXPECT_GE(label->font().pointSizeF(), 0.75 * points) << name;
    };
    for (const HoverText& text : HoverTexts(*form, settings::Options())) {
      form->PageControl1->setCurrentWidget(text.help_label->parentWidget());
      Enter(text.controls.front());
      expect_whole(text.help_label, text.name.c_str());
      Leave(text.controls.front());
    }
    for (const TroubleshootingLink& link : TroubleshootingLinks()) {
      QLabel* control = form.get()->*link.link;
      Enter(control);
      expect_whole(form->LabelHHHHH, control->objectName().toUtf8().constData());
    }

    // The window grows with the font.
    EXPECT_GE(form->width(), previous.width());
    EXPECT_GE(form->height(), previous.height());
    previous = form->size();
  }
}

TEST_F(LayoutTest, OnTheDesignFontTheWindowHasItsDesignedSize) {
  auto form = MakeWindow(design_font_);
  EXPECT_EQ(form->size(), QSize(876 * 2 / 3, 747 * 2 / 3));
  EXPECT_EQ(form->EditFile1->geometry(),
            QRect(24 * 2 / 3, 336 * 2 / 3, 592 * 2 / 3, QLineEdit().sizeHint().height()));
}

TEST_F(LayoutTest, OnASmallScreenTheFontShrinksUntilTheWindowFits) {
  auto form = MakeWindow(DesktopFont(16));
  const QSize large = form->frameGeometry().size();
  // Room for the window at a middle size: the font shrinks, the window fits.
  const QSize room = (large + QSize(876 * 2 / 3, 747 * 2 / 3)) / 2;
  form->FitFont(room);
  EXPECT_LT(form->font().pointSizeF(), 16);
  EXPECT_GT(form->font().pointSizeF(), design_font_.pointSizeF());
  EXPECT_LE(form->frameGeometry().width(), room.width());
  EXPECT_LE(form->frameGeometry().height(), room.height());
  for (QWidget* parent : {static_cast<QWidget*>(form.get()), form->TabSheet1}) {
    ExpectNoOverlap(parent);
  }
  // A screen too small even for the design: the window keeps its designed size.
  form->FitFont(QSize(300, 200));
  EXPECT_EQ(form->size(), QSize(876 * 2 / 3, 747 * 2 / 3));
  // Room again: the desktop's font comes back.
  form->FitFont(QSize(100000, 100000));
  EXPECT_EQ(form->font(), QApplication::font());
  EXPECT_EQ(form->frameGeometry().size(), large);
}

}  // namespace
}  // namespace vz::help::testing
