#include "help/help.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <string_view>
#include <unordered_map>

#include "help/hover_texts.h"
#include "help/troubleshooting.h"
#include "platform/design_units.h"
#include "platform/file_system.h"
#include "platform/line_breaks.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"
#include "platform/text_color.h"
#include "settings/Unit1.h"
#include "settings/options.h"
#include "settings/settings_file.h"

namespace vz::help {
namespace {

using platform::Dp;

// Layout of the "Help" tab, in design units.
constexpr int kTabLeft = 23;
constexpr int kHeadingTop = 30;
constexpr int kFirstLinkTop = 80;
constexpr int kLinkSpacing = 40;
constexpr int kNoteTop = 480;

// The smallest font a help text shrinks to when the tab's free area is too small for it.
constexpr qreal kSmallestPointSize = 6;

// A help label keeps its place. It takes the width of its tab, margins alike on both sides,
// and the tab's free area below it; a text that needs more room than that is shown in a
// smaller font, so that it is always read whole.
void ShowHelp(QLabel* help_label, std::string_view text) {
  help_label->setText(QString::fromUtf8(platform::LabelLineBreaks(text)));
  const QWidget* tab = help_label->parentWidget();
  const int width = tab->width() - 2 * help_label->x();
  const int room = tab->height() - help_label->y();
  QFont font = tab->font();
  font.setBold(true);
  help_label->setFont(font);
  while (help_label->heightForWidth(width) > room && font.pointSizeF() > kSmallestPointSize) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    help_label->setFont(font);
  }
  help_label->resize(width, room);
}

void SetUnderline(QLabel* label, bool underline) {
  QFont font = label->font();
  font.setUnderline(underline);
  label->setFont(font);
}

QLabel* MakeTabLabel(QWidget* tab, const char* name, const char* caption, int top) {
  auto* label = new QLabel(QString::fromUtf8(caption), tab);
  label->setObjectName(name);
  label->setTextFormat(Qt::PlainText);
  label->move(Dp(kTabLeft), Dp(top));
  label->adjustSize();
  return label;
}

// Watches the option controls and the links for the pointer entering and leaving them, and
// the links for clicks. Qt delivers the leave of the control being left before the enter of
// the control being entered, so a help label shows the text of the control under the pointer
// or nothing.
class HelpController : public QObject {
 public:
  explicit HelpController(TForm1& form) : QObject(&form), form_(form) {}

  std::vector<std::string> Attach() {
    BuildHelpTab();
    std::vector<std::string> missing;
    for (const HoverTab& tab : HoverTabs()) {
      QLabel* help_label = form_.*tab.help_label;
      // Part of a help text can be typed by the user (Label10); it is shown, never rendered.
      help_label->setTextFormat(Qt::PlainText);
      for (const HoverRow& row : tab.rows) {
        for (QWidget* control : row.controls(form_)) {
          if (control == nullptr) {
            missing.push_back(row.enter_handler);
            continue;
          }
          bindings_[control] = Binding{help_label, &row, -1};
          control->installEventFilter(this);
        }
      }
    }
    // Every option explains itself: an option without a text is a slip of the table.
    for (const settings::Option& option : settings::Options()) {
      QWidget* control = settings::ControlOf(form_, option.control);
      if (control != nullptr && !bindings_.contains(control)) missing.push_back(option.key);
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
        binding.row != nullptr ? OptionEnter(binding) : LinkEnter(binding.link);
        break;
      case QEvent::Leave:
        binding.row != nullptr ? OptionLeave(binding) : LinkLeave(binding.link);
        break;
      // Who moves through the options with the keyboard reads the same help.
      case QEvent::FocusIn:
        if (binding.row != nullptr) OptionEnter(binding);
        break;
      case QEvent::FocusOut:
        if (binding.row != nullptr) OptionLeave(binding);
        break;
      case QEvent::MouseMove:
        // The pointer came back from a control inside this one (a transition box of
        // GroupBox1): Qt sends no enter for that, but the free area has its text too.
        if (binding.row != nullptr && binding.help_label->text().isEmpty()) OptionEnter(binding);
        break;
      case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        const auto* widget = static_cast<QWidget*>(watched);
        if (binding.row == nullptr && mouse->button() == Qt::LeftButton &&
            widget->rect().contains(mouse->position().toPoint())) {
          LinkClick(binding.link);
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  struct Binding {
    QPointer<QLabel> help_label;
    const HoverRow* row;  // nullptr for a link
    int link;             // index into TroubleshootingLinks() for a link
  };

  void BuildHelpTab() {
    QWidget* tab = form_.TabSheet4;
    help_label_ = form_.LabelHHHHH;
    MakeTabLabel(tab, kHeadingName, kHeading, kHeadingTop);
    const auto& links = TroubleshootingLinks();
    for (size_t i = 0; i < links.size(); ++i) {
      QLabel* link = MakeTabLabel(tab, links[i].label, links[i].caption,
                                  kFirstLinkTop + kLinkSpacing * static_cast<int>(i));
      link->setCursor(Qt::PointingHandCursor);
      platform::SetTextColor(link, Qt::blue);
      links_.push_back(link);
      bindings_[link] = Binding{help_label_, nullptr, static_cast<int>(i)};
      link->installEventFilter(this);
    }
    QLabel* note = form_.Label16 = MakeTabLabel(tab, kNoteName, kNote, kNoteTop);
    platform::SetTextColor(note, Qt::red);
    QFont bold = note->font();
    bold.setBold(true);
    note->setFont(bold);
    note->adjustSize();
  }

  void OptionEnter(const Binding& binding) {
    if (binding.row->text != nullptr) {
      ShowHelp(binding.help_label, binding.row->text);
      return;
    }
    ShowHelp(binding.help_label, Label10Text(form_.EditTimeBetweenPresetsRand->text().toStdString(),
                                             form_.EditTimeBetweenPresets->text().toStdString()));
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

  void LinkClick(int link) {
    const char* target = TroubleshootingLinks()[link].target;
    if (target != nullptr) {
      platform::ShellOpen(target);
      return;
    }
    // The settings reset: the visualizer and the panel fall back to their defaults at their
    // next start. Whether there was a file to delete makes no difference to the user. The
    // window then stands as without a file, so that Save cannot write the old values back.
    const bool reset = platform::DeleteFile(form_.SettingsPath);
    if (reset || !platform::FileExists(form_.SettingsPath)) form_.ShowSettingsNotFound();
    platform::ShowMessage(kResetMessage);
  }

  TForm1& form_;
  QPointer<QLabel> help_label_;
  std::vector<QPointer<QLabel>> links_;
  std::unordered_map<QObject*, Binding> bindings_;
};

}  // namespace

std::vector<std::string> AttachHelp(TForm1& form) {
  auto* controller = new HelpController(form);
  return controller->Attach();
}

}  // namespace vz::help
