// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A clickable label that the keyboard reaches too.
#pragma once

#include <QColor>
#include <QLabel>
#include <functional>

namespace vz::platform {

// A label or picture that runs `on_click` when the left button is pressed and released
// over it, as a click on a desktop control does, or when it has the keyboard focus and
// Enter or Space is pressed. Tab reaches it; a dotted frame shows the focus that came
// from the keyboard. When it got the focus otherwise (the window opening, a click), the
// first Tab only shows the frame, so that Tab starts where the focus is.
class ClickLabel : public QLabel {
 public:
  explicit ClickLabel(QWidget* parent);
  ClickLabel(const QString& text, QWidget* parent);
  std::function<void()> on_click;
  // What a screen reader calls it: a link opens a page, a button acts in the window.
  enum class AccessibleRole { kLink, kButton };
  AccessibleRole accessible_role = AccessibleRole::kLink;
  // The colour of the dotted focus frame: white shows on the dark screens; an invalid
  // colour draws it in the label's text colour.
  QColor focus_frame_color = Qt::white;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  bool pressed_ = false;
  bool keyboard_focus_ = false;
};

}  // namespace vz::platform
