// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/text_color.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPalette>
#include <QStyle>
#include <QStyleOptionTabWidgetFrame>
#include <QTabWidget>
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

// The designed colours were chosen on the light grey of a standard light desktop (Qt's own
// light palette): on it, or anything lighter, they read as designed, which for the red and
// the green is a little under kReadableContrast, and they are shown exactly.
const QColor kDesignedBackground(0xef, 0xef, 0xef);

// The colour the style fills a tab's pane with, taken from a small painting of it, since
// styles derive it from the palette in their own ways (Fusion from the button colour).
QColor TabPaneColor(const QTabWidget* tabs, const QPalette& palette) {
  constexpr int kSide = 32;
  QStyleOptionTabWidgetFrame option;
  option.initFrom(tabs);
  option.palette = palette;
  option.rect = QRect(0, 0, kSide, kSide);
  QImage image(kSide, kSide, QImage::Format_RGB32);
  image.fill(palette.color(QPalette::Window));
  QPainter painter(&image);
  tabs->style()->drawPrimitive(QStyle::PE_FrameTabWidget, &option, &painter, tabs);
  painter.end();
  return image.pixelColor(kSide / 2, kSide / 2);
}

// Where the widget's text is drawn: fields and editable lists on the base colour, buttons
// and choose-only lists on the button colour, anything else on what lies behind it: the
// first ancestor that fills its background, a tab's pane or the window.
QColor Background(const QWidget* widget) {
  const QPalette& palette = widget->palette();
  if (qobject_cast<const QLineEdit*>(widget) != nullptr) return palette.color(QPalette::Base);
  if (const auto* list = qobject_cast<const QComboBox*>(widget))
    return palette.color(list->isEditable() ? QPalette::Base : QPalette::Button);
  if (qobject_cast<const QAbstractButton*>(widget) != nullptr)
    return palette.color(QPalette::Button);
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w->autoFillBackground() || w->isWindow()) return palette.color(w->backgroundRole());
    // A tab's page sits in the tab widget's stack.
    const QWidget* stack = w->parentWidget();
    if (stack != nullptr && !w->isWindow()) {
      if (const auto* tabs = qobject_cast<const QTabWidget*>(stack->parentWidget()))
        return TabPaneColor(tabs, palette);
    }
  }
  return palette.color(QPalette::Window);
}

// Decided by the colour actually behind the text, whatever palette object holds it: under
// some desktop themes the style's standard palette is itself a dark one.
QColor ShownColor(const QWidget* widget, const QColor& wanted) {
  const QColor background = Background(widget);
  if (Luminance(background) >= Luminance(kDesignedBackground)) return wanted;
  return ReadableColor(wanted, background);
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

QColor ReadableLinkColor(const QWidget* widget) {
  return ShownColor(widget, widget->palette().color(QPalette::Active, QPalette::Link));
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
