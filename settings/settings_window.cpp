// The controls of the four option tabs: names, captions, items and places. Their designed
// states are the defaults of the table of options. Places are design units; Dp turns them
// into the toolkit's pixels.
#include "platform/design_units.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"

using vz::platform::Dp;
using vz::settings::ListKind;

namespace {

// Height of one row of input controls; a label beside them is centred on it.
int RowHeight() {
  static const int height = QLineEdit().sizeHint().height();
  return height;
}

QLabel* AddLabel(QWidget* tab, const char* name, const char* text, int x, int y) {
  auto* label = new QLabel(QString::fromUtf8(text), tab);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  label->setGeometry(Dp(x), Dp(y), label->sizeHint().width(), RowHeight());
  return label;
}

QCheckBox* AddCheckBox(QWidget* parent, const char* name, const char* text, int x, int y) {
  auto* box = new QCheckBox(QString::fromUtf8(text), parent);
  box->setObjectName(name);
  box->setGeometry(Dp(x), Dp(y), box->sizeHint().width(), box->sizeHint().height());
  return box;
}

QComboBox* AddList(QWidget* tab, const char* name, ListKind kind, const QStringList& items, int x,
                   int y, int width) {
  auto* list = new QComboBox(tab);
  list->setObjectName(name);
  vz::settings::SetUpList(list, kind);
  list->addItems(items);
  list->setGeometry(Dp(x), Dp(y), Dp(width), RowHeight());
  return list;
}

QLineEdit* AddEdit(QWidget* tab, const char* name, int x, int y, int width) {
  auto* edit = new QLineEdit(tab);
  edit->setObjectName(name);
  edit->setGeometry(Dp(x), Dp(y), Dp(width), RowHeight());
  return edit;
}

QPushButton* AddButton(QWidget* tab, const char* name, const char* text, int x, int y) {
  auto* button = new QPushButton(QString::fromUtf8(text), tab);
  button->setObjectName(name);
  button->setGeometry(Dp(x), Dp(y) - 1, Dp(113), RowHeight() + 2);
  return button;
}

// A field or list whose caption is a label of its own: the label names it for assistive
// technology and moves the keyboard focus to it.
void Caption(QLabel* label, QWidget* input) {
  input->setAccessibleName(label->text().trimmed());
  label->setBuddy(input);
}

}  // namespace

void TForm1::BuildCommonTab() {
  QWidget* tab = TabSheet1;
  Label1 = AddLabel(tab, "Label1", "Start in...", 24, 24);
  ComboBoxWindowMode = AddList(tab, "ComboBoxWindowMode", ListKind::kChooseOnly,
                               {"Window Mode", "Fullscreen Mode"}, 200, 24, 260);
  Label2 = AddLabel(tab, "Label2", "AlwaysOnTop:", 24, 72);
  ComboBoxAlwaysOnTop = AddList(tab, "ComboBoxAlwaysOnTop", ListKind::kChooseOnly,
                                {"Auto", "Always ON", "Always OFF"}, 200, 72, 260);
  Label3 = AddLabel(tab, "Label3", "Hard Cut Mode:", 24, 120);
  ComboBoxHardCutMode = AddList(tab, "ComboBoxHardCutMode", ListKind::kChooseOnly,
                                {"0", "1", "2", "3", "4", "5", "6"}, 200, 120, 260);

  CheckBoxESCtoexitfullscreen =
      AddCheckBox(tab, "CheckBoxESCtoexitfullscreen", "Press 'ESC' to exit fullscreen", 24, 186);
  CheckBoxPROTECTfullscreen =
      AddCheckBox(tab, "CheckBoxPROTECTfullscreen", "Protect fullscreen mode", 360, 186);
  CheckBoxForcePS3 = AddCheckBox(tab, "CheckBoxForcePS3", "Force PS3 Shaders", 24, 228);
  CheckBoxShowMouse =
      AddCheckBox(tab, "CheckBoxShowMouse", "Show mouse pointer and menus in fullscreen", 360, 228);

  Label13 = AddLabel(
      tab, "Label13",
      "Launch another file (like WinAmp, Spotify, foobar2000, a game... anything): ", 24, 294);
  EditFile1 = AddEdit(tab, "EditFile1", 24, 336, 592);
  Button2 = AddButton(tab, "Button2", "Select", 632, 336);
  Label14 = AddLabel(tab, "Label14", "Optional command line parameters: ", 24, 384);
  EditFile2 = AddEdit(tab, "EditFile2", 24, 426, 592);
  auto radio = [tab](const char* name, const char* text, int x) {
    auto* button = new QRadioButton(QString::fromUtf8(text), tab);
    button->setObjectName(name);
    button->setGeometry(Dp(x), Dp(474), button->sizeHint().width(), RowHeight());
    return button;
  };
  RadioLaunch1 = radio("RadioLaunch1", "Launch on startup", 24);
  RadioLaunch2 = radio("RadioLaunch2", "Launch when pressing the key 'T'", 360);
  Caption(Label1, ComboBoxWindowMode);
  Caption(Label2, ComboBoxAlwaysOnTop);
  Caption(Label3, ComboBoxHardCutMode);
  Caption(Label13, EditFile1);
  Caption(Label14, EditFile2);
}

