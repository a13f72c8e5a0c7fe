// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "help/help.h"

#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <string>
#include <string_view>
#include <unordered_map>

#include "help/hover_texts.h"
#include "help/troubleshooting.h"
#include "platform/click_label.h"
#include "platform/file_system.h"
#include "platform/line_breaks.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "settings/Unit1.h"
#include "settings/options.h"

namespace vz::help {
namespace {

// The smallest font a help text shrinks to when the tab's free area is too small for it.
constexpr qreal kSmallestPointSize = 6;

// Whether `text` is read whole in the help label at its font and `width`, within `room`.
bool Fits(QLabel* help_label, const QString& text, int width, int room) {
  help_label->setText(text);
  return help_label->heightForWidth(width) <= room;
}

// What a screen reader says of a control after its name and state: the text the help label
// shows for it. An editable list takes the keyboard focus in its field, which says it too.
void Describe(QWidget* control, const QString& text) {
  control->setAccessibleDescription(text);
  if (auto* list = qobject_cast<QComboBox*>(control); list != nullptr && list->lineEdit()) {
    list->lineEdit()->setAccessibleDescription(text);
  }
}

QString Spoken(std::string_view text) {
  return QString::fromUtf8(platform::LabelLineBreaks(text)).simplified();
}

void SetUnderline(QLabel* label, bool underline) {
  QFont font = label->font();
  font.setUnderline(underline);
  label->setFont(font);
}

// Watches the option controls and the links for the pointer and the keyboard focus entering
// and leaving them; the links take clicks, Enter and Space themselves. Qt delivers the leave of the
// control being left before the enter of the control being entered, so a help label shows the text
// of the control under the pointer or nothing.
class HelpController : public QObject {
 public:
  explicit HelpController(TForm1& form) : QObject(&form), form_(form) {}

  std::vector<std::string> Attach() {
    AttachLinks();
    // Every option explains itself: an option without a text is a slip of the table.
    texts_ = HoverTexts(form_, settings::Options());
    std::vector<std::string> missing = Unshowable(texts_);
    for (const HoverText& text : texts_) {
      if (text.help_label == nullptr || (text.text == nullptr && text.rule == nullptr)) continue;
      // Part of a help text can be typed by the user (Label10); it is shown, never rendered.
      text.help_label->setTextFormat(Qt::PlainText);
      if (text.text != nullptr)
        texts_of_[text.help_label].push_back(
            QString::fromUtf8(platform::LabelLineBreaks(text.text)));
      for (QWidget* control : text.controls) {
        if (control == nullptr) continue;
        Describe(control, Spoken(TextOf(text)));
        bindings_[control] = Binding{text.help_label, &text, -1};
        control->installEventFilter(this);
      }
    }
    // A control holding other watched controls (GroupBox1 and its transition boxes) is told
    // about moves over its free area, where the pointer can arrive without a new enter.
    for (const auto& [object, binding] : bindings_) {
      for (QObject* parent = object->parent(); parent != nullptr; parent = parent->parent()) {
        if (bindings_.contains(parent)) static_cast<QWidget*>(parent)->setMouseTracking(true);
      }
    }
    return missing;
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    const auto found = bindings_.find(watched);
    if (found == bindings_.end()) return false;
    const Binding& binding = found->second;
    // Labels and controls are destroyed one by one with the window: never write into a label
    // that is already gone.
    if (binding.help_label.isNull()) return false;
    switch (event->type()) {
      case QEvent::Enter:
        binding.text != nullptr ? OptionEnter(binding) : LinkEnter(binding.link);
        break;
      case QEvent::Leave:
        binding.text != nullptr ? OptionLeave(binding) : LinkLeave(binding.link);
        break;
      // Who moves through the options and links with the keyboard reads the same help.
      case QEvent::FocusIn:
        binding.text != nullptr ? OptionEnter(binding) : LinkFocus(binding.link, true);
        break;
      case QEvent::FocusOut:
        binding.text != nullptr ? OptionLeave(binding) : LinkFocus(binding.link, false);
        break;
      case QEvent::MouseMove:
        // The pointer came back from a control inside this one (a transition box of
        // GroupBox1): Qt sends no enter for that, but the free area has its text too.
        if (binding.text != nullptr && binding.help_label->text().isEmpty()) OptionEnter(binding);
        break;
      default:
        break;
    }
    return false;
  }

 private:
  struct Binding {
    QPointer<QLabel> help_label;
    const HoverText* text;  // nullptr for a link
    int link;               // index into TroubleshootingLinks() for a link
  };

  void AttachLinks() {
    help_label_ = form_.LabelHHHHH;
    const auto& links = TroubleshootingLinks();
    for (size_t i = 0; i < links.size(); ++i) {
      platform::ClickLabel* link = form_.*links[i].link;
      link->on_click = [this, i] { LinkClick(static_cast<int>(i)); };
      Describe(link, Spoken(links[i].hover_text));
      links_.push_back(link);
      texts_of_[help_label_].push_back(
          QString::fromUtf8(platform::LabelLineBreaks(links[i].hover_text)));
      bindings_[link] = Binding{help_label_, nullptr, static_cast<int>(i)};
      link->installEventFilter(this);
    }
  }

