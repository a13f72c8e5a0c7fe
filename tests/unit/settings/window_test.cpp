// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The window as designed: every control findable by its name, with its caption, kind and
// initial state.
#include <QApplication>
#include <QRegularExpressionValidator>
#include <QTest>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using WindowTest = SettingsWindowTest;

// Pins down the window's fixed design: names, captions, tab order, list items, typing limits,
// starting state, keyboard walk and accessible names. The tests use the window straight from
// MakeWindow, before any settings are read, except the keyboard test, which loads a file and shows
// the window because focus needs an active one. Controls are reached both by object name and
// through the form's members, so renaming either side shows up here. Captions are compared
// exactly, including the trailing spaces some of them carry.
TEST_F(WindowTest, EveryControlCarriesItsNameAndCaption) {
  TForm1& w = MakeWindow();
  // Takes three of the transition boxes as samples rather than listing them all.
  const std::vector<std::pair<const char*, const char*>> captions = {
      {"Label1", "Start in..."},
      {"Label2", "AlwaysOnTop:"},
      {"Label3", "Hard Cut Mode:"},
      {"CheckBoxESCtoexitfullscreen", "Press 'ESC' to exit fullscreen"},
      {"CheckBoxPROTECTfullscreen", "Protect fullscreen mode"},
      {"CheckBoxForcePS3", "Force PS3 Shaders"},
      {"CheckBoxShowMouse", "Show mouse pointer and menus in fullscreen"},
      {"Label13", "Launch another file (like WinAmp, Spotify, foobar2000, a game... anything): "},
      {"Button2", "Select"},
      {"Label14", "Optional command line parameters: "},
      {"RadioLaunch1", "Launch on startup"},
      {"RadioLaunch2", "Launch when pressing the key 'T'"},
      {"Label15", "Display Adapter:"},
      {"Label6", "Mesh Size:"},
      {"Label4", "Max FPS:"},
      {"CheckBoxShowFPS", "Show FPS (F5) "},
      {"CheckBoxTranslucent", "Deactivate menus background "},
      {"Label11", "Default font size:"},
      {"Label12", "Information screen (n) font size:"},
      {"CheckBoxActivatePresetRating", "Activate Preset Rating (SLOW) "},
      {"CheckBoxPresetLock", "Preset Lock ON (~) "},
      {"CheckBoxShowPresetName", "Show Preset Name (F4) "},
      {"CheckBoxShowPresetRating", "Show Preset Rating (F6) "},
      {"CheckBoxShowInformations", "Show Informations (n) "},
      {"CheckBoxSequentialPresetOrder", "Sequential Preset Order (r) "},
      {"CheckBoxDoublePresetMode", "Double Preset Mode ON  (F9) "},
      {"Label5", "Filter Vorn Files:"},
      {"CheckBoxStartPreset", "Launch this preset on startup: "},
      {"Button3", "Select"},
      {"Label9", "Time between auto preset changes:"},
      {"Label10", "Addditional random time:"},
      {"CheckBoxNOREPEAT", "Do not show the same preset twice "},
      {"Label7", "Auto preset blend time:"},
      {"Label8", "User preset blend time: (spacebar) "},
      {"CheckBoxDisableBOX", "Disable box effect during blending "},
      {"CheckBoxTRzoom", "zoom"},
      {"CheckBoxTRlineshorizontal", "lineshorizontal"},
      {"CheckBoxTRcross2", "cross2"},
      {"Button1", "Save"},
  };
  for (const auto& [name, caption] : captions) {
    QWidget* control = w.findChild<QWidget*>(name);
    // Stops the test here, since the casts below would otherwise leave the text empty and report a
    // wrong caption instead of a missing control.
    ASSERT_NE(control, nullptr) << name;
    QString text;
    // A control is a label or a button, not both, so at most one of these two casts fills the
    // text. Any other kind of widget leaves it empty and fails against its caption.
    if (auto* label = qobject_cast<QLabel*>(control)) text = label->text();
    if (auto* button = qobject_cast<QAbstractButton*>(control)) text = button->text();
    EXPECT_EQ(text.toStdString(), caption) << name;
  }
  // These have no fixed caption of their own to compare, so it is enough that they can be found by
  // name.
  for (const char* name : {"ComboBoxWindowMode",
                           "ComboBoxAlwaysOnTop",
                           "ComboBoxHardCutMode",
                           "EditFile1",
                           "EditFile2",
                           "ComboBoxGraphics",
                           "ComboBoxMeshSize",
                           "ComboBoxFPS",
                           "EditFontSizeDefault",
                           "EditFontSizeInfo",
                           "ComboBoxFilterVornFiles",
                           "EditFile3",
                           "EditTimeBetweenPresets",
                           "EditTimeBetweenPresetsRand",
                           "EditBlendTimeAuto",
                           "EditBlendTimeUser",
                           "GroupBox1",
                           "LabelH",
                           "LabelHH",
                           "LabelHHH",
                           "LabelHHHH",
                           "LabelHHHHH",
                           "LabelNotFound",
                           "LabelSaved"}) {
    EXPECT_NE(w.findChild<QWidget*>(name), nullptr) << name;
  }
  // A group box is neither a label nor a button, so its title is checked apart from the table.
  EXPECT_EQ(w.GroupBox1->title().toStdString(), "Enable Auto and User transitions:");
  EXPECT_EQ(w.windowTitle().toStdString(), "Vizmora 3.26+ Start Settings");
}

