// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Loading: fixture files and the control states they give.
#include <sys/stat.h>

#include <QTest>
#include <filesystem>
#include <functional>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

namespace fs = std::filesystem;
using LoadTest = SettingsWindowTest;
using vz::settings::ListText;

std::string Text(const QLineEdit* field) {
  return field->text().toStdString();
}

// A missing file is not an error: the load reports nothing and leaves the controls at the values
// below. Rows further down that expect a default rely on the same values.
TEST_F(LoadTest, MissingFileGivesEveryDefault) {
  TForm1& w = LoadWindow();
  EXPECT_EQ(ListText(w.ComboBoxWindowMode), "Window Mode");
  EXPECT_EQ(ListText(w.ComboBoxAlwaysOnTop), "Auto");
  EXPECT_EQ(ListText(w.ComboBoxHardCutMode), "0");
  EXPECT_TRUE(w.CheckBoxESCtoexitfullscreen->isChecked());
  EXPECT_TRUE(w.CheckBoxESCtoexitfullscreen->isEnabled());
  EXPECT_FALSE(w.CheckBoxPROTECTfullscreen->isChecked());
  EXPECT_TRUE(w.CheckBoxForcePS3->isChecked());
  EXPECT_FALSE(w.CheckBoxShowMouse->isChecked());
  EXPECT_EQ(Text(w.EditFile1), "");
  EXPECT_FALSE(w.RadioLaunch1->isChecked());
  EXPECT_FALSE(w.RadioLaunch2->isChecked());
  EXPECT_EQ(ListText(w.ComboBoxGraphics), "Primary Card");
  EXPECT_EQ(w.ComboBoxGraphics->currentIndex(), 0);
  EXPECT_EQ(ListText(w.ComboBoxMeshSize), "64");
  EXPECT_EQ(ListText(w.ComboBoxFPS), "60");
  EXPECT_EQ(Text(w.EditFontSizeDefault), "24");
  EXPECT_EQ(Text(w.EditFontSizeInfo), "48");
  EXPECT_EQ(ListText(w.ComboBoxFilterVornFiles), "ALL");
  EXPECT_FALSE(w.CheckBoxStartPreset->isChecked());
  EXPECT_EQ(Text(w.EditTimeBetweenPresets), "16.0");
  EXPECT_EQ(Text(w.EditTimeBetweenPresetsRand), "10.0");
  EXPECT_EQ(Text(w.EditBlendTimeAuto), "2.7");
  EXPECT_EQ(Text(w.EditBlendTimeUser), "1.7");
  EXPECT_TRUE(w.CheckBoxDisableBOX->isChecked());
  // TransitionBoxes and kTransitions run in the same order, so box i belongs to table entry i.
  // Taking the default from the table keeps this test right when an entry is added or its default
  // changes.
  for (size_t i = 0; i < vz::settings::kTransitionCount; ++i)
    EXPECT_EQ(w.TransitionBoxes[i]->isChecked(), vz::settings::kTransitions[i].enabled_by_default)
        << vz::settings::kTransitions[i].key;
  EXPECT_TRUE(messages.empty());
  // Loading only reads. The defaults shown must not reach the disk before a save.
  EXPECT_FALSE(std::filesystem::exists(folder / "settings.ini"));
}

// One row: the lines that go under [settings], without the header and the last line end, which the
// loop adds, and a check that runs on the loaded window.
struct LoadCase {
  const char* name;
  const char* file;
  std::function<void(TForm1&)> check;
};

