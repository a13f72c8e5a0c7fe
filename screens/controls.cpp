// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "screens/controls.h"

#include <QApplication>
#include <QPixmap>

#include "platform/design_units.h"
#include "platform/line_breaks.h"
#include "platform/text_color.h"

using vz::platform::Dp;

namespace vz::screens {

// Places text and pictures given in design units, which the platform helpers turn into widget
// geometry. Labels take their size from font and text, so PlaceLabel and SetCaption both refit
// them, and a label can be placed before it has a caption. Pictures instead fill the box they are
// given, whatever the image's own size.
QFont ScreenFont(int height, bool bold, bool underline) {
  QFont font;
  font.setFamilies({"Tahoma", "DejaVu Sans Condensed", "Nimbus Sans", "DejaVu Sans"});
  font.setStyleHint(QFont::SansSerif);
  font.setPixelSize(Dp(height));
  font.setBold(bold);
  font.setUnderline(underline);
  return font;
}

void PlaceLabel(QLabel* label, int left, int top, const QFont& font, QColor color) {
  label->setFont(font);
  label->setAutoFillBackground(false);
  label->setAttribute(Qt::WA_TranslucentBackground);
  label->setContentsMargins(0, 0, 0, 0);
  label->move(vz::platform::DpEdge(left), vz::platform::DpEdge(top));
  vz::platform::SetTextColor(label, color);
  label->adjustSize();
}

void SetCaption(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(vz::platform::LabelLineBreaks(text)));
  label->adjustSize();
}

void PlacePicture(QLabel* label, int left, int top, int width, int height, const QImage& image) {
  const QRect bounds = vz::platform::DpRect(left, top, width, height);
  label->setGeometry(bounds);
  label->setAttribute(Qt::WA_TranslucentBackground);
  // The geometry is set by now, so a label without an image still keeps its box.
  if (image.isNull()) return;
  // Scaled to device pixels: at ratio 1.5 a box 200 wide gets 300 pixels, which the ratio set on
  // the pixmap shows 200 wide again.
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap = QPixmap::fromImage(
      image.scaled(qRound(bounds.width() * ratio), qRound(bounds.height() * ratio),
                   Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(ratio);
  label->setPixmap(pixmap);
}

QImage LoadPicture(const QString& path) {
  return QImage(path);
}

}  // namespace vz::screens
