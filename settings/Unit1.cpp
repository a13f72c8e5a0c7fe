// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings window (Form1, TForm1), the application's main window: its frame, tabs, "Save"
// strip and notices, and the start-up dispatch of FormShow.
#include "settings/Unit1.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QShortcut>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <iostream>

#include "platform/accessibility.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "platform/question_box.h"
#include "platform/text_color.h"
#include "settings/merge.h"
#include "settings/settings_location.h"
#include "settings/window_geometry.h"

TForm1* Form1 = nullptr;
vz::platform::Form* Form2 = nullptr;
vz::platform::Form* Form3 = nullptr;
vz::platform::Form* Form4 = nullptr;

namespace {

namespace g = vz::settings::geometry;

void MakeBold(QLabel* label, const QColor& color) {
  vz::platform::SetTextColor(label, color);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
}

// Help texts can run over several lines: the label wraps them at the width of the tab and
// grows down to the tab's bottom when it shows one (help/).
QLabel* MakeHelpLabel(vz::platform::DesignLayout& layout, QWidget* tab, const char* name) {
  auto* label = new QLabel(name, tab);
  label->setObjectName(name);
  MakeBold(label, Qt::blue);
  label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  label->setWordWrap(true);
  layout.Place(label, g::kTextLeft, g::kHelpLabelTop, g::kTextWidth, 100,
               QSize(vz::platform::kAnyRoom, vz::platform::kAnyRoom));
  return label;
}

QLabel* MakeNotice(QWidget* parent, const char* name, const char* text, const QColor& color) {
  auto* label = new vz::platform::NoticeLabel(QString::fromUtf8(text), parent);
  label->setObjectName(name);
  MakeBold(label, color);
  label->setVisible(false);
  return label;
}

// A label whose links are its Tab stops. QLabel alone first takes the focus with no link
// chosen, a stop nobody can see, and only the next Tab reaches the link.
class LinkLabel : public QLabel {
 public:
  using QLabel::QLabel;

 protected:
  void focusInEvent(QFocusEvent* event) override {
    QLabel::focusInEvent(event);
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason)
      focusNextPrevChild(event->reason() == Qt::TabFocusReason);
  }
};

// Calls `changed` whenever a watched widget receives one of `types`, whoever causes it.
class EventWatcher : public QObject {
 public:
  EventWatcher(QObject* parent, std::vector<QEvent::Type> types, std::function<void()> changed)
      : QObject(parent), types_(std::move(types)), changed_(std::move(changed)) {}

 protected:
  bool eventFilter(QObject* /*watched*/, QEvent* event) override {
    if (std::find(types_.begin(), types_.end(), event->type()) != types_.end()) changed_();
    return false;
  }

 private:
  std::vector<QEvent::Type> types_;
  std::function<void()> changed_;
};

bool IsCurrentFolderFile(const std::string& path) {
  std::error_code error;
  const std::filesystem::path here =
      std::filesystem::weakly_canonical(vz::settings::kSettingsFileName, error);
  return !error && std::filesystem::weakly_canonical(path, error) == here && !error;
}

}  // namespace

// The watchers call the window back on its notices' and palette's events, which Qt still
// sends while it takes the window's children down, after this class's part has gone.
TForm1::~TForm1() {
  // EventWatcher has no meta-object of its own, so findChildren cannot tell it apart.
  const QObjectList watched = children();
  for (QObject* child : watched)
    if (auto* watcher = dynamic_cast<EventWatcher*>(child)) delete watcher;
}

TForm1::TForm1(std::vector<std::string> arguments)
    : Form("Vizmora 3.26+ Start Settings", g::kWindowWidth, g::kWindowHeight, Frame::kToolWindow),
      arguments_(std::move(arguments)) {
  setObjectName("Form1");
  SetDesignedPosition(423, 300);

  BuildPages();
  BuildStrip();
  OpenDialogSettings.title = "Choose the visualizer's settings.ini";
  OpenDialogSettings.filter = "settings.ini|settings.ini;";

  OpenDialog2.title = "Select the preset you want to launch on startup";
  OpenDialog2.filter = "vorn files|*.vorn;*.vorn2;";

  ConnectReactions();
  QObject::connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
  // Ctrl+S presses "Save", and like the button does nothing while it is disabled.
  auto* save = new QShortcut(QKeySequence::Save, this);
  QObject::connect(save, &QShortcut::activated, Button1, &QPushButton::click);
  ApplyLayout();
  FormCreate();
}