void TForm1::BuildGraphicsTab() {
  QWidget* tab = TabSheet2;
  Label15 = AddLabel(tab, "Label15", "Display Adapter:", 24, 24);
  ComboBoxGraphics = AddList(tab, "ComboBoxGraphics", ListKind::kPick, {}, 360, 24, 358);
  Label6 = AddLabel(tab, "Label6", "Mesh Size:", 24, 72);
  ComboBoxMeshSize =
      AddList(tab, "ComboBoxMeshSize", ListKind::kEditable,
              {"32", "48", "64", "80", "96", "128", "160", "192", "256", "512"}, 360, 72, 160);
  Label4 = AddLabel(tab, "Label4", "Max FPS:", 24, 120);
  ComboBoxFPS = AddList(tab, "ComboBoxFPS", ListKind::kEditable,
                        {"30", "60", "90", "120", "144", "240", "360", "unlimited"}, 360, 120, 160);
  CheckBoxShowFPS = AddCheckBox(tab, "CheckBoxShowFPS", "Show FPS (F5) ", 24, 186);
  CheckBoxTranslucent =
      AddCheckBox(tab, "CheckBoxTranslucent", "Deactivate menus background ", 360, 186);
  Label11 = AddLabel(tab, "Label11", "Default font size:", 24, 252);
  EditFontSizeDefault = AddEdit(tab, "EditFontSizeDefault", 360, 252, 100);
  Label12 = AddLabel(tab, "Label12", "Information screen (n) font size:", 24, 300);
  EditFontSizeInfo = AddEdit(tab, "EditFontSizeInfo", 360, 300, 100);
  for (QLineEdit* size : {EditFontSizeDefault, EditFontSizeInfo})
    vz::settings::AcceptDigitsOnly(size, 4);
  Caption(Label15, ComboBoxGraphics);
  Caption(Label6, ComboBoxMeshSize);
  Caption(Label4, ComboBoxFPS);
  Caption(Label11, EditFontSizeDefault);
  Caption(Label12, EditFontSizeInfo);
}

void TForm1::BuildPresetsTab() {
  QWidget* tab = TabSheet3;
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
  int y = 24;
  for (const auto& entry : left) {
    *entry.box = AddCheckBox(tab, entry.name, entry.caption, 29, y);
    y += 40;
  }
  Label5 = AddLabel(tab, "Label5", "Filter Vorn Files:", 29, 318);
  ComboBoxFilterVornFiles = AddList(tab, "ComboBoxFilterVornFiles", ListKind::kChooseOnly,
                                    {"ALL", ".vorn2 only", ".vorn only"}, 200, 318, 200);
  CheckBoxStartPreset =
      AddCheckBox(tab, "CheckBoxStartPreset", "Launch this preset on startup: ", 29, 384);
  EditFile3 = AddEdit(tab, "EditFile3", 29, 426, 576);
  Button3 = AddButton(tab, "Button3", "Select", 621, 426);

  Label9 = AddLabel(tab, "Label9", "Time between auto preset changes:", 400, 24);
  EditTimeBetweenPresets = AddEdit(tab, "EditTimeBetweenPresets", 400, 64, 150);
  Label10 = AddLabel(tab, "Label10", "Addditional random time:", 400, 112);
  EditTimeBetweenPresetsRand = AddEdit(tab, "EditTimeBetweenPresetsRand", 400, 152, 150);
  CheckBoxNOREPEAT =
      AddCheckBox(tab, "CheckBoxNOREPEAT", "Do not show the same preset twice ", 400, 204);
  Caption(Label5, ComboBoxFilterVornFiles);
  Caption(Label9, EditTimeBetweenPresets);
  Caption(Label10, EditTimeBetweenPresetsRand);
  EditFile3->setAccessibleName(CheckBoxStartPreset->text().trimmed());
}

void TForm1::BuildTransitionsTab() {
  QWidget* tab = TabSheet5;
  Label7 = AddLabel(tab, "Label7", "Auto preset blend time:", 24, 24);
  EditBlendTimeAuto = AddEdit(tab, "EditBlendTimeAuto", 24, 64, 150);
  Label8 = AddLabel(tab, "Label8", "User preset blend time: (spacebar) ", 24, 112);
  EditBlendTimeUser = AddEdit(tab, "EditBlendTimeUser", 24, 152, 150);
  CheckBoxDisableBOX =
      AddCheckBox(tab, "CheckBoxDisableBOX", "Disable box effect during blending ", 24, 210);

  Caption(Label7, EditBlendTimeAuto);
  Caption(Label8, EditBlendTimeUser);

  GroupBox1 = new QGroupBox("Enable Auto and User transitions:", tab);
  GroupBox1->setObjectName("GroupBox1");
  GroupBox1->setGeometry(Dp(400), Dp(12), Dp(424), Dp(494));
  constexpr int kPerColumn = 15;
  for (size_t i = 0; i < vz::settings::kTransitionCount; ++i) {
    const auto& transition = vz::settings::kTransitions[i];
    const std::string name = std::string("CheckBoxTR") + transition.key;
    const int column = static_cast<int>(i) / kPerColumn;
    const int row = static_cast<int>(i) % kPerColumn;
    TransitionBoxes[i] =
        AddCheckBox(GroupBox1, name.c_str(), transition.key, 24 + column * 200, 40 + row * 30);
  }
}