// A row stores just the keys it is about, so the other controls show their defaults. Odd values
// are accepted silently: after all rows there must still be no message.
TEST_F(LoadTest, StoredValuesSetTheControls) {
  const std::vector<LoadCase> cases = {
      {"both always-on-top keys: OFF wins", "AlwaysOnTop=1\r\nDisableAlwaysOnTop=1",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxAlwaysOnTop), "Always OFF"); }},
      {"always on top alone", "AlwaysOnTop=1",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxAlwaysOnTop), "Always ON"); }},
      {"fullscreen 1", "Fullscreen=1",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxWindowMode), "Fullscreen Mode"); }},
      {"fullscreen 2 is window mode", "Fullscreen=2",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxWindowMode), "Window Mode"); }},
      {"protect fullscreen locks ESC", "ProtectFullscreen=1",
       [](TForm1& w) {
         // ESC is checked by default, so the load has to clear the box as well as lock it. The
         // next row clears it through its own key, and there it stays enabled.
         EXPECT_TRUE(w.CheckBoxPROTECTfullscreen->isChecked());
         EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isChecked());
         EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isEnabled());
       }},
      {"ESC disabled", "DisableESCtoExitFS=1",
       [](TForm1& w) {
         EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isChecked());
         EXPECT_TRUE(w.CheckBoxESCtoexitfullscreen->isEnabled());
       }},
      {"start preset 0 is none", "StartPreset=0",
       [](TForm1& w) {
         // The stored 0 stands for no preset and must not appear in the field as if it were a
         // path.
         EXPECT_EQ(Text(w.EditFile3), "");
         EXPECT_FALSE(w.CheckBoxStartPreset->isChecked());
       }},
      {"start preset path checks the box, existing or not", "StartPreset=/no/such.vorn",
       [](TForm1& w) {
         EXPECT_EQ(Text(w.EditFile3), "/no/such.vorn");
         EXPECT_TRUE(w.CheckBoxStartPreset->isChecked());
       }},
      {"max fps 0 is unlimited", "MaxFPS=0",
       [](TForm1& w) {
         // The 0 is turned into a real list entry, so there is an index. The 75 in the next row is
         // in no entry: it is shown as text and the index is -1.
         EXPECT_EQ(ListText(w.ComboBoxFPS), "unlimited");
         EXPECT_EQ(w.ComboBoxFPS->currentIndex(), 7);
       }},
      {"max fps 75 stays as typed", "MaxFPS=75",
       [](TForm1& w) {
         EXPECT_EQ(ListText(w.ComboBoxFPS), "75");
         EXPECT_EQ(w.ComboBoxFPS->currentIndex(), -1);
       }},
      {"max fps with leading zeros shown as stored", "MaxFPS=0090",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxFPS), "0090"); }},
      {"hard cut mode 9 selects nothing", "AutoHardCutMode=9",
       [](TForm1& w) {
         // Unlike the FPS list, this one does not show a value it has no entry for. It does not
         // fall back to the default "0" either.
         EXPECT_EQ(w.ComboBoxHardCutMode->currentIndex(), -1);
         EXPECT_EQ(ListText(w.ComboBoxHardCutMode), "");
       }},
      {"hard cut mode 4", "AutoHardCutMode=4",
       [](TForm1& w) { EXPECT_EQ(w.ComboBoxHardCutMode->currentIndex(), 4); }},
      {"other letter case", "SHOWFPS=1\r\nmeshsize=128",
       [](TForm1& w) {
         EXPECT_TRUE(w.CheckBoxShowFPS->isChecked());
         EXPECT_EQ(ListText(w.ComboBoxMeshSize), "128");
       }},
      {"quoted path", "LaunchFilePath=\"/opt/my player/run\"\r\nLaunchFileParam='--x y'",
       [](TForm1& w) {
         // One pair of quotes around the value, double or single, is taken off, and the blanks
         // inside stay.
         EXPECT_EQ(Text(w.EditFile1), "/opt/my player/run");
         EXPECT_EQ(Text(w.EditFile2), "--x y");
       }},
      {"unreadable integers count as missing",
       "ShowFPS=yes\r\nForcePS3Shaders=abc\r\nDisableBox=\r\nFullscreen=1x",
       [](TForm1& w) {
         // Each control must show its default, which is on for two of them. Reading "1x" as far as
         // its first digit would give 1 and so "Fullscreen Mode".
         EXPECT_FALSE(w.CheckBoxShowFPS->isChecked());
         EXPECT_TRUE(w.CheckBoxForcePS3->isChecked());
         EXPECT_TRUE(w.CheckBoxDisableBOX->isChecked());
         EXPECT_EQ(ListText(w.ComboBoxWindowMode), "Window Mode");
       }},
      {"other values keep designed checks", "ForcePS3Shaders=5\r\nDisableBox=0",
       [](TForm1& w) {
         // 5 is a readable integer but does not clear the box, while the 0 stored for DisableBox
         // does clear its own.
         EXPECT_TRUE(w.CheckBoxForcePS3->isChecked());
         EXPECT_FALSE(w.CheckBoxDisableBOX->isChecked());
       }},
      {"filter 2", "FilterVornFiles=2",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxFilterVornFiles), ".vorn2 only"); }},
      {"filter 4 keeps ALL", "FilterVornFiles=4",
       [](TForm1& w) { EXPECT_EQ(ListText(w.ComboBoxFilterVornFiles), "ALL"); }},
      {"both launch modes: the key wins", "LaunchFileStart=1\r\nLaunchFileKey=1",
       [](TForm1& w) {
         EXPECT_FALSE(w.RadioLaunch1->isChecked());
         EXPECT_TRUE(w.RadioLaunch2->isChecked());
       }},
      {"texts shown unchanged",
       "FontSizeDefault=030\r\nFontSizeInfo=abc\r\nTimeBetweenPresets=1,5\r\nBlendTimeUser=",
       [](TForm1& w) {
         // Text fields get the stored text as it is, with no check or tidying at load. An empty
         // value also counts as stored: BlendTimeUser shows "" and not its default 1.7, whereas an
         // empty DisableBox above counts as missing.
         EXPECT_EQ(Text(w.EditFontSizeDefault), "030");
         EXPECT_EQ(Text(w.EditFontSizeInfo), "abc");
         EXPECT_EQ(Text(w.EditTimeBetweenPresets), "1,5");
         EXPECT_EQ(Text(w.EditBlendTimeUser), "");
       }},
      {"flags", "ShowPresetName=1\r\nNoRepeatPreset=1\r\nHideMenusBackground=2\r\nShowMouse=1",
       [](TForm1& w) {
         EXPECT_TRUE(w.CheckBoxShowPresetName->isChecked());
         EXPECT_TRUE(w.CheckBoxNOREPEAT->isChecked());
         // Only 1 checks this box, so the stored 2 leaves it unchecked.
         EXPECT_FALSE(w.CheckBoxTranslucent->isChecked());
         EXPECT_TRUE(w.CheckBoxShowMouse->isChecked());
       }},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSettings(std::string("[settings]\r\n") + c.file + "\r\n");
    c.check(LoadWindow());
  }
  EXPECT_TRUE(messages.empty());
}