// The tabs, each with its controls and its help label.
void TForm1::BuildPages() {
  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  Layout().Place(PageControl1, g::kMargin, g::kMargin, g::kPageWidth, g::kPageHeight,
                 QSize(g::kPageWidth, vz::platform::kAnyRoom));
  const struct {
    QWidget** tab;
    const char* name;
    const char* caption;
  } tabs[] = {{&TabSheet1, "TabSheet1", " Common Settings "},
              {&TabSheet2, "TabSheet2", " Graphics "},
              {&TabSheet3, "TabSheet3", " Presets "},
              {&TabSheet5, "TabSheet5", "Transitions"},
              {&TabSheet4, "TabSheet4", "Help"}};
  for (const auto& t : tabs) {
    *t.tab = new QWidget;
    (*t.tab)->setObjectName(t.name);
    PageControl1->addTab(*t.tab, t.caption);
  }
  BuildCommonTab();
  BuildGraphicsTab();
  BuildPresetsTab();
  BuildTransitionsTab();
  LabelH = MakeHelpLabel(Layout(), TabSheet1, "LabelH");
  LabelHH = MakeHelpLabel(Layout(), TabSheet2, "LabelHH");
  LabelHHH = MakeHelpLabel(Layout(), TabSheet3, "LabelHHH");
  LabelHHHH = MakeHelpLabel(Layout(), TabSheet5, "LabelHHHH");
  LabelHHHHH = MakeHelpLabel(Layout(), TabSheet4, "LabelHHHHH");
  BuildHelpTab();
  PageControl1->setCurrentIndex(0);
}

// "Save" and the notices beside it, which share the strip below the tabs.
void TForm1::BuildStrip() {
  Button1 = new QPushButton("Save", this);
  Button1->setObjectName("Button1");
  Layout().Place(Button1, g::kMargin, g::kStripTop, g::kButtonWidth, g::kStripHeight,
                 QSize(g::kButtonWidth, g::kStripHeight));
  LabelNotFound =
      MakeNotice(this, "LabelNotFound", "settings.ini not found! Please restart Vizmora3", Qt::red);
  LabelSaved = MakeNotice(this, "LabelSaved", "Saved! Please restart Vizmora3 to see the changes",
                          Qt::darkGreen);
  LabelNotRead = MakeNotice(this, "LabelNotRead", "", Qt::red);
  for (QLabel* notice : {LabelNotFound, LabelSaved}) {
    Layout().Place(notice, g::kNoticeLeft, g::kStripTop, g::kNoticeWidth, g::kStripHeight,
                   QSize(g::kNoticeRoom, g::kStripHeight));
  }
  LabelLookedIn = new LinkLabel(this);
  LabelLookedIn->setObjectName("LabelLookedIn");
  LabelLookedIn->setTextFormat(Qt::RichText);
  LabelLookedIn->setTextInteractionFlags(Qt::LinksAccessibleByMouse |
                                         Qt::LinksAccessibleByKeyboard);
  Layout().Place(LabelLookedIn, g::kNoticeLeft, g::kTwoLinesTop + g::kFirstLineHeight,
                 g::kNoticeWidth, g::kTwoLinesHeight - g::kFirstLineHeight,
                 QSize(vz::platform::kAnyRoom, vz::platform::kAnyRoom));
  LabelLookedIn->setVisible(false);
  // The link's colour is written into the text, which a new palette (the desktop's theme
  // changing) therefore makes anew.
  auto* theme =
      new EventWatcher(this, {QEvent::PaletteChange, QEvent::ApplicationPaletteChange}, [this] {
        if (!LabelLookedIn->isHidden()) ShowLookedIn();
      });
  LabelLookedIn->installEventFilter(theme);
  QObject::connect(LabelLookedIn, &QLabel::linkActivated, this, [this] { ChooseSettingsFile(); });
  LabelEditing = new QLabel(this);
  LabelEditing->setObjectName("LabelEditing");
  LabelEditing->setTextFormat(Qt::PlainText);
  Layout().Place(LabelEditing, g::kNoticeLeft, g::kStripTop, g::kNoticeWidth, g::kStripHeight,
                 QSize(vz::platform::kAnyRoom, vz::platform::kAnyRoom));
  LabelEditing->setVisible(false);
  auto* notices =
      new EventWatcher(this, {QEvent::Show, QEvent::Hide}, [this] { ShowEditedFile(); });
  for (QLabel* notice : {LabelNotFound, LabelSaved, LabelNotRead})
    notice->installEventFilter(notices);
  // Two lines: it also takes the gap above the strip.
  LabelNotRead->setWordWrap(true);
  Layout().Place(LabelNotRead, g::kNoticeLeft, g::kTwoLinesTop, g::kNoticeWidth, g::kTwoLinesHeight,
                 QSize(vz::platform::kAnyRoom, vz::platform::kAnyRoom));
}

