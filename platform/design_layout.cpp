// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/design_layout.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>
#include <cmath>

namespace vz::platform {

int ScaledDp(int design_units, qreal factor) {
  // At factor 1 exactly Dp's integer arithmetic: 2/3 of the units, rounded down.
  return static_cast<int>(std::floor(design_units * 2.0 * factor / 3.0 + 1e-9));
}

int FieldHeight(const QWidget* control) {
  QLineEdit field;
  QComboBox list;
  list.addItem("0");
  int height = 0;
  for (QWidget* input : {static_cast<QWidget*>(&field), static_cast<QWidget*>(&list)}) {
    input->setStyle(control->style());
    input->setFont(control->font());
    height = std::max(height, input->sizeHint().height());
  }
  return height;
}

QSize NeededSize(const QWidget* control) {
  if (qobject_cast<const QLineEdit*>(control) != nullptr) return {0, control->sizeHint().height()};
  if (const auto* list = qobject_cast<const QComboBox*>(control)) {
    // A list whose text can be typed or runs long (the adapters) scrolls it; one the user
    // only chooses from shows its items whole.
    if (list->lineEdit() != nullptr) return {0, list->sizeHint().height()};
    return list->sizeHint();
  }
  if (const auto* group = qobject_cast<const QGroupBox*>(control)) {
    QStyleOptionGroupBox option;
    option.initFrom(group);
    option.text = group->title();
    option.subControls = QStyle::SC_GroupBoxLabel;
    const QRect label = group->style()->subControlRect(QStyle::CC_GroupBox, &option,
                                                       QStyle::SC_GroupBoxLabel, group);
    // The title and as much again on its left as the style leaves before it.
    return {label.right() + 1 + std::max(0, label.left()), 0};
  }
  if (const auto* button = qobject_cast<const QPushButton*>(control)) {
    // A push button's text and the style's margins around it; its least width is the
    // style's wish, not a need.
    const QSize text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text());
    const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
    return {text.width() + 2 * margin, text.height() + 4};
  }
  if (const auto* tabs = qobject_cast<const QTabWidget*>(control))
    return {tabs->tabBar()->sizeHint().width(), 0};
  return control->sizeHint();
}

void DesignLayout::Place(QWidget* control, int left, int top, int width, int height, QSize room,
                         QMargins outset) {
  const Entry entry{control, QRect(left, top, width, height), room, outset};
  // A control placed again moves to its new place.
  for (Entry& placed : entries_) {
    if (placed.control == control) {
      placed = entry;
      return;
    }
  }
  entries_.push_back(entry);
}

QSizeF DesignLayout::Scale() const {
  qreal width = 1;
  qreal height = 1;
  for (const Entry& entry : entries_) {
    QSize needed = NeededSize(entry.control);
    if (entry.design.height() == kRowHeight)
      needed.setHeight(std::max(needed.height(), FieldHeight(entry.control)));
    // The outset is the design's own: a control given pixels beyond its place needs that
    // much less of it.
    needed -= QSize(entry.outset.left() + entry.outset.right(),
                    entry.outset.top() + entry.outset.bottom());
    if (entry.room.width() != kAnyRoom)
      width = std::max(width, qreal(needed.width()) / ScaledDp(entry.room.width(), 1));
    if (entry.room.height() != kAnyRoom)
      height = std::max(height, qreal(needed.height()) / ScaledDp(entry.room.height(), 1));
  }
  return {width, height};
}

void DesignLayout::Apply(QSizeF scale) const {
  for (const Entry& entry : entries_) {
    QWidget* control = entry.control;
    const QRect& design = entry.design;
    const QSize hint = control->sizeHint();
    const int width =
        design.width() == kNaturalSize ? hint.width() : ScaledDp(design.width(), scale.width());
    const int height = design.height() == kNaturalSize ? hint.height()
                       : design.height() == kRowHeight ? FieldHeight(control)
                                                       : ScaledDp(design.height(), scale.height());
    const QRect placed(ScaledDp(design.left(), scale.width()),
                       ScaledDp(design.top(), scale.height()), width, height);
    control->setGeometry(placed.marginsAdded(entry.outset));
  }
}

}  // namespace vz::platform
