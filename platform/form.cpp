#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QWindow>
#include <algorithm>

#include "platform/design_units.h"

namespace vz::platform {

Form::Form(const QString& caption, int client_width, int client_height, Frame frame) {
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
  if (!event->spontaneous()) PlaceOnScreen();
}

void Form::PlaceOnScreen() {
  const QScreen* screen =
      designed_position_ ? QGuiApplication::screenAt(*designed_position_) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return;
  const QRect area = screen->availableGeometry();
  // The frame is known once the window has been on screen; before, it counts as none.
  const QMargins margins = windowHandle() != nullptr ? windowHandle()->frameMargins() : QMargins();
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