void TForm1::FormCreate() {
  for (QLabel* label : {LabelH, LabelHH, LabelHHH, LabelHHHH, LabelHHHHH}) label->setText("");
  FillAdapterList();
  vz::settings::LoadOptions(*this, vz::settings::SettingsFile::Empty());
}

void TForm1::FormShow() {
  if (!arguments_.empty()) {
    const vz::settings::ScreenArgument* screen =
        vz::settings::FindScreenArgument(arguments_.front());
    hide();
    if (screen != nullptr) {
      (*screen->window)->ShowInFront();
    } else {
      // Nothing would be visible to close: end at once instead of leaving a hidden process.
      std::cerr << vz::settings::UsageLine() << '\n';
      QCoreApplication::exit(2);
    }
    return;
  }
  if (vz::platform::NothingAt(SettingsPath)) ShowSettingsNotFound();
  ShowInFront();
  LoadSettings();
  ShowEditedFile();
}

void TForm1::ShowEditedFile() {
  // The watcher calls in while the window is still being made.
  if (LabelEditing == nullptr) return;
  const bool notice =
      !LabelNotFound->isHidden() || !LabelSaved->isHidden() || !LabelNotRead->isHidden();
  if (notice || !vz::platform::FileExists(SettingsPath) || IsCurrentFolderFile(SettingsPath)) {
    LabelEditing->setVisible(false);
    return;
  }
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(SettingsPath, error);
  const QString path = QString::fromStdString(error ? SettingsPath : absolute.string());
  const QFontMetrics metrics(LabelEditing->font());
  const QString prefix = QStringLiteral("Editing ");
  LabelEditing->setText(
      prefix + metrics.elidedText(path, Qt::ElideMiddle,
                                  LabelEditing->width() - metrics.horizontalAdvance(prefix) - 8));
  LabelEditing->setToolTip(path);
  LabelEditing->setVisible(true);
}

void TForm1::ShowSettingsNotFound() {
  LabelSaved->setVisible(false);
  LabelNotRead->setVisible(false);
  // The notice keeps its line; the folder and the choice go on a second one below it.
  Layout().Place(LabelNotFound, g::kNoticeLeft, g::kTwoLinesTop, g::kNoticeWidth,
                 g::kFirstLineHeight, QSize(g::kNoticeRoom, g::kFirstLineHeight));
  ApplyLayout();
  ShowLookedIn();
  LabelNotFound->setVisible(true);
  LabelLookedIn->setVisible(true);
  Button1->setEnabled(false);
}

void TForm1::ShowLookedIn() {
  const QString folder = QString::fromStdString(vz::settings::FolderOf(SettingsPath));
  const QString link = QStringLiteral("Choose the visualizer's settings.ini…");
  const QFontMetrics metrics(LabelLookedIn->font());
  const int room = LabelLookedIn->width() - metrics.horizontalAdvance("Looked in . " + link) - 8;
  LabelLookedIn->setText(
      "Looked in " + metrics.elidedText(folder, Qt::ElideMiddle, room).toHtmlEscaped() +
      ". <a href=\"choose\" style=\"color:" +
      vz::platform::ReadableLinkColor(LabelLookedIn).name() + "\">" + link + "</a>");
  LabelLookedIn->setToolTip(folder);
}

void TForm1::ChooseSettingsFile() {
  OpenDialogSettings.start_path = vz::settings::FolderOf(SettingsPath) + "/";
  if (!OpenDialogSettings.Execute(this)) return;
  SettingsPath = OpenDialogSettings.file_name;
  try {
    vz::settings::RememberSettingsFile(SettingsPath);
  } catch (const vz::platform::FileError& error) {
    // The file is edited all the same; only the next start from the menu will not know it.
    vz::platform::ShowMessage(error.what());
  }
  LabelNotFound->setVisible(false);
  LabelLookedIn->setVisible(false);
  LabelNotRead->setVisible(false);
  Button1->setEnabled(true);
  LoadSettings();
  ShowEditedFile();
}

bool TForm1::FormCloseQuery() {
  // Without Save there is nothing the user could keep.
  if (!Button1->isEnabled() || !vz::settings::HasUnsavedChanges(*this)) return true;
  enum { kSave, kDiscard, kStay };
  switch (vz::platform::AskQuestion(
      "The settings were changed but not saved.\n\rSave them before closing?",
      {"Save", "Discard", "Stay"}, kStay)) {
    case kSave:
      Button1Click();
      // A save that stopped (a rejected field, a cancelled question) leaves the window open
      // on what stopped it.
      return !LabelSaved->isHidden();
    case kDiscard:
      return true;
    default:
      return false;
  }
}

void TForm1::FormClose() {
  vz::platform::TerminateApplication();
}
