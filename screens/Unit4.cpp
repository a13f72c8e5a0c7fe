// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The tutorials screen (Form4, TForm4).
#include "screens/Unit4.h"

#include <QCursor>
#include <QPainter>
#include <QShowEvent>
#include <utility>

#include "links.h"
#include "platform/design_units.h"
#include "platform/shell_open.h"
#include "platform/text_color.h"

using vz::platform::Dp;
using vz::screens::ClickLabel;
using vz::screens::PlaceLabel;
using vz::screens::PlacePicture;
using vz::screens::ScreenFont;
using vz::screens::SetCaption;

namespace {

const QColor kBackground(15, 15, 15);
const QColor kRed(255, 0, 0);
const QColor kWhite(255, 255, 255);

QLabel* MakeText(QWidget* parent, int left, int top, int height, const char* text) {
  auto* label = new QLabel(parent);
  PlaceLabel(label, left, top, ScreenFont(height, true), kWhite);
  SetCaption(label, text);
  return label;
}

// A row's clickable area: a label of seven blanks, transparent, above everything else.
ClickLabel* MakeHotArea(QWidget* parent, int left, int top, int width, int height,
                        std::function<void()> on_click) {
  auto* area = new ClickLabel("       ", parent);
  area->setAttribute(Qt::WA_TranslucentBackground);
  area->setGeometry(vz::platform::DpRect(left, top, width, height));
  area->setCursor(Qt::PointingHandCursor);
  area->on_click = std::move(on_click);
  return area;
}

}  // namespace

namespace vz::screens {

void BevelPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), kBackground);
  // A bevel given one colour draws both its shaded sides in it.
  const int bevel = Dp(6);
  QRect inner = rect();
  for (int i = 0; i < bevel; ++i) {
    painter.setPen(kRed);
    painter.drawRect(inner.adjusted(0, 0, -1, -1));
    inner.adjust(1, 1, -1, -1);
  }
}

}  // namespace vz::screens

TForm4::TForm4() : Form("Watch my YouTube tutorials for help!", 874, 568, Frame::kDialog) {
  setObjectName("Form4");
  setAutoFillBackground(true);
  QPalette background = palette();
  background.setColor(QPalette::Window, kBackground);
  setPalette(background);

  Panel1 = new vz::screens::BevelPanel(this);
  Panel1->setGeometry(0, 0, Dp(873), Dp(568));

  Image1 = new QLabel(Panel1);
  PlacePicture(Image1, 20, 16, 298, 489, vz::screens::LoadPicture(":/pictures/tutorials.png"));
  Label1 = MakeText(Panel1, 328, 64, 20, "Vizmora Tutorial1 :");
  Label2 = MakeText(Panel1, 328, 104, 20, "All the basic keys you must know!");
  Label4 = MakeText(Panel1, 328, 224, 20, "Vizmora Tutorial2 :");
  Label3 = MakeText(Panel1, 328, 264, 20, "What's new in Vizmora 3.0?");
  Label6 = MakeText(Panel1, 328, 376, 20, "Vizmora Tutorial3 :");
  Label5 = MakeText(Panel1, 328, 416, 20, "How to create a double-preset :)");
  Image2 = new QLabel(Panel1);
  PlacePicture(Image2, 536, 520, 45, 32, vz::screens::LoadPicture(":/pictures/videomark.png"));
  Label7 =
      MakeText(Panel1, 592, 520, vz::screens::kDefaultFontHeight, vz::links::kTutorialChannelPage);

  // Made last and in row order, so they lie above the texts and row 4 above row 3.
  LabelTut1 = MakeHotArea(Panel1, 16, 16, 851, 153, [this] { LabelTut1Click(); });
  LabelTut2 = MakeHotArea(Panel1, 16, 184, 851, 153, [this] { LabelTut2Click(); });
  LabelTut3 = MakeHotArea(Panel1, 16, 352, 851, 153, [this] { LabelTut3Click(); });
  LabelTut4 = MakeHotArea(Panel1, 504, 496, 361, 65, [this] { LabelTut4Click(); });

  // Runs only while the window is on screen: the colours of a hidden window are never
  // seen, and a timer every 10 ms would cost the idle program its sleep.
  Timer1 = new QTimer(this);
  Timer1->setInterval(10);
  connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });

  // Tab walks the rows, Enter or Space opens the one with the focus.
  const std::array<std::pair<QWidget*, QString>, 4> names = {{
      {LabelTut1, Label1->text() + " " + Label2->text()},
      {LabelTut2, Label4->text() + " " + Label3->text()},
      {LabelTut3, Label6->text() + " " + Label5->text()},
      {LabelTut4, Label7->text()},
  }};
  for (const auto& [area, name] : names) area->setAccessibleName(name);

  CloseOnEscape();
  CenterOnScreen();
}

void TForm4::showEvent(QShowEvent* event) {
  Form::showEvent(event);
  if (!event->spontaneous()) {
    FormShow();
  } else {
    Timer1->start();  // restored from the task bar
  }
}

void TForm4::hideEvent(QHideEvent* event) {
  Form::hideEvent(event);
  Timer1->stop();
}

void TForm4::FormShow() {
  if (!Timer1->isActive()) Timer1->start();
}

void TForm4::Timer1Timer() {
  vz::platform::BringToFront(this);
  ColourRows(QCursor::pos());
}

void TForm4::ColourRows(QPoint pointer) {
  struct Row {
    const QWidget* area;
    std::array<QLabel*, 2> texts;
  };
  const std::array<Row, 4> rows = {{
      {LabelTut1, {Label1, Label2}},
      {LabelTut2, {Label3, Label4}},
      {LabelTut3, {Label5, Label6}},
      {LabelTut4, {Label7, nullptr}},
  }};
  for (const Row& row : rows) {
    // Left and top edges count as inside, right and bottom edges as outside.
    const QPoint local = row.area->mapFromGlobal(pointer);
    const bool inside = local.x() >= 0 && local.y() >= 0 && local.x() < row.area->width() &&
                        local.y() < row.area->height();
    for (QLabel* text : row.texts) {
      if (text) vz::platform::SetTextColor(text, inside ? kRed : kWhite);
    }
  }
}

void TForm4::LabelTut1Click() {
  vz::platform::ShellOpen(vz::links::kTutorial1Page);
}
void TForm4::LabelTut2Click() {
  vz::platform::ShellOpen(vz::links::kTutorial2Page);
}
void TForm4::LabelTut3Click() {
  vz::platform::ShellOpen(vz::links::kTutorial3Page);
}
void TForm4::LabelTut4Click() {
  vz::platform::ShellOpen(vz::links::kTutorialChannelPage);
}

void TForm4::FormClose() {
  Timer1->stop();
  vz::platform::TerminateApplication();
}
