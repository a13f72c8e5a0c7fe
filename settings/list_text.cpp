// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/list_text.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>

#include "platform/raw_text.h"
#include "platform/text_color.h"

namespace vz::settings {
namespace {

// A pick list's text cannot be typed into, so a press on it opens the list as a press on
// its arrow does. The press is handed to the list as one on the arrow: the list then also
// ignores the release of the same click, which would otherwise close it at once.
class OpenOnClick : public QObject {
 public:
  explicit OpenOnClick(QComboBox* list) : QObject(list), list_(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !list_->isEnabled())
      return QObject::eventFilter(watched, event);
    const auto* press = static_cast<QMouseEvent*>(event);
    QStyleOptionComboBox option;
    option.initFrom(list_);
    option.editable = true;
    option.subControls = QStyle::SC_All;
    const QPoint arrow =
        list_->style()
            ->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow, list_)
            .center();
    QMouseEvent on_arrow(QEvent::MouseButtonPress, arrow, list_->mapToGlobal(arrow),
                         press->button(), press->buttons(), press->modifiers());
    QCoreApplication::sendEvent(list_, &on_arrow);
    return true;
  }

 private:
  QComboBox* list_;
};

}  // namespace

void SetUpList(QComboBox* list, ListKind kind) {
  if (kind == ListKind::kChooseOnly) {
    list->setEditable(false);
    return;
  }
  list->setEditable(true);
  // A typed value stays the list's text; it never becomes an item, and is never completed
  // into an item the user did not mean (typing "12" must not give "120").
  list->setInsertPolicy(QComboBox::NoInsert);
  list->setCompleter(nullptr);
  if (kind == ListKind::kPick) {
    list->lineEdit()->setReadOnly(true);
    list->lineEdit()->installEventFilter(new OpenOnClick(list));
  }
}

void SetListText(QComboBox* list, const std::string& text) {
  const QString wanted = platform::TextFromBytes(text);
  const int index = list->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const QString shown = index >= 0 || list->isEditable() ? wanted : QString();
  if (list->currentIndex() == index && list->currentText() == shown) return;
  list->setCurrentIndex(index);
  // A typed text may differ from the item, and a pick list shows a name that is no item.
  if (list->isEditable()) SetFieldText(list->lineEdit(), shown);
}

std::string ListText(const QComboBox* list) {
  return platform::BytesFromText(list->currentText());
}

void SetFieldText(QLineEdit* field, const QString& text) {
  if (text.size() > field->maxLength()) field->setMaxLength(static_cast<int>(text.size()));
  field->setText(text);
}

void AcceptDigitsOnly(QLineEdit* field, int max_length) {
  field->setMaxLength(max_length);
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
  // Once the user shortens a longer stored value, typing may not lengthen it again.
  QObject::connect(field, &QLineEdit::textChanged, field, [field, max_length](const QString& text) {
    field->setMaxLength(std::max(max_length, static_cast<int>(text.size())));
  });
}

void SetTextRed(QWidget* field, bool red) {
  // Clearing the mark gives the text the palette's own colour: black on the designed palette,
  // and what reads on a dark one.
  if (red) {
    platform::SetTextColor(field, Qt::red);
  } else {
    platform::ClearTextColor(field);
  }
}

bool IsTextRed(const QWidget* field) {
  return platform::TextColor(field) == Qt::red;
}

}  // namespace vz::settings
