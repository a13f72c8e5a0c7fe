// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/form.h"

#include <QApplication>
#include <QCloseEvent>
#include <QScreen>
#include <QShortcut>
#include <QShowEvent>
#include <QStyle>
#include <QTimer>
#include <QWindow>
#include <algorithm>

#include "platform/accessibility.h"
#include "platform/design_units.h"
#include "platform/window_frame.h"

namespace vz::platform {
namespace {

// How long after a show the window manager's frame is waited for, and how often it is looked
// for. Window managers frame a window within a few event-loop turns of its mapping; one that
// has not by then draws none.
constexpr qint64 kFrameWaitMs = 2000;
constexpr int kFrameLookMs = 10;
constexpr int kMostFramePlacings = 3;

}  // namespace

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

// The window manager's frame is known only once it has framed the window, a moment after
// the show: the title bar above, borders around. Where the frame it drew leaves the free
// area (the title bar above the screen's top, the bottom behind a panel), the window is
// fitted and placed again by that frame. Only in that moment, so that a window the user
// moves stays where the user puts it. The frame arrives with no event of its own to the
// widget, so it is looked for on a short timer.
void Form::WaitForFrame() {
  if (frame_timer_ == nullptr) {
    frame_timer_ = new QTimer(this);
    frame_timer_->setInterval(kFrameLookMs);
    connect(frame_timer_, &QTimer::timeout, this, [this] { LookForFrame(); });
  }
  frame_wait_.start();
  frame_placings_ = 0;
  frame_timer_->start();
}

void Form::LookForFrame() {
  if (!isVisible() || frame_wait_.hasExpired(kFrameWaitMs)) {
    frame_timer_->stop();
    return;
  }
  // What the window manager states, not Qt's reckoning from the window tree, which can catch
  // the frame half made and keep that.
  const std::optional<QMargins> margins = StatedFrame(windowHandle());
  if (!margins) return;
  QWindow* window = windowHandle();
  const QScreen* screen = TargetScreen();
  if (screen == nullptr ||
      screen->availableGeometry().contains(window->geometry().marginsAdded(*margins))) {
    frame_timer_->stop();
    return;
  }
  FitToScreen();
  const QPoint place = FramePosition();
  // Placed, but too large for the free area: its top-left corner is where it can be.
  if (window->geometry().marginsAdded(*margins).topLeft() == place ||
      frame_placings_ == kMostFramePlacings) {
    frame_timer_->stop();
    return;
  }
  // A window manager may still be placing the window by its own rules as it frames it and
  // override this once: the frame is looked at again until it stands. The client's place
  // is given, which means the same whatever the window manager takes a position to include.
  ++frame_placings_;
  window->setPosition(place + QPoint(margins->left(), margins->top()));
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
    if (FrameMargins().isNull()) WaitForFrame();
  }
}

const QScreen* Form::TargetScreen() const {
  const QScreen* screen =
      designed_position_ ? QGuiApplication::screenAt(*designed_position_) : nullptr;
  return screen != nullptr ? screen : QGuiApplication::primaryScreen();
}

// The frame is known once the window has been on screen; before, it counts as none.
QMargins Form::FrameMargins() const {
  if (windowHandle() == nullptr) return QMargins();
  return StatedFrame(windowHandle()).value_or(windowHandle()->frameMargins());
}

void Form::FitToScreen() {
  const QScreen* screen = TargetScreen();
  if (layout_.Empty() || screen == nullptr) return;
  FitFont(screen->availableGeometry().size());
}

QPoint Form::FramePosition() const {
  const QScreen* screen = TargetScreen();
  if (screen == nullptr) return pos();
  const QRect area = screen->availableGeometry();
  const QMargins margins = FrameMargins();
  QRect frame(QPoint(), size().grownBy(margins));
  frame.moveTopLeft(designed_position_.value_or(area.center() - frame.center()));
  return PlaceWithin(frame, area);
}

void Form::PlaceOnScreen() {
  if (TargetScreen() != nullptr) move(FramePosition());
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