// The field takes four typed characters, but that limit must not cut a longer value from the file.
// Otherwise loading alone would change what the user had stored.
TEST_F(LoadTest, ALongerStoredSizeStaysWholeAndTypingCannotLengthenIt) {
  WriteSettings("[settings]\r\nFontSizeDefault=123456\r\n");
  QLineEdit* size = LoadWindow().EditFontSizeDefault;
  EXPECT_EQ(Text(size), "123456");
  // Moves the cursor to the end without selecting, so the 7 would be appended. With the text
  // selected, the key would replace it and the test would show nothing about the limit.
  size->end(false);
  QTest::keyClick(size, Qt::Key_7);
  EXPECT_EQ(Text(size), "123456");
  // Six characters become five, which is still over four, so the 7 is refused again. Only from an
  // empty field does typing work, and then it stops at 9876.
  QTest::keyClick(size, Qt::Key_Backspace);
  QTest::keyClick(size, Qt::Key_7);
  EXPECT_EQ(Text(size), "12345");
  size->clear();
  QTest::keyClicks(size, "987654");
  EXPECT_EQ(Text(size), "9876");
}

// A 2 leaves a transition unchecked just as 0 does. side is not in the file and takes its default,
// so a section that is present does not switch off what it leaves out.
TEST_F(LoadTest, TransitionsOnlyOneChecks) {
  WriteSettings("[Transitions]\r\nzoom=0\r\nsquare=1\r\nclock=2\r\ncross2=1\r\n");
  TForm1& w = LoadWindow();
  EXPECT_FALSE(w.findChild<QCheckBox*>("CheckBoxTRzoom")->isChecked());
  EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxTRsquare")->isChecked());
  EXPECT_FALSE(w.findChild<QCheckBox*>("CheckBoxTRclock")->isChecked());
  EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxTRcross2")->isChecked());
  EXPECT_TRUE(w.findChild<QCheckBox*>("CheckBoxTRside")->isChecked());  // default
}

