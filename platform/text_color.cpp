// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/text_color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPalette>
#include <QStyle>
#include <algorithm>
#include <cmath>

namespace vz::platform {
namespace {

constexpr const char* kWantedProperty = "vzTextColor";

double Linear(double channel) {
  return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double Luminance(const QColor& color) {
  const QColor rgb = color.toRgb();
  return 0.2126 * Linear(rgb.redF()) + 0.7152 * Linear(rgb.greenF()) + 0.0722 * Linear(rgb.blueF());
}

// Where the widget's text is drawn: fields and editable lists on the base colour, buttons
// and choose-only lists on the button colour, labels on the window colour.
QPalette::ColorRole BackgroundRole(const QWidget* widget) {
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) return QPalette::Base;
  if (const auto* list = qobject_cast<const QComboBox*>(widget))
    return list->isEditable() ? QPalette::Base : QPalette::Button;
  if (qobject_cast<const QAbstractButton*>(widget) != nullptr) return QPalette::Button;
  return widget->backgroundRole();
}

// The designed colour on the style's own palette; elsewhere the colour that reads on the
// background. Styles draw a tab's pane or a list's face a shade lighter than the palette's
// colour, so a light text on a dark background is measured against that shade.
QColor ShownColor(const QWidget* widget, const QColor& wanted) {
  const QPalette::ColorRole role = BackgroundRole(widget);
  const QColor background = widget->palette().color(QPalette::Active, role);
  if (background == widget->style()->standardPalette().color(QPalette::Active, role)) return wanted;
  const bool dark = ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
  return ReadableColor(wanted, dark ? background.lighter(130) : background);
}

void Show(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  if (palette.color(QPalette::WindowText) == color && palette.color(QPalette::Text) == color &&
      palette.isBrushSet(QPalette::Active, QPalette::WindowText))
    return;
  // Labels draw their text in WindowText, fields and lists in Text; one colour sets both.
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

// Shows the wanted colour anew when the palette changes under a widget (the desktop's
// theme, or the program's palette).
class Keeper : public QObject {
 public:
  using QObject::QObject;

  static Keeper& Instance() {
    static Keeper* keeper = new Keeper(QCoreApplication::instance());
    return *keeper;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange ||
        type == QEvent::StyleChange) {
      auto* widget = static_cast<QWidget*>(watched);
      const QVariant wanted = widget->property(kWantedProperty);
      if (wanted.isValid()) Show(widget, ShownColor(widget, wanted.value<QColor>()));
    }
    return false;
  }
};

}  // namespace

double ContrastRatio(const QColor& a, const QColor& b) {
  const double la = Luminance(a);
  const double lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableColor(const QColor& wanted, const QColor& background) {
  if (ContrastRatio(wanted, background) >= kReadableContrast) return wanted;
  const bool lighten = ContrastRatio(Qt::white, background) > ContrastRatio(Qt::black, background);
  float hue = 0;
  float saturation = 0;
  float lightness = 0;
  wanted.toHsl().getHslF(&hue, &saturation, &lightness);
  // Lightness in steps of one level of 255: the first colour that reads is the nearest.
  for (int step = 1; step <= 255; ++step) {
    const float moved = std::clamp(lightness + (lighten ? step : -step) / 255.0f, 0.0f, 1.0f);
    const QColor candidate = QColor::fromHslF(hue, saturation, moved).toRgb();
    if (ContrastRatio(candidate, background) >= kReadableContrast) return candidate;
    if (moved == 0.0f || moved == 1.0f) break;
  }
  return lighten ? QColor(Qt::white) : QColor(Qt::black);
}

void SetTextColor(QWidget* widget, const QColor& color) {
  const bool first = !widget->property(kWantedProperty).isValid();
  widget->setProperty(kWantedProperty, color);
  if (first) widget->installEventFilter(&Keeper::Instance());
  Show(widget, ShownColor(widget, color));
}

void ClearTextColor(QWidget* widget) {
  if (!widget->property(kWantedProperty).isValid()) return;
  widget->setProperty(kWantedProperty, QVariant());
  widget->removeEventFilter(&Keeper::Instance());
  // Every other colour the widget was given stays; the text's falls back to the palette's.
  const QPalette given = widget->palette();
  QPalette palette;
  for (int group = 0; group < QPalette::NColorGroups; ++group) {
    for (int role = 0; role < QPalette::NColorRoles; ++role) {
      const auto g = static_cast<QPalette::ColorGroup>(group);
      const auto r = static_cast<QPalette::ColorRole>(role);
      if (r == QPalette::WindowText || r == QPalette::Text || !given.isBrushSet(g, r)) continue;
      palette.setBrush(g, r, given.brush(g, r));
    }
  }
  widget->setPalette(palette);
}

QColor TextColor(const QWidget* widget) {
  const QVariant wanted = widget->property(kWantedProperty);
  return wanted.isValid() ? wanted.value<QColor>() : widget->palette().color(QPalette::WindowText);
}

}  // namespace vz::platform