  // A help label keeps its place. It takes the width of its tab, margins alike on both
  // sides, and the tab's free area below it. Every text of one label shows in one size, so
  // that it does not jump from option to option: the tab's bold font, or the largest smaller
  // one at which every text is read whole. A text made at the showing (typed times) that
  // needs more shrinks further on its own.
  void ShowHelp(QLabel* help_label, std::string_view text) {
    const QWidget* tab = help_label->parentWidget();
    const int width = tab->width() - 2 * help_label->x();
    const int room = tab->height() - help_label->y();
    QFont font = tab->font();
    font.setBold(true);
    LabelSize& size = sizes_[help_label];
    if (size.width != width || size.room != room || size.font != font) {
      size = LabelSize{width, room, font, font.pointSizeF()};
      help_label->setFont(font);
      for (const QString& known : texts_of_[help_label]) {
        while (!Fits(help_label, known, width, room) && font.pointSizeF() > kSmallestPointSize) {
          font.setPointSizeF(font.pointSizeF() - 0.5);
          help_label->setFont(font);
        }
      }
      size.points = font.pointSizeF();
    }
    font.setPointSizeF(size.points);
    help_label->setFont(font);
    const QString shown = QString::fromUtf8(platform::LabelLineBreaks(text));
    while (!Fits(help_label, shown, width, room) && font.pointSizeF() > kSmallestPointSize) {
      font.setPointSizeF(font.pointSizeF() - 0.5);
      help_label->setFont(font);
    }
    help_label->resize(width, room);
  }

  std::string TextOf(const HoverText& text) const {
    return text.text != nullptr ? std::string(text.text) : text.rule(form_);
  }

  void OptionEnter(const Binding& binding) {
    const std::string text = TextOf(*binding.text);
    ShowHelp(binding.help_label, text);
    // A text made at each showing (one that tells what the user typed) is told as shown.
    if (binding.text->rule != nullptr) {
      for (QWidget* control : binding.text->controls) {
        if (control != nullptr) Describe(control, Spoken(text));
      }
    }
  }

  void OptionLeave(const Binding& binding) {
    // Label16 shares LabelH10MouseLeave with the last link.
    if (binding.help_label == help_label_) {
      LinkLeave(static_cast<int>(links_.size()) - 1);
      return;
    }
    ShowHelp(binding.help_label, "");
  }

  void LinkEnter(int link) {
    if (links_[link].isNull()) return;
    SetUnderline(links_[link], true);
    ShowHelp(help_label_, TroubleshootingLinks()[link].hover_text);
  }

  void LinkLeave(int link) {
    if (links_[link].isNull()) return;
    SetUnderline(links_[link], false);
    ShowHelp(help_label_, "");
  }

  // A link reached with the keyboard shows its text as under the pointer; the underline
  // stays the pointer's, so that only the link under it is underlined.
  void LinkFocus(int link, bool focused) {
    if (links_[link].isNull()) return;
    ShowHelp(help_label_, focused ? TroubleshootingLinks()[link].hover_text : "");
  }

  void LinkClick(int link) {
    const char* target = TroubleshootingLinks()[link].target;
    if (target != nullptr) {
      if (!platform::ShellOpen(target)) {
        platform::ShowMessage(std::string_view(target) == platform::kSoundSettingsAddress
                                  ? std::string(kNoSoundSettingsMessage)
                                  : kNothingOpensMessage + std::string(target));
      }
      return;
    }
    // The settings reset: the visualizer and the panel fall back to their defaults at their
    // next start. Whether there was a file to delete makes no difference to the user. The
    // window then stands as without a file, so that Save cannot write the old values back.
    const bool reset = platform::DeleteFile(form_.SettingsPath);
    if (reset || platform::NothingAt(form_.SettingsPath)) form_.ShowSettingsNotFound();
    platform::ShowMessage(kResetMessage);
  }

  // The size a help label's texts show in, for the room and font it was found for.
  struct LabelSize {
    int width = -1;
    int room = -1;
    QFont font;
    qreal points = 0;
  };

  TForm1& form_;
  std::unordered_map<QLabel*, std::vector<QString>> texts_of_;
  std::unordered_map<QLabel*, LabelSize> sizes_;
  QPointer<QLabel> help_label_;
  std::vector<QPointer<QLabel>> links_;
  std::vector<HoverText> texts_;
  std::unordered_map<QObject*, Binding> bindings_;
};

}  // namespace

std::vector<std::string> AttachHelp(TForm1& form) {
  auto* controller = new HelpController(form);
  return controller->Attach();
}

}  // namespace vz::help
