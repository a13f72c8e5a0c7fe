// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The controls of the four option tabs and of the "Help" tab: names, captions, items and
// places. The options' designed states are the defaults of the table of options; what the
// hover texts and the troubleshooting links do is the help's (help/). Places are design
// units, which the window's layout scales to its font.
#include "platform/design_units.h"
#include "platform/text_color.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"
#include "settings/window_geometry.h"

using vz::settings::ListKind;

namespace {

using vz::platform::DesignLayout;
using vz::platform::kNaturalSize;
using vz::platform::kRowHeight;

// The design's heights of a text field (a row of a label and its input) and of a check box,
// which the needed sizes in the window's font must fit.
constexpr int kRowRoom = 33;
// Equals the row step of the transition boxes, the tightest stack of check boxes here; more room
// would reach into the next row there.
constexpr int kCheckBoxRoom = 30;
// The right edge of what a tab's controls may use.
constexpr int kTabRight = 825;
// The least distance from a label's text to the control beside it.
constexpr int kGap = 8;

// Adds the controls of one tab (or group) to the window's layout. `room_right` is where the
// next control to the right begins, or the tab's edge.
class Placer {
 public:
  // Holds the layout by reference, so a Placer must not outlive it; the tab builders use it as a
  // local. The controls become children of `parent`, which deletes them by Qt's rule of ownership.
  Placer(DesignLayout& layout, QWidget* parent) : layout_(layout), parent_(parent) {}

  // The room runs from x to the next control less the gap: Label1 at 24 with a room_right of 200
  // gets 200 - 8 - 24 = 168 units.
  QLabel* Label(const char* name, const char* text, int x, int y, int room_right) {
    auto* label = new QLabel(QString::fromUtf8(text), parent_);
    label->setObjectName(name);
    // Centred in the row height, so the text stands level with an input placed at the same y.
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout_.Place(label, x, y, kNaturalSize, kRowHeight, QSize(room_right - kGap - x, kRowRoom));
    return label;
  }

  // Passes the natural size for the height too, where Radio passes the row height, and has to fit
  // 30 units instead of 33.
  QCheckBox* CheckBox(const char* name, const char* text, int x, int y, int room_right) {
    auto* box = new QCheckBox(QString::fromUtf8(text), parent_);
    box->setObjectName(name);
    layout_.Place(box, x, y, kNaturalSize, kNaturalSize,
                  QSize(room_right - kGap - x, kCheckBoxRoom));
    return box;
  }

  QRadioButton* Radio(const char* name, const char* text, int x, int y, int room_right) {
    auto* button = new QRadioButton(QString::fromUtf8(text), parent_);
    button->setObjectName(name);
    layout_.Place(button, x, y, kNaturalSize, kRowHeight, QSize(room_right - kGap - x, kRowRoom));
    return button;
  }

  // The caller's width is both the size and the room, as the width of a list is set by the design
  // and not by its items.
  QComboBox* List(const char* name, ListKind kind, const QStringList& items, int x, int y,
                  int width) {
    auto* list = new QComboBox(parent_);
    list->setObjectName(name);
    vz::settings::SetUpList(list, kind);
    list->addItems(items);
    layout_.Place(list, x, y, width, kRowHeight, QSize(width, kRowRoom));
    return list;
  }

  // Has no caption of its own, so the caller must give it an accessible name: through Caption, or
  // for EditFile3 from the check box above it.
  QLineEdit* Edit(const char* name, int x, int y, int width) {
    auto* edit = new QLineEdit(parent_);
    edit->setObjectName(name);
    layout_.Place(edit, x, y, width, kRowHeight, QSize(width, kRowRoom));
    return edit;
  }

  // A button beside a field, a pixel taller than it above and below.
  QPushButton* Button(const char* name, const char* text, int x, int y) {
    auto* button = new QPushButton(QString::fromUtf8(text), parent_);
    button->setObjectName(name);
    layout_.Place(button, x, y, vz::settings::geometry::kButtonWidth, kRowHeight,
                  QSize(vz::settings::geometry::kButtonWidth, kRowRoom), QMargins(0, 1, 0, 1));
    return button;
  }

