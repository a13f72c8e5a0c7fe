// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/message_box.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <climits>

#include "platform/line_breaks.h"

namespace vz::platform {
namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

// A message box is as tall as its text. Room kept below a text for the box's button and
// frame, and the width its lines wrap at.
constexpr int kRoomForButton = 160;
constexpr int kWrapWidth = 480;

QRect ScreenRoom(const QWidget* owner) {
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  return screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 640, 480);
}

bool TallerThanTheScreen(const QString& text, const QWidget* owner) {
  const QFontMetrics metrics(QApplication::font("QMessageBox"));
  const QRect needed =
      metrics.boundingRect(QRect(0, 0, kWrapWidth, INT_MAX / 4), Qt::TextWordWrap, text);
  return needed.height() > ScreenRoom(owner).height() - kRoomForButton;
}

// A text longer than the screen (a path of thousands of characters) would push a message
// box's button below the screen's edge, out of reach: it scrolls instead, in a box of the
// screen's height.
void ShowScrollingMessage(const QString& text, QWidget* owner) {
  QDialog box(owner);
  box.setWindowTitle(QApplication::applicationDisplayName());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  auto* layout = new QVBoxLayout(&box);
  auto* label = new QLabel(text);
  label->setWordWrap(true);
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* scroll = new QScrollArea;
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setWidget(label);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);
  layout->addWidget(scroll);
  layout->addWidget(buttons);
  const QRect room = ScreenRoom(owner);
  // Room for the window manager's frame as well.
  const QSize size(std::min(kWrapWidth + 60, room.width() - 16), room.height() - 48);
  box.resize(size);
  QRect placed(QPoint(), size);
  placed.moveCenter(owner != nullptr ? owner->window()->geometry().center() : room.center());
  placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() - size.width()));
  placed.moveTop(room.top() + 24);
  box.move(placed.topLeft());
  box.exec();
}

}  // namespace

QWidget* MessageOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() != Qt::Popup &&
        window->windowType() != Qt::ToolTip)
      return window;
  }
  return nullptr;
}

void ShowMessage(const std::string& text) {
  const std::string converted = MessageBoxLineBreaks(text);
  if (Sink()) {
    Sink()(converted);
    return;
  }
  const QString shown = QString::fromUtf8(converted);
  if (TallerThanTheScreen(shown, MessageOwner()))
    return ShowScrollingMessage(shown, MessageOwner());
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(), shown,
                  QMessageBox::Ok, MessageOwner());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

MessageSink SetMessageSink(MessageSink sink) {
  // The old sink is moved out before the new one is stored, so a caller can restore it by passing
  // the returned value back in.
  MessageSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
