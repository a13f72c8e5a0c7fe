// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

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

}  // namespace

QWidget* MessageOwner() {
  if (QWidget* active = QApplication::activeWindow()) return active;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (window->isVisible() && window->windowType() != Qt::Popup &&
        window->windowType() != Qt::ToolTip)
      return window;
  }
  return nullptr;
}

void ShowMessage(const std::string& text) {
  const std::string converted = MessageBoxLineBreaks(text);
  if (Sink()) {
    Sink()(converted);
    return;
  }
  QMessageBox box(QMessageBox::NoIcon, QApplication::applicationDisplayName(),
                  QString::fromUtf8(converted), QMessageBox::Ok, MessageOwner());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  box.exec();
}

MessageSink SetMessageSink(MessageSink sink) {
  MessageSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
