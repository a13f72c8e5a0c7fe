// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/question_box.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "platform/line_breaks.h"
#include "platform/message_box.h"

namespace vz::platform {
namespace {

// Puts a question to the user, or to the sink when one is set, and gives back the answer as an
// index into the caller's list of captions. Line breaks are converted before that choice, so a
// sink sees the same text as the box.
QuestionSink& Sink() {
  static QuestionSink sink;
  return sink;
}

}  // namespace

int AskQuestion(const std::string& text, const std::vector<std::string>& buttons,
                int escape_answer) {
  const std::string converted = MessageBoxLineBreaks(text);
  if (Sink()) return Sink()(converted, buttons, escape_answer);
  QMessageBox box(QMessageBox::Question, QApplication::applicationDisplayName(),
                  QString::fromUtf8(converted), QMessageBox::NoButton, MessageOwner());
  box.setWindowFlag(Qt::WindowStaysOnTopHint);
  std::vector<QPushButton*> pushed;
  pushed.reserve(buttons.size());
  for (const std::string& caption : buttons)
    pushed.push_back(box.addButton(QString::fromUtf8(caption), QMessageBox::ActionRole));
  if (!pushed.empty()) box.setDefaultButton(pushed.front());
  // An index outside the list, such as -1, names no button here, yet the last return can still
  // hand it back.
  if (escape_answer >= 0 && escape_answer < static_cast<int>(pushed.size()))
    box.setEscapeButton(pushed[static_cast<size_t>(escape_answer)]);
  box.exec();
  // Buttons were stored in caption order, so the position found is the answer, wherever the style
  // places them.
  for (size_t i = 0; i < pushed.size(); ++i) {
    if (box.clickedButton() == pushed[i]) return static_cast<int>(i);
  }
  return escape_answer;
}

QuestionSink SetQuestionSink(QuestionSink sink) {
  QuestionSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
