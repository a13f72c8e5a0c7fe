// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Unsaved changes: "Saved!" lasts only while the window shows what was saved, and closing
// the window with changes asks first, unless the program is being ended from outside.
#include <QCheckBox>
#include <functional>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using UnsavedTest = SettingsWindowTest;
using vz::settings::SetListText;

constexpr const char* kFile = "[settings]\r\nShowFPS=0\r\n";

// Each case loads a new window from the same file and saves it first, so the notice is up before
// the one change under test. The trace names the kind of control that failed.
TEST_F(UnsavedTest, SavedNoticeGoesAsSoonAsAControlChanges) {
  const std::vector<std::pair<const char*, std::function<void(TForm1&)>>> changes = {
      {"check box", [](TForm1& w) { w.CheckBoxShowFPS->setChecked(true); }},
      {"field", [](TForm1& w) { w.EditBlendTimeAuto->setText("2.5"); }},
      {"choose-only list", [](TForm1& w) { SetListText(w.ComboBoxAlwaysOnTop, "Always ON"); }},
      {"typed list text", [](TForm1& w) { w.ComboBoxFPS->setEditText("75"); }},
      {"transition", [](TForm1& w) { w.TransitionBoxes[0]->setChecked(false); }},
      {"launch mode", [](TForm1& w) { w.RadioLaunch2->setChecked(true); }},
  };
  for (const auto& [what, change] : changes) {
    SCOPED_TRACE(what);
    WriteSettings(kFile);
    TForm1& w = LoadWindow();
    w.Button1Click();
    // This window is never shown, so isVisible() would be false throughout; isVisibleTo tells
    // whether the label would appear along with the window.
    ASSERT_TRUE(w.LabelSaved->isVisibleTo(&w));
    change(w);
    EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
  }
}

TEST_F(UnsavedTest, ClosingWithChangesAsksToSaveDiscardOrStay) {
  // The values are the button indexes the question sink returns, so their order must match "Save",
  // "Discard", "Stay" below.
  enum { kSave, kDiscard, kStay };
  const struct {
    int answer;
    bool closes;
    const char* show_fps;  // in the file afterwards
  } cases[] = {{kSave, true, "1"}, {kDiscard, true, "0"}, {kStay, false, "0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answer);
    WriteSettings(kFile);
    TForm1& w = LoadWindow();
    w.show();
    w.CheckBoxShowFPS->setChecked(true);
    // The fixture's records last for the whole test, so they are emptied per case; otherwise the
    // second case would count two questions.
    questions.clear();
    question_buttons.clear();
    escape_buttons.clear();
    question_answers = {c.answer};
    EXPECT_EQ(w.close(), c.closes);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(question_buttons[0], (std::vector<std::string>{"Save", "Discard", "Stay"}));
    EXPECT_EQ(escape_buttons[0], "Stay");
    EXPECT_EQ(StoredValue("settings", "ShowFPS"), c.show_fps);
  }
}

// No answer is queued here, so a question in any of the four parts fails the test when it is
// asked, as well as at the final check.
TEST_F(UnsavedTest, ClosingAsksNothingWhenNothingCanOrNeedsToBeSaved) {
  WriteSettings(kFile);
  TForm1& saved = LoadWindow();
  saved.show();
  saved.CheckBoxShowFPS->setChecked(true);
  saved.Button1Click();
  EXPECT_TRUE(saved.close());  // changed, but saved

  TForm1& unchanged = LoadWindow();
  unchanged.show();
  // The save above left ShowFPS=1 in the file, so off and on again returns to the loaded value.
  // Starting from kFile's 0, the same two steps would end in a change.
  unchanged.CheckBoxShowFPS->setChecked(false);
  unchanged.CheckBoxShowFPS->setChecked(true);  // and back: nothing to save
  EXPECT_TRUE(unchanged.close());

  TForm1& ended = LoadWindow();
  ended.show();
  ended.CheckBoxShowMouse->setChecked(true);
  ended.CloseWithoutAsking();  // a signal ends the program at once
  EXPECT_FALSE(ended.isVisible());

  std::filesystem::remove(folder / "settings.ini");
  TForm1& missing = MakeWindow();
  missing.FormShow();  // no settings.ini: Save is off, so there is nothing to offer
  missing.CheckBoxShowFPS->setChecked(true);
  EXPECT_TRUE(missing.close());
  EXPECT_TRUE(questions.empty());
}

TEST_F(UnsavedTest, ASaveThatStopsKeepsTheWindowOpen) {
  WriteSettings(kFile);
  TForm1& w = LoadWindow();
  w.show();
  // "x" is no number, so the save chosen below stops with a message and close() returns false.
  w.EditBlendTimeAuto->setText("x");
  question_answers = {0};  // Save
  EXPECT_FALSE(w.close());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("Auto preset blend time"), std::string::npos) << messages[0];
  // Index 3 is the Transitions tab, which holds the field named in the message.
  EXPECT_EQ(w.PageControl1->currentIndex(), 3);
}

}  // namespace