 private:
  DesignLayout& layout_;
  QWidget* parent_;
};

// A field or list whose caption is a label of its own: the label names it for assistive
// technology and moves the keyboard focus to it.
void Caption(QLabel* label, QWidget* input) {
  input->setAccessibleName(label->text().trimmed());
  // An editable list's field holds the focus and is what a screen reader names.
  if (auto* list = qobject_cast<QComboBox*>(input); list != nullptr && list->lineEdit()) {
    list->lineEdit()->setAccessibleName(label->text().trimmed());
  }
  label->setBuddy(input);
}

}  // namespace

// Fills the members that ConnectReactions later connects, as the other Build methods do, so all of
// them have to run before it. Unless setTabOrder says otherwise, Tab visits the controls in the
// order they are made, which is why that order follows the screen.
void TForm1::BuildCommonTab() {
  Placer tab(Layout(), TabSheet1);
  Label1 = tab.Label("Label1", "Start in...", 24, 24, 200);
  ComboBoxWindowMode = tab.List("ComboBoxWindowMode", ListKind::kChooseOnly,
                                {"Window Mode", "Fullscreen Mode"}, 200, 24, 260);
  Label2 = tab.Label("Label2", "AlwaysOnTop:", 24, 72, 200);
  ComboBoxAlwaysOnTop = tab.List("ComboBoxAlwaysOnTop", ListKind::kChooseOnly,
                                 {"Auto", "Always ON", "Always OFF"}, 200, 72, 260);
  Label3 = tab.Label("Label3", "Hard Cut Mode:", 24, 120, 200);
  ComboBoxHardCutMode = tab.List("ComboBoxHardCutMode", ListKind::kChooseOnly,
                                 {"0", "1", "2", "3", "4", "5", "6"}, 200, 120, 260);

  CheckBoxESCtoexitfullscreen =
      tab.CheckBox("CheckBoxESCtoexitfullscreen", "Press 'ESC' to exit fullscreen", 24, 186, 360);
  // While checked, it clears and disables the box to its left (CheckBoxPROTECTfullscreenChange).
  // Unchecking enables that box again but does not bring back its check mark.
  CheckBoxPROTECTfullscreen =
      tab.CheckBox("CheckBoxPROTECTfullscreen", "Protect fullscreen mode", 360, 186, kTabRight);
  CheckBoxForcePS3 = tab.CheckBox("CheckBoxForcePS3", "Force PS3 Shaders", 24, 228, 360);
  CheckBoxShowMouse = tab.CheckBox(
      "CheckBoxShowMouse", "Show mouse pointer and menus in fullscreen", 360, 228, kTabRight);

  // Nothing stands beside this label, as its field lies in the row below, so it may use the tab up
  // to its edge: 825 - 8 - 24 = 793 units.
  Label13 = tab.Label(
      "Label13", "Launch another file (like WinAmp, Spotify, foobar2000, a game... anything): ", 24,
      294, kTabRight);
  EditFile1 = tab.Edit("EditFile1", 24, 336, 592);
  Button2 = tab.Button("Button2", "Select", 632, 336);
  Label14 = tab.Label("Label14", "Optional command line parameters: ", 24, 384, kTabRight);
  EditFile2 = tab.Edit("EditFile2", 24, 426, 592);
  // The two radio buttons share TabSheet1 as their parent, which by Qt's default makes them
  // exclude each other; no button group is needed. Another radio button put directly on this tab
  // would join them.
  RadioLaunch1 = tab.Radio("RadioLaunch1", "Launch on startup", 24, 474, 360);
  RadioLaunch2 = tab.Radio("RadioLaunch2", "Launch when pressing the key 'T'", 360, 474, kTabRight);
  // The captions come last because each call needs both the label and its input to exist.
  Caption(Label1, ComboBoxWindowMode);
  Caption(Label2, ComboBoxAlwaysOnTop);
  Caption(Label3, ComboBoxHardCutMode);
  Caption(Label13, EditFile1);
  Caption(Label14, EditFile2);
}

