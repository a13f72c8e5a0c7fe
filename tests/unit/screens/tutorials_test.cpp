// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

#include "links.h"
#include "platform/text_color.h"
#include "screens/Unit4.h"
#include "screens_fixture.h"

namespace vz::screens {
namespace {

class TutorialsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::EnsureApplication();
    form_ = std::make_unique<TForm4>();
    // Places the window away from the screen's corner and handles the pending events, so that the
    // later conversions to screen positions start from a window that is already shown.
    form_->move(100, 80);
    form_->show();
    QCoreApplication::processEvents();
  }

  // Which rows show red texts after a tick with the pointer at `global`: a bit per row.
  int RedRows(QPoint global) {
    // The colours are read right after this call without running the event loop, so the window's
    // own 10 ms timer cannot recolour the rows in between.
    form_->ColourRows(global);
    // Row 4 has a single text, listed twice so that the comparison of both halves works for it
    // too.
    const std::array<std::array<QLabel*, 2>, 4> texts = {{{form_->Label1, form_->Label2},
                                                          {form_->Label3, form_->Label4},
                                                          {form_->Label5, form_->Label6},
                                                          {form_->Label7, form_->Label7}}};
    int red = 0;
    for (int row = 0; row < 4; ++row) {
      const QColor first = vz::platform::TextColor(texts[row][0]);
      const QColor second = vz::platform::TextColor(texts[row][1]);
      EXPECT_EQ(first, second) << "row " << row + 1 << " half red";
      if (first == QColor(255, 0, 0)) {
        // Row 1 is bit 0, so rows 3 and 4 together give 4 + 8 = 0b1100.
        red |= 1 << row;
      } else {
        // Any colour other than pure red must be pure white; a third colour fails instead of
        // counting as not red.
        EXPECT_EQ(first, QColor(255, 255, 255)) << "row " << row + 1;
      }
    }
    return red;
  }

  std::unique_ptr<TForm4> form_;
};

TEST_F(TutorialsTest, RowsTurnRedExactlyWhileThePointerIsInTheirHotArea) {
  const QWidget* areas[] = {form_->LabelTut1, form_->LabelTut2, form_->LabelTut3, form_->LabelTut4};
  for (int row = 0; row < 4; ++row) {
    SCOPED_TRACE(row + 1);
    const QWidget* area = areas[row];
    const int w = area->width();
    const int h = area->height();
    // Turns a point relative to the hot area into the screen position that ColourRows expects.
    auto at = [area](int x, int y) { return area->mapToGlobal(QPoint(x, y)); };
    const int self = 1 << row;
    // Row 4's top edge lies in the overlap strip with row 3; row 3 reaches further right.
    const int below_top_left = row == 3 ? 1 << 2 : 0;
    // For row 4 this expects 8 | 4, both rows of the overlap; for the others only their own bit.
    EXPECT_EQ(RedRows(at(0, 0)), self | below_top_left) << "top-left corner";
    // The far edges are exclusive: in an area 200 wide, x = 199 is the last pixel inside and x =
    // 200 is already out.
    EXPECT_EQ(RedRows(at(w - 1, h - 1)), self) << "bottom-right pixel";
    EXPECT_EQ(RedRows(at(w, h / 2)), 0) << "right edge";
    // Above and below, only the row's own bit is checked, because a neighbouring row may be red
    // there; to the left and right no row at all may be red.
    EXPECT_EQ(RedRows(at(w / 2, h)) & self, 0) << "bottom edge";
    EXPECT_EQ(RedRows(at(-1, h / 2)), 0) << "left of it";
    EXPECT_EQ(RedRows(at(w / 2, -1)) & self, 0) << "above it";
  }
}

