// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QPointer>

#include "platform/click_label.h"
#include "platform/form.h"

namespace vz::platform {
namespace {

// A label's own text is what it says; the tutorials' hot areas are blanks and name
// themselves through their accessible name.
QString SpokenText(const QWidget* widget, const QString& text) {
  if (!widget->accessibleName().isEmpty()) return widget->accessibleName();
  return text.simplified();
}

class AccessibleClickLabel : public QAccessibleWidget {
 public:
  explicit AccessibleClickLabel(ClickLabel* label) : QAccessibleWidget(label, QAccessible::Link) {}

  // Asked each time: the window may settle a label's role after Qt first described it.
  QAccessible::Role role() const override {
    return Label()->accessible_role == ClickLabel::AccessibleRole::kButton ? QAccessible::Button
                                                                           : QAccessible::Link;
  }

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) return SpokenText(widget(), Label()->text());
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    return QStringList(pressAction()) + QAccessibleWidget::actionNames();
  }

  void doAction(const QString& action_name) override {
    if (action_name != pressAction()) {
      QAccessibleWidget::doAction(action_name);
      return;
    }
    // Later, from the event loop: a click may open a dialog of its own, which would
    // otherwise hold the screen reader's call unanswered until the dialog closes.
    QPointer<ClickLabel> label = Label();
    QMetaObject::invokeMethod(
        label,
        [label] {
          if (label && label->isEnabled() && label->on_click) label->on_click();
        },
        Qt::QueuedConnection);
  }

  QStringList keyBindingsForAction(const QString& action_name) const override {
    if (action_name == pressAction()) return {QStringLiteral("Return"), QStringLiteral("Space")};
    return QAccessibleWidget::keyBindingsForAction(action_name);
  }

 private:
  ClickLabel* Label() const { return static_cast<ClickLabel*>(widget()); }
};

class AccessibleNotice : public QAccessibleWidget {
 public:
  explicit AccessibleNotice(NoticeLabel* label)
      : QAccessibleWidget(label, QAccessible::Notification) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Name) {
      return SpokenText(widget(), static_cast<const QLabel*>(widget())->text());
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* Describe(const QString& class_name, QObject* object) {
  // Without their own meta-objects these classes arrive under their Qt base's name.
  if (class_name == QLatin1String("QLabel")) {
    if (auto* link = dynamic_cast<ClickLabel*>(object)) return new AccessibleClickLabel(link);
    if (auto* notice = dynamic_cast<NoticeLabel*>(object)) return new AccessibleNotice(notice);
  } else if (class_name == QLatin1String("QWidget")) {
    if (auto* form = dynamic_cast<Form*>(object)) {
      return new QAccessibleWidget(form, QAccessible::Window);
    }
  }
  return nullptr;
}

}  // namespace

void InstallAccessibility() {
  static const bool installed = [] {
    QAccessible::installFactory(Describe);
    return true;
  }();
  (void)installed;
}

NoticeLabel::NoticeLabel(QWidget* parent) : NoticeLabel(QString(), parent) {}

// The text is set once the label is one: Qt describes a label to assistive technology as
// its text is set, and keeps what it made then.
NoticeLabel::NoticeLabel(const QString& text, QWidget* parent) : QLabel(parent) {
  InstallAccessibility();
  setText(text);
}

void NoticeLabel::Announce() {
  if (!isVisible()) return;
  QAccessibleEvent shown(this, QAccessible::ObjectShow);
  QAccessible::updateAccessibility(&shown);
}

}  // namespace vz::platform