void TForm1::BuildGraphicsTab() {
  Placer tab(Layout(), TabSheet2);
  Label15 = tab.Label("Label15", "Display Adapter:", 24, 24, 360);
  // No items are given here, as the adapters depend on the machine.
  ComboBoxGraphics = tab.List("ComboBoxGraphics", ListKind::kPick, {}, 360, 24, 358);
  Label6 = tab.Label("Label6", "Mesh Size:", 24, 72, 360);
  // The list is editable, so its items are suggestions and the text may be no number at all.
  // ComboBoxMeshSizeChange takes the red mark off when the text changes.
  ComboBoxMeshSize =
      tab.List("ComboBoxMeshSize", ListKind::kEditable,
               {"32", "48", "64", "80", "96", "128", "160", "192", "256", "512"}, 360, 72, 160);
  Label4 = tab.Label("Label4", "Max FPS:", 24, 120, 360);
  // Editable like the mesh size, but one item is a word: code that reads this text has to handle
  // "unlimited" besides numbers.
  ComboBoxFPS =
      tab.List("ComboBoxFPS", ListKind::kEditable,
               {"30", "60", "90", "120", "144", "240", "360", "unlimited"}, 360, 120, 160);
  CheckBoxShowFPS = tab.CheckBox("CheckBoxShowFPS", "Show FPS (F5) ", 24, 186, 360);
  CheckBoxTranslucent =
      tab.CheckBox("CheckBoxTranslucent", "Deactivate menus background ", 360, 186, kTabRight);
  Label11 = tab.Label("Label11", "Default font size:", 24, 252, 360);
  EditFontSizeDefault = tab.Edit("EditFontSizeDefault", 360, 252, 100);
  Label12 = tab.Label("Label12", "Information screen (n) font size:", 24, 300, 360);
  EditFontSizeInfo = tab.Edit("EditFontSizeInfo", 360, 300, 100);
  // The four time fields on the other tabs get no such filter where they are made; a wrong time
  // there is marked red, and TimeFieldChange clears the mark.
  for (QLineEdit* size : {EditFontSizeDefault, EditFontSizeInfo})
    vz::settings::AcceptDigitsOnly(size, 4);
  Caption(Label15, ComboBoxGraphics);
  Caption(Label6, ComboBoxMeshSize);
  Caption(Label4, ComboBoxFPS);
  Caption(Label11, EditFontSizeDefault);
  Caption(Label12, EditFontSizeInfo);
}

