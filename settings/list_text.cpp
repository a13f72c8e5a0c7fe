#include "settings/list_text.h"

#include <QEvent>
#include <QLineEdit>

namespace vz::settings {
namespace {

// A pick list's text cannot be typed into, so a click on it opens the list instead.
class OpenOnClick : public QObject {
 public:
  explicit OpenOnClick(QComboBox* list) : QObject(list), list_(list) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress && list_->isEnabled()) {
      list_->showPopup();
      return true;
    }
    return QObject::eventFilter(watched, event);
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
  const QString wanted = QString::fromStdString(text);
  const int index = list->findText(wanted, Qt::MatchExactly | Qt::MatchCaseSensitive);
  const QString shown = index >= 0 || list->isEditable() ? wanted : QString();
  if (list->currentIndex() == index && list->currentText() == shown) return;
  if (index >= 0) {
    list->setCurrentIndex(index);
    if (list->isEditable()) list->setEditText(shown);  // a typed text may differ from the item
    return;
  }
  list->setCurrentIndex(-1);
  if (list->isEditable()) list->setEditText(shown);
}

std::string ListText(const QComboBox* list) {
  return list->currentText().toStdString();
}

void SetTextRed(QWidget* field, bool red) {
  QPalette palette = field->palette();
  palette.setColor(QPalette::Text, red ? Qt::red : Qt::black);
  field->setPalette(palette);
}

bool IsTextRed(const QWidget* field) {
  return field->palette().color(QPalette::Text) == Qt::red;
}

}  // namespace vz::settings
