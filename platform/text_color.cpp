#include "platform/text_color.h"

#include <QPalette>

namespace vz::platform {

// Labels draw their text in WindowText, fields and lists in Text; one colour sets both.
void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, color);
  palette.setColor(QPalette::Text, color);
  widget->setPalette(palette);
}

QColor TextColor(const QWidget* widget) {
  return widget->palette().color(QPalette::WindowText);
}

}  // namespace vz::platform