void TForm1::BuildPresetsTab() {
  Placer tab(Layout(), TabSheet3);
  // Each row holds the address of the member that receives the new box, so one loop can both make
  // the boxes and fill the members. The order of the rows is the order on the screen.
  const struct {
    QCheckBox** box;
    const char* name;
    const char* caption;
  } left[] = {
      {&CheckBoxActivatePresetRating, "CheckBoxActivatePresetRating",
       "Activate Preset Rating (SLOW) "},
      {&CheckBoxPresetLock, "CheckBoxPresetLock", "Preset Lock ON (~) "},
      {&CheckBoxShowPresetName, "CheckBoxShowPresetName", "Show Preset Name (F4) "},
      {&CheckBoxShowPresetRating, "CheckBoxShowPresetRating", "Show Preset Rating (F6) "},
      {&CheckBoxShowInformations, "CheckBoxShowInformations", "Show Informations (n) "},
      {&CheckBoxSequentialPresetOrder, "CheckBoxSequentialPresetOrder",
       "Sequential Preset Order (r) "},
      {&CheckBoxDoublePresetMode, "CheckBoxDoublePresetMode", "Double Preset Mode ON  (F9) "},
  };
  // The seven boxes stand at 24, 64 and so on to 264. An eighth would stand at 304 and, with its
  // room of 30, reach 334, into the row of Label5 at 318.
  int y = 24;
  for (const auto& entry : left) {
    *entry.box = tab.CheckBox(entry.name, entry.caption, 29, y, 400);
    y += 40;
  }
  Label5 = tab.Label("Label5", "Filter Vorn Files:", 29, 318, 200);
  ComboBoxFilterVornFiles = tab.List("ComboBoxFilterVornFiles", ListKind::kChooseOnly,
                                     {"ALL", ".vorn2 only", ".vorn only"}, 200, 318, 200);
  // Tied to EditFile3 by the reactions: a path entered there checks the box, and unchecking the
  // box empties the field. The two do not call each other endlessly, because Qt sends no toggled
  // signal for a state that stays the same. Checking the box while the field is empty leaves the
  // field alone.
  CheckBoxStartPreset =
      tab.CheckBox("CheckBoxStartPreset", "Launch this preset on startup: ", 29, 384, kTabRight);
  EditFile3 = tab.Edit("EditFile3", 29, 426, 576);
  Button3 = tab.Button("Button3", "Select", 621, 426);

  // The right column starts at 400, where the room of the left boxes ends. Its captions stand 40
  // units above their fields instead of beside them, so they may run to the tab's edge.
  Label9 = tab.Label("Label9", "Time between auto preset changes:", 400, 24, kTabRight);
  EditTimeBetweenPresets = tab.Edit("EditTimeBetweenPresets", 400, 64, 150);
  Label10 = tab.Label("Label10", "Addditional random time:", 400, 112, kTabRight);
  EditTimeBetweenPresetsRand = tab.Edit("EditTimeBetweenPresetsRand", 400, 152, 150);
  CheckBoxNOREPEAT =
      tab.CheckBox("CheckBoxNOREPEAT", "Do not show the same preset twice ", 400, 204, kTabRight);
  Caption(Label5, ComboBoxFilterVornFiles);
  Caption(Label9, EditTimeBetweenPresets);
  Caption(Label10, EditTimeBetweenPresetsRand);
  // Caption takes a label, but here a check box names the field, so the name is set directly and
  // there is no buddy.
  EditFile3->setAccessibleName(CheckBoxStartPreset->text().trimmed());
}

void TForm1::BuildTransitionsTab() {
  Placer tab(Layout(), TabSheet5);
  // The room on the left ends at 400, where GroupBox1 begins.
  Label7 = tab.Label("Label7", "Auto preset blend time:", 24, 24, 400);
  EditBlendTimeAuto = tab.Edit("EditBlendTimeAuto", 24, 64, 150);
  Label8 = tab.Label("Label8", "User preset blend time: (spacebar) ", 24, 112, 400);
  EditBlendTimeUser = tab.Edit("EditBlendTimeUser", 24, 152, 150);
  CheckBoxDisableBOX =
      tab.CheckBox("CheckBoxDisableBOX", "Disable box effect during blending ", 24, 210, 400);

  Caption(Label7, EditBlendTimeAuto);
  Caption(Label8, EditBlendTimeUser);

  GroupBox1 = new QGroupBox("Enable Auto and User transitions:", TabSheet5);
  GroupBox1->setObjectName("GroupBox1");
  Layout().Place(GroupBox1, 400, 12, 424, 494, QSize(424, vz::platform::kAnyRoom));
  // From here places count from the group's corner, not the tab's: a margin of 24 and two columns
  // of 200 make 424, the group's width.
  Placer group(Layout(), GroupBox1);
  // The fifteenth row stands at 40 + 14 * 30 = 460 and ends at 490, just inside the group's height
  // of 494. Two columns hold 30 boxes; a further one would start a third column at x 424, on the
  // group's right edge.
  constexpr int kPerColumn = 15;
  for (size_t i = 0; i < vz::settings::kTransitionCount; ++i) {
    const auto& transition = vz::settings::kTransitions[i];
    const std::string name = std::string("CheckBoxTR") + transition.key;
    // The boxes fill the first column downwards, then the second: index 17 gives column 1 and row
    // 2, so x is 224 and y is 40 + 2 * 30 = 100.
    const int column = static_cast<int>(i) / kPerColumn;
    const int row = static_cast<int>(i) % kPerColumn;
    const int x = 24 + column * 200;
    // The index is the same in TransitionBoxes and kTransitions, so a box and its key are matched
    // by position alone.
    TransitionBoxes[i] = group.CheckBox(name.c_str(), transition.key, x, 40 + row * 30, x + 200);
  }
}