TEST_F(WindowTest, TabsInOrderOpeningOnTheFirst) {
  TForm1& w = MakeWindow();
  // The page order does not follow the numbers in the names: TabSheet5 sits at index 3 and
  // TabSheet4 at index 4. Code and tests that switch pages by index depend on this order.
  const std::vector<std::pair<QWidget*, const char*>> tabs = {{w.TabSheet1, " Common Settings "},
                                                              {w.TabSheet2, " Graphics "},
                                                              {w.TabSheet3, " Presets "},
                                                              {w.TabSheet5, "Transitions"},
                                                              {w.TabSheet4, "Help"}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(w.PageControl1->widget(i), tabs[i].first);
    EXPECT_EQ(w.PageControl1->tabText(i).toStdString(), tabs[i].second);
  }
  EXPECT_EQ(w.PageControl1->currentIndex(), 0);
  // isAncestorOf looks through any layers in between, so regrouping controls within a page does
  // not break these checks.
  EXPECT_TRUE(w.TabSheet3->isAncestorOf(w.EditFile3));
  EXPECT_TRUE(w.TabSheet5->isAncestorOf(w.EditBlendTimeUser));
  EXPECT_TRUE(w.TabSheet1->isAncestorOf(w.RadioLaunch2));
  // The Help tab is made with the window, before any help is attached: its heading, ten
  // links, the note and its help label, and nothing of the options.
  EXPECT_EQ(w.TabSheet4->findChildren<QWidget*>().size(), 1 + 10 + 1 + 1);
  // The count above includes widgets at any depth; this checks that the lines are direct children
  // of the page. The casts give the list one common pointer type.
  for (QWidget* line : {static_cast<QWidget*>(w.LabelH1), static_cast<QWidget*>(w.LabelH0),
                        static_cast<QWidget*>(w.LabelH10), static_cast<QWidget*>(w.Label16)})
    EXPECT_EQ(line->parentWidget(), w.TabSheet4) << line->objectName().toStdString();
}

