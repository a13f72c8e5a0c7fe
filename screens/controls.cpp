#include "screens/controls.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPixmap>

#include "platform/design_units.h"
#include "platform/line_breaks.h"

using vz::platform::Dp;

namespace vz::screens {

void ClickLabel::mousePressEvent(QMouseEvent* event) {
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
  label->move(Dp(left), Dp(top));
  SetFontColor(label, color);
  label->adjustSize();
}

void SetCaption(QLabel* label, const std::string& text) {
  label->setText(QString::fromStdString(vz::platform::LabelLineBreaks(text)));
  label->adjustSize();
}

void SetFontColor(QLabel* label, QColor color) {
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, color);
  label->setPalette(palette);
}

QColor FontColor(const QLabel* label) {
  return label->palette().color(QPalette::WindowText);
}

void PlacePicture(QLabel* label, int left, int top, int width, int height, const QImage& image) {
  label->setGeometry(Dp(left), Dp(top), Dp(width), Dp(height));
  label->setAttribute(Qt::WA_TranslucentBackground);
  if (image.isNull()) return;
  const qreal ratio = qApp ? qApp->devicePixelRatio() : 1.0;
  QPixmap pixmap =
      QPixmap::fromImage(image.scaled(qRound(Dp(width) * ratio), qRound(Dp(height) * ratio),
                                      Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
  pixmap.setDevicePixelRatio(ratio);
  label->setPixmap(pixmap);
}

QImage LoadPicture(const QString& path) {
  return QImage(path);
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

}  // namespace vz::screens