void TForm1::BuildHelpTab() {
  // Lines of text down the tab, from its left margin; each may take the tab's width less
  // its margins, and the height up to the line below it.
  constexpr int kLeft = vz::settings::geometry::kTextLeft;
  constexpr int kHeadingTop = 30;
  constexpr int kFirstLinkTop = 80;
  constexpr int kLinkSpacing = 40;
  constexpr int kNoteTop = 480;
  constexpr int kHelpLabelTop = vz::settings::geometry::kHelpLabelTop;
  constexpr int kWidth = vz::settings::geometry::kTextWidth;
  const auto line = [this](auto* label, const char* name, int top, int next_top) {
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    Layout().Place(label, kLeft, top, kNaturalSize, kNaturalSize, QSize(kWidth, next_top - top));
    return label;
  };

  LabelH1 =
      line(new QLabel("If Vizmora3 does not work on your system, try this: (links are clickable)",
                      TabSheet4),
           "LabelH1", kHeadingTop, kFirstLinkTop);
  const struct {
    vz::platform::ClickLabel** link;
    const char* name;
    const char* caption;
  } links[] = {
      {&LabelH0, "LabelH0", "1:  Reset Vizmora3 settings to default."},
      {&LabelH2, "LabelH2",
       "2:  Make sure your audio device sample rate is not over 16 bit, 48 kHz."},
      {&LabelH3, "LabelH3", "3:  Disable exclusive mode in sound control panel."},
      {&LabelH4, "LabelH4",
       "4:  Close any audio recording software (like VoiceMeeter Banana etc...). "},
      {&LabelH5, "LabelH5",
       "5:  Disable any audio enhancing software (like Nahimic Audio Service etc...). "},
      {&LabelH6, "LabelH6", "6:  Run Vizmora 3.exe as administrator."},
      {&LabelH7, "LabelH7",
       "7:  Install the DirectX End-User Runtimes (June 2010) from microsoft.com."},
      {&LabelH8, "LabelH8",
       "8:  If you're using Kapersky, set it to \"Do not monitor application activity\"."},
      {&LabelH9, "LabelH9", "9:  Install a virtual audio cable."},
      {&LabelH10, "LabelH10",
       "10:  Error 0xc000007b : install Microsoft Visual C++ Redistributable."},
  };
  // Tab goes from the tab bar through the links in their order, as they stand on the
  // screen, before anything below the tabs.
  QWidget* previous = PageControl1;
  int top = kFirstLinkTop;
  for (const auto& entry : links) {
    auto* link = new vz::platform::ClickLabel(QString::fromUtf8(entry.caption), TabSheet4);
    *entry.link = line(link, entry.name, top, top + kLinkSpacing);
    link->setCursor(Qt::PointingHandCursor);
    vz::platform::SetTextColor(link, Qt::blue);
    link->focus_frame_color = QColor();  // the link's own colour
    QWidget::setTabOrder(previous, link);
    previous = link;
    top += kLinkSpacing;
  }
  Label16 = line(new QLabel("Restart Vizmora3 every time you change a setting to see if it worked!",
                            TabSheet4),
                 "Label16", kNoteTop, kHelpLabelTop);
  vz::platform::SetTextColor(Label16, Qt::red);
  QFont bold = Label16->font();
  bold.setBold(true);
  Label16->setFont(bold);
}