// Covers three kinds of list: choose-only ones, ones that accept typed text, and the adapter list,
// which is editable in Qt's terms but has a read-only line edit.
TEST_F(WindowTest, ListKindsItemsAndFieldLimits) {
  TForm1& w = MakeWindow();
  for (QComboBox* choose_only : {w.ComboBoxWindowMode, w.ComboBoxAlwaysOnTop, w.ComboBoxHardCutMode,
                                 w.ComboBoxFilterVornFiles})
    EXPECT_FALSE(choose_only->isEditable()) << choose_only->objectName().toStdString();
  EXPECT_TRUE(w.ComboBoxFPS->isEditable());
  EXPECT_TRUE(w.ComboBoxMeshSize->isEditable());
  // lineEdit() exists only for an editable list, so this line also relies on the adapter list
  // being one.
  EXPECT_TRUE(w.ComboBoxGraphics->lineEdit()->isReadOnly());

  auto items = [](QComboBox* list) {
    std::vector<std::string> texts;
    texts.reserve(static_cast<size_t>(list->count()));
    for (int i = 0; i < list->count(); ++i) texts.push_back(list->itemText(i).toStdString());
    return texts;
  };
  using Items = std::vector<std::string>;
  EXPECT_EQ(items(w.ComboBoxFPS),
            (Items{"30", "60", "90", "120", "144", "240", "360", "unlimited"}));
  // The order matters as well as the texts, since selections go by index: "128" is item 5.
  EXPECT_EQ(items(w.ComboBoxMeshSize),
            (Items{"32", "48", "64", "80", "96", "128", "160", "192", "256", "512"}));
  EXPECT_EQ(items(w.ComboBoxFilterVornFiles), (Items{"ALL", ".vorn2 only", ".vorn only"}));
  EXPECT_EQ(items(w.ComboBoxHardCutMode), (Items{"0", "1", "2", "3", "4", "5", "6"}));

  for (QLineEdit* size : {w.EditFontSizeDefault, w.EditFontSizeInfo}) {
    EXPECT_EQ(size->maxLength(), 4);
    // validate takes both arguments by reference and may change them, so it needs variables rather
    // than literals.
    QString typed = "12a";
    int position = 3;
    // The result must be Invalid, not Intermediate, because a QLineEdit refuses a keystroke only
    // when the validator answers Invalid.
    EXPECT_EQ(size->validator()->validate(typed, position), QValidator::Invalid);
    // Four digits fill the field to its maximum length and must still be accepted.
    typed = "1234";
    EXPECT_EQ(size->validator()->validate(typed, position), QValidator::Acceptable);
  }

  // The launch file dialog has no title or filter of its own, as any file may be launched; the
  // preset dialog sets both.
  EXPECT_TRUE(w.OpenDialog1.title.empty());
  EXPECT_TRUE(w.OpenDialog1.filter.empty());
  EXPECT_EQ(w.OpenDialog2.title, "Select the preset you want to launch on startup");
  EXPECT_EQ(vz::platform::QtFileFilter(w.OpenDialog2.filter), "vorn files (*.vorn *.vorn2)");
}

TEST_F(WindowTest, HelpLabelsStartEmptyAndNoticesHidden) {
  TForm1& w = MakeWindow();
  for (QLabel* label : {w.LabelH, w.LabelHH, w.LabelHHH, w.LabelHHHH, w.LabelHHHHH})
    EXPECT_TRUE(label->text().isEmpty());
  // The window is not shown in this test, so isVisible() would be false even for a label left
  // switched on; isVisibleTo tells the two apart.
  EXPECT_FALSE(w.LabelNotFound->isVisibleTo(&w));
  EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
}