TEST_F(LoadTest, UnreadableFileIsReportedAndControlsKeepTheirDesign) {
  // Reading this "file" fails with an I/O error, for every user including root.
  std::filesystem::create_symlink("/proc/self/mem", folder / "settings.ini");
  TForm1& w = LoadWindow();
  // Asserted, not just expected, because the lines below read messages[0], which does not exist in
  // an empty list.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("settings.ini"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("Input/output error"), std::string::npos) << messages[0];
  // The controls show the same values as with a missing file. They are not blank, so nothing in
  // them tells the user that the load failed.
  EXPECT_EQ(ListText(w.ComboBoxFPS), "60");
  EXPECT_EQ(ListText(w.ComboBoxGraphics), "Primary Card");
}

// After a failed load the controls hold defaults and not what the file says, so a save would put
// those defaults in its place. The button is therefore disabled, and the label gives the file, the
// reason and the consequence.
TEST_F(LoadTest, AfterAFailedLoadSaveIsOffAndTheWindowSaysWhy) {
  std::filesystem::create_symlink("/proc/self/mem", folder / "settings.ini");
  TForm1& w = LoadWindow();
  EXPECT_FALSE(w.Button1->isEnabled());
  // isVisibleTo tells whether the label would be visible if the window were shown, so the check
  // does not depend on a window on the screen.
  EXPECT_TRUE(w.LabelNotRead->isVisibleTo(&w));
  EXPECT_FALSE(w.LabelNotFound->isVisibleTo(&w));
  const std::string notice = w.LabelNotRead->text().toStdString();
  EXPECT_NE(notice.find("settings.ini"), std::string::npos) << notice;
  EXPECT_NE(notice.find("Input/output error"), std::string::npos) << notice;
  EXPECT_NE(notice.find("Save is off"), std::string::npos) << notice;

  // Neither a click nor Ctrl+S (which clicks it) runs a save, so nothing new is reported.
  messages.clear();
  // click() does nothing on a disabled button. Button1Click(), which other tests call directly,
  // would run the handler without regard to that state.
  w.Button1->click();
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
}

// A folder, a pipe or a link loop named settings.ini is something, not a missing file: the
// window says what it is, and Save stays off so that nothing replaces it.
TEST_F(LoadTest, WhatIsNoFileIsReportedAsWhatItIsNotAsNotFound) {
  const fs::path settings = folder / "settings.ini";
  const struct {
    const char* name;
    // Returns void because the ASSERT_EQ in the pipe row needs that. A failure there leaves only
    // the lambda, and the loop goes on with the row.
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"folder", [&] { fs::create_directory(settings); }, "Is a directory"},
      {"pipe", [&] { ASSERT_EQ(::mkfifo(settings.c_str(), 0644), 0); }, "named pipe"},
      {"link loop",
       [&] {
         // The two links name each other, and relative targets are looked up in the folder of the
         // link. Following either one goes round until the system gives up.
         fs::create_symlink("loop.ini", settings);
         fs::create_symlink("settings.ini", folder / "loop.ini");
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    // Clears what the row before made, or the next make would fail on a name already taken.
    // Removing what does not exist is no error, so the first row passes too, and a link is removed
    // itself, not its target.
    fs::remove(folder / "loop.ini");
    fs::remove_all(settings);
    c.make();
    TForm1& w = MakeWindow();
    // Opening a pipe for reading normally waits for a writer, and here there is none. In that row
    // a load that simply opened the name would hang in this call.
    w.FormShow();
    EXPECT_FALSE(w.LabelNotFound->isVisibleTo(&w)) << c.name;
    EXPECT_TRUE(w.LabelNotRead->isVisibleTo(&w)) << c.name;
    EXPECT_NE(w.LabelNotRead->text().toStdString().find(c.reason), std::string::npos)
        << w.LabelNotRead->text().toStdString();
    EXPECT_FALSE(w.Button1->isEnabled()) << c.name;
  }
  // The loop from the last row must still be there. is_symlink looks at the link itself and does
  // not follow it.
  EXPECT_TRUE(fs::is_symlink(settings));
}

}  // namespace
