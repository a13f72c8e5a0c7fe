// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QWindow>
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/design_units.h"

namespace vz::platform {

Form::Form(const QString& caption, int client_width, int client_height, Frame frame)
    : client_width_(client_width), client_height_(client_height) {
  InstallAccessibility();
  setWindowTitle(caption);
  Qt::WindowFlags flags = Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint;
  flags |= frame == Frame::kToolWindow ? Qt::Tool : (Qt::Window | Qt::MSWindowsFixedSizeDialogHint);
  setWindowFlags(flags);
  setFixedSize(Dp(client_width), Dp(client_height));
}

void Form::CenterOnScreen() {
  designed_position_.reset();
}

void Form::SetDesignedPosition(int left, int top) {
  designed_position_ = QPoint(Dp(left), Dp(top));
}

void Form::ShowInFront() {
  show();
  raise();
  activateWindow();
}

void Form::CloseOnEscape() {
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  connect(escape, &QShortcut::activated, this, &QWidget::close);
}

void Form::CloseWithoutAsking() {
  asking_ = false;
  close();
  asking_ = true;
}

void Form::ApplyLayout() {
  const QSizeF scale = layout_.Scale();
  setFixedSize(ScaledDp(client_width_, scale.width()), ScaledDp(client_height_, scale.height()));
  layout_.Apply(scale);
}

void Form::FitFont(QSize room) {
  fitting_ = true;
  // The desktop's font first: the window's own goes back to following the application's.
  if (testAttribute(Qt::WA_SetFont)) setFont(QFont());
  QMargins frame = FrameMargins();
  // Before the window has been on screen its frame is not known: count a title bar.
  if (frame.isNull()) frame.setTop(style()->pixelMetric(QStyle::PM_TitleBarHeight));
  auto fits = [&](QSizeF scale) {
    return ScaledDp(client_width_, scale.width()) + frame.left() + frame.right() <= room.width() &&
           ScaledDp(client_height_, scale.height()) + frame.top() + frame.bottom() <= room.height();
  };
  QSizeF scale = layout_.Scale();
  while (!fits(scale) && (scale.width() > 1 || scale.height() > 1)) {
    QFont smaller = font();
    if (smaller.pointSizeF() > 0) {
      if (smaller.pointSizeF() <= 1) break;
      smaller.setPointSizeF(smaller.pointSizeF() - 0.5);
    } else {
      if (smaller.pixelSize() <= 1) break;
      smaller.setPixelSize(smaller.pixelSize() - 1);
    }
    setFont(smaller);
    scale = layout_.Scale();
  }
  fitting_ = false;
  ApplyLayout();
}

void Form::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // The desktop's font changed while the window is open.
  if (event->type() == QEvent::ApplicationFontChange && !fitting_ && isVisible()) FitToScreen();
}

void Form::closeEvent(QCloseEvent* event) {
  if (asking_ && !FormCloseQuery()) {
    event->ignore();
    return;
  }
  FormClose();
  event->accept();
}

void Form::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // A window restored by the user stays where the user left it.
  if (!event->spontaneous()) {
    FitToScreen();
    PlaceOnScreen();
  }
}

const QScreen* Form::TargetScreen() const {
  const QScreen* screen =
      designed_position_ ? QGuiApplication::screenAt(*designed_position_) : nullptr;
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The frame is known once the window has been on screen; before, it counts as none.
QMargins Form::FrameMargins() const {
  return windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
}

void Form::FitToScreen() {
  const QScreen* screen = TargetScreen();
  if (layout_.Empty() || screen == nullptr) return;
  FitFont(screen->availableGeometry().size());
}

void Form::PlaceOnScreen() {
  const QScreen* screen = TargetScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  const QMargins margins = FrameMargins();
  QRect frame(QPoint(), size().grownBy(margins));
  frame.moveTopLeft(designed_position_.value_or(area.center() - frame.center()));
  move(PlaceWithin(frame, area));
}

QPoint PlaceWithin(const QRect& frame, const QRect& area) {
  if (area.contains(frame)) return frame.topLeft();
  QRect placed = frame;
  placed.moveCenter(area.center());
  // Too large for the area: keep the top-left corner, with the title bar, reachable.
  placed.moveLeft(
      std::max(area.left(), std::min(placed.left(), area.right() + 1 - placed.width())));
  placed.moveTop(std::max(area.top(), std::min(placed.top(), area.bottom() + 1 - placed.height())));
  return placed.topLeft();
}

void TerminateApplication() {
  QCoreApplication::exit(0);
}

void BringToFront(QWidget* window) {
  if (QApplication::activeModalWidget() != nullptr || !window->isVisible()) return;
  if (window->isActiveWindow()) return;
  // A desktop lets only the program the user works in take the foreground; taking it from
  // another program on every tick would leave the user no other window (the browser a
  // link just opened, say). The window stays on top of them all the same.
  if (QGuiApplication::applicationState() != Qt::ApplicationActive) return;
  window->raise();
  window->activateWindow();
}

}  // namespace vz::platform