// The keyboard: Tab walks each tab's controls as they are laid out (a column at a time where
// a tab has two), the radio pair is one stop, and Ctrl+S saves.
TEST_F(WindowTest, TabWalksEachTabInItsLayoutOrderAndCtrlSSaves) {
  // The file exists but has no Configured key, so the key's arrival at the end can only come from
  // the save under test.
  WriteSettings("[settings]\r\n");
  TForm1& w = LoadWindow();
  w.show();
  w.activateWindow();
  // Key presses go to the application's focus widget, and there is none until the window is
  // active.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  // One list for each of the first three pages, in the order Tab must visit them. Button1 closes
  // each list because it follows the controls of whichever page is open. RadioLaunch2 is absent,
  // as Tab visits the radio pair once and the arrow keys move within it.
  const std::vector<std::vector<std::string>> orders = {
      {"ComboBoxWindowMode", "ComboBoxAlwaysOnTop", "ComboBoxHardCutMode",
       "CheckBoxESCtoexitfullscreen", "CheckBoxPROTECTfullscreen", "CheckBoxForcePS3",
       "CheckBoxShowMouse", "EditFile1", "Button2", "EditFile2", "RadioLaunch1", "Button1"},
      {"ComboBoxGraphics", "ComboBoxMeshSize", "ComboBoxFPS", "CheckBoxShowFPS",
       "CheckBoxTranslucent", "EditFontSizeDefault", "EditFontSizeInfo", "Button1"},
      {"CheckBoxActivatePresetRating", "CheckBoxPresetLock", "CheckBoxShowPresetName",
       "CheckBoxShowPresetRating", "CheckBoxShowInformations", "CheckBoxSequentialPresetOrder",
       "CheckBoxDoublePresetMode", "ComboBoxFilterVornFiles", "CheckBoxStartPreset", "EditFile3",
       "Button3", "EditTimeBetweenPresets", "EditTimeBetweenPresetsRand", "CheckBoxNOREPEAT",
       "Button1"},
  };
  for (size_t page = 0; page < orders.size(); ++page) {
    w.PageControl1->setCurrentIndex(static_cast<int>(page));
    // Starts every walk from the tab bar, so the first press must land on the page's first control
    // wherever the previous walk ended.
    w.PageControl1->tabBar()->setFocus();
    std::vector<std::string> walked;
    // Presses Tab as often as there are expected names and compares afterwards, so a failure
    // prints the whole route instead of only the first wrong stop.
    for (size_t i = 0; i < orders[page].size(); ++i) {
      // Asks for the focus widget anew each time, because the press before has moved it.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      walked.push_back(QApplication::focusWidget()->objectName().toStdString());
    }
    EXPECT_EQ(walked, orders[page]) << "tab " << page;
  }
  w.PageControl1->setCurrentIndex(3);
  w.PageControl1->tabBar()->setFocus();
  std::vector<std::string> walked;
  // Four presses cover the three controls above the transitions and the first transition box; the
  // remaining boxes are not walked.
  for (int i = 0; i < 4; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    walked.push_back(QApplication::focusWidget()->objectName().toStdString());
  }
  EXPECT_EQ(walked, (std::vector<std::string>{"EditBlendTimeAuto", "EditBlendTimeUser",
                                              "CheckBoxDisableBOX", "CheckBoxTRzoom"}));

  // Shows that neither opening the window nor moving through its controls has saved anything.
  EXPECT_FALSE(StoredValue("settings", "Configured"));
  // The key goes to the control that has the focus, a transition box at this point, so the
  // shortcut must work without Button1 being focused.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(StoredValue("settings", "Configured"), "2");
  // The window is really on screen in this test, so plain isVisible() can be used.
  EXPECT_TRUE(w.LabelSaved->isVisible());
}

// Checks the names that assistive tools such as screen readers announce. They match the visible
// captions without trailing spaces: "Display Adapter:" is unchanged, while "Optional command line
// parameters: " loses its last character.
TEST_F(WindowTest, FieldsAndListsAreNamedByTheirCaptions) {
  TForm1& w = MakeWindow();
  // Holds the same sixteen inputs that the save tests count. EditFile3 has no label of its own and
  // takes its name from the check box CheckBoxStartPreset, so a change to that caption has to be
  // made here too.
  const std::vector<std::pair<QWidget*, const char*>> named = {
      {w.ComboBoxWindowMode, "Start in..."},
      {w.ComboBoxAlwaysOnTop, "AlwaysOnTop:"},
      {w.ComboBoxHardCutMode, "Hard Cut Mode:"},
      {w.EditFile1, "Launch another file (like WinAmp, Spotify, foobar2000, a game... anything):"},
      {w.EditFile2, "Optional command line parameters:"},
      {w.ComboBoxGraphics, "Display Adapter:"},
      {w.ComboBoxMeshSize, "Mesh Size:"},
      {w.ComboBoxFPS, "Max FPS:"},
      {w.EditFontSizeDefault, "Default font size:"},
      {w.EditFontSizeInfo, "Information screen (n) font size:"},
      {w.ComboBoxFilterVornFiles, "Filter Vorn Files:"},
      {w.EditFile3, "Launch this preset on startup:"},
      {w.EditTimeBetweenPresets, "Time between auto preset changes:"},
      {w.EditTimeBetweenPresetsRand, "Addditional random time:"},
      {w.EditBlendTimeAuto, "Auto preset blend time:"},
      {w.EditBlendTimeUser, "User preset blend time: (spacebar)"},
  };
  for (const auto& [input, name] : named)
    EXPECT_EQ(input->accessibleName().toStdString(), name) << input->objectName().toStdString();
}

}  // namespace
