#include "platform/message_box.h"

#include <QApplication>
#include <QMessageBox>

#include "platform/line_breaks.h"

namespace vz::platform {
namespace {

MessageSink& Sink() {
  static MessageSink sink;
  return sink;
}

// The window the message belongs to, for the box to be centred on it. Before the window
// manager has given it the focus, or without a window manager, no window is active; the
// message then belongs to the window the user sees.
QWidget* Owner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() != Qt::Popup &&
        window->windowType() != Qt::ToolTip)
      return window;
  }
  return nullptr;
}

}  // namespace

void ShowMessage(const std::string& text) {
  const std::string converted = MessageBoxLineBreaks(text);
  if (Sink()) {
    Sink()(converted);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  QString::fromUtf8(converted), QMessageBox::Ok, Owner());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
