// The colour of a control's text, set the one way every window uses: its palette (no style
// sheets), for labels and for fields alike.
#pragma once

#include <QColor>
#include <QWidget>

namespace vz::platform {

void SetTextColor(QWidget* widget, const QColor& color);
QColor TextColor(const QWidget* widget);

}  // namespace vz::platform