TEST_F(TutorialsTest, GapsOverlapAndOutsideTheWindow) {
  const QWidget* row1 = form_->LabelTut1;
  const QWidget* row2 = form_->LabelTut2;
  const QWidget* row3 = form_->LabelTut3;
  const QWidget* row4 = form_->LabelTut4;
  // Gaps between rows 1, 2 and 3.
  EXPECT_EQ(RedRows(row1->mapToGlobal(QPoint(100, row1->height() + 5))), 0);
  EXPECT_EQ(RedRows(row2->mapToGlobal(QPoint(100, row2->height() + 5))), 0);
  EXPECT_EQ(RedRows(row2->mapToGlobal(QPoint(100, -1))), 0);
  // The overlap strip: both rows' texts red.
  const QPoint strip = row4->mapToGlobal(QPoint(row4->width() / 2, 2));
  // The point was chosen from row 4's geometry alone. This makes sure that it lies in row 3 as
  // well, otherwise the next check would not test the overlap.
  ASSERT_TRUE(row3->rect().contains(row3->mapFromGlobal(strip)));
  EXPECT_EQ(RedRows(strip), 0b1100);
  // Below row 3 and left of row 4: nothing.
  EXPECT_EQ(RedRows(row3->mapToGlobal(QPoint(10, row3->height() + 3))), 0);
  // Outside the window.
  EXPECT_EQ(RedRows(QPoint(-500, -500)), 0);
  EXPECT_EQ(RedRows(form_->mapToGlobal(QPoint(form_->width() + 20, 30))), 0);
  // Back inside after being outside: within one tick.
  EXPECT_EQ(RedRows(row1->mapToGlobal(QPoint(3, 3))), 0b0001);
}

TEST_F(TutorialsTest, ClicksOpenTheRowsPagesAndTheStripOpensTheChannel) {
  testing::OpenedTargets opened;
  const QWidget* panel = form_->Panel1;
  auto click_at = [panel](QPoint in_panel) {
    // childAt() gives the topmost visible child, so the stacking order decides who gets the click.
    // It is null where only the panel itself lies, and then nothing is clicked.
    QWidget* target = panel->childAt(in_panel);
    if (target != nullptr) {
      QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(panel, in_panel));
    }
  };
  auto centre_of = [panel](const QWidget* area) {
    return area->mapTo(panel, area->rect().center());
  };
  // On the row 1 title text, the hot area above it takes the click.
  click_at(form_->Label1->mapTo(panel, QPoint(2, 2)));
  click_at(centre_of(form_->LabelTut2));
  click_at(centre_of(form_->LabelTut3));
  click_at(centre_of(form_->LabelTut4));
  // Hovering here reddens rows 3 and 4, but a click opens only row 4's page.
  click_at(form_->LabelTut4->mapTo(panel, QPoint(20, 1)));  // the overlap strip
  // The gap between rows 1 and 2 and the picture's margin open nothing.
  click_at(form_->LabelTut1->mapTo(panel, QPoint(100, form_->LabelTut1->height() + 5)));
  click_at(QPoint(3, 3));
  // Seven clicks, five pages: the last two clicks must leave no entry.
  EXPECT_EQ(opened.targets, (std::vector<std::string>{
                                links::kTutorial1Page, links::kTutorial2Page, links::kTutorial3Page,
                                links::kTutorialChannelPage, links::kTutorialChannelPage}));
}

TEST_F(TutorialsTest, TabWalksTheRowsAndEnterOrSpaceOpensThem) {
  testing::OpenedTargets opened;
  // The walk returns to its start after these four, so no other control takes part in the Tab
  // order.
  EXPECT_EQ(testing::TabWalk(form_.get()),
            (std::vector<QWidget*>{form_->LabelTut1, form_->LabelTut2, form_->LabelTut3,
                                   form_->LabelTut4}));
  QTest::keyClick(form_->LabelTut2, Qt::Key_Return);
  QTest::keyClick(form_->LabelTut4, Qt::Key_Space);
  EXPECT_EQ(opened.targets,
            (std::vector<std::string>{links::kTutorial2Page, links::kTutorialChannelPage}));
}

TEST_F(TutorialsTest, TicksWhileShownAndClosingStopsTheTimerAndEndsTheProgram) {
  // A window that was built but not shown, to prove that showing is what starts the timer.
  TForm4 hidden;
  EXPECT_FALSE(hidden.Timer1->isActive());
  EXPECT_TRUE(form_->Timer1->isActive());
  EXPECT_EQ(form_->Timer1->interval(), 10);
  QTimer::singleShot(0, [this] { form_->close(); });
  // Ends the loop with 99 if closing fails to, so a fault shows up as a failed test and not as a
  // hang.
  QTimer::singleShot(2000, [] { QCoreApplication::exit(99); });
  EXPECT_EQ(QCoreApplication::exec(), 0);
  EXPECT_FALSE(form_->Timer1->isActive());
}

}  // namespace
}  // namespace vz::screens
