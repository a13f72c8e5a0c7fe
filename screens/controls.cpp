#include "screens/controls.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

#include "platform/design_units.h"
#include "platform/line_breaks.h"
#include "platform/text_color.h"

using vz::platform::Dp;

namespace vz::screens {

ClickLabel::ClickLabel(QWidget* parent) : ClickLabel(QString(), parent) {}

ClickLabel::ClickLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setFocusPolicy(Qt::StrongFocus);
}

void ClickLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space) {
    QLabel::keyPressEvent(event);
    return;
  }
  event->accept();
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
  // Both screens are dark: a white dotted frame shows on them.
  QPainter painter(this);
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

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
  if (image.isNull()) return;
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
