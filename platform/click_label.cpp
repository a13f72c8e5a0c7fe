// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/click_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "platform/accessibility.h"

namespace vz::platform {

// Mouse and key handlers both end in on_click, which may be empty and is tested before each call.
// The press handler arms pressed_ and the release handler consumes it. The focus handlers set
// keyboard_focus_, which paintEvent reads to draw the frame and focusNextPrevChild reads to decide
// whether Tab moves on.
ClickLabel::ClickLabel(QWidget* parent) : ClickLabel(QString(), parent) {}

// The text is set once the label is one: Qt describes a label to assistive technology as
// its text is set, and keeps what it made then.
ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  setFocusPolicy(Qt::StrongFocus);
  InstallAccessibility();
  setText(text);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
  // Repeats of a held key are accepted but run nothing, so one long press clicks once.
  if (!event->isAutoRepeat() && on_click) on_click();
}

void ClickLabel::focusInEvent(QFocusEvent* event) {
  const Qt::FocusReason reason = event->reason();
  keyboard_focus_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
  QLabel::focusInEvent(event);
  update();
}

void ClickLabel::focusOutEvent(QFocusEvent* event) {
  keyboard_focus_ = false;
  QLabel::focusOutEvent(event);
  update();
}

// Returning true without moving the focus uses up the first Tab or Shift+Tab; the next one finds
// keyboard_focus_ set and leaves.
bool ClickLabel::focusNextPrevChild(bool next) {
  if (hasFocus() && !keyboard_focus_) {
    keyboard_focus_ = true;
    update();
    return true;
  }
  return QLabel::focusNextPrevChild(next);
}

void ClickLabel::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  if (!keyboard_focus_ || !hasFocus()) return;
  QPainter painter(this);
  const QColor frame =
      focus_frame_color.isValid() ? focus_frame_color : palette().color(QPalette::WindowText);
  painter.setPen(QPen(frame, 1, Qt::DotLine));
  // A one-pixel outline reaches one pixel past the rectangle's size: a 100 by 20 label needs 99 by
  // 19.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void ClickLabel::mousePressEvent(QMouseEvent* event) {
  // Pressing another button meanwhile disarms a pending left click.
  pressed_ = event->button() == Qt::LeftButton;
  event->accept();
}

void ClickLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  event->accept();
  if (click && on_click) on_click();
}

}  // namespace vz::platform
