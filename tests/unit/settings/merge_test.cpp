// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Saving while others write settings.ini too: what they changed since the load survives,
// and where they and the user changed the same option, the user chooses.
#include "settings/merge.h"

#include <QCheckBox>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using MergeTest = SettingsWindowTest;
using vz::settings::ListText;
using vz::settings::SetListText;

// Changes settings.ini behind an open window and checks how a save combines three states: the
// values at load, the file as it is now, and the controls. A value changed on one side is taken
// from that side, the same change on both sides passes silently, and different changes lead to a
// question. The tests load, change controls, rewrite the file and save, then read both the file
// and the controls, because a save also brings the window up to date. The helper replaces the
// first match and records a failure, leaving the text alone, if there is none.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  const size_t at = text.find(from);
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

TEST_F(MergeTest, WhatChangedOutsideSinceTheLoadSurvivesASave) {
  const std::string old_player = MakeFile("old-player");
  const std::string new_player = MakeFile("new-player");
  WriteSettings("[settings]\r\nMaxFPS=60\r\nShowFPS=0\r\nLaunchFilePath=" + old_player +
                "\r\nLaunchFileStart=1\r\nOwnKey=a\r\n\r\n[transitions]\r\nzoom=1\r\n");
  TForm1& w = LoadWindow();
  // This is the user's only change; all other differences come from outside.
  w.CheckBoxShowFPS->setChecked(true);
  // Meanwhile the visualizer rewrites the file, and the old player is gone.
  WriteSettings("[settings]\r\nMaxFPS=75\r\nShowFPS=0\r\nLaunchFilePath=" + new_player +
                "\r\nLaunchFileKey=1\r\nOwnKey=b\r\n\r\n[transitions]\r\nzoom=0\r\n");
  // The window still holds the old player's path. Were that path checked, the save would stop with
  // a "File not exists" message, so the file's newer path has to be taken over before the checks
  // run.
  std::filesystem::remove(old_player);
  w.Button1Click();

  EXPECT_TRUE(questions.empty());
  // gtest evaluates the streamed part only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_EQ(StoredValue("settings", "ShowFPS"), "1");
  EXPECT_EQ(StoredValue("settings", "MaxFPS"), "75");
  EXPECT_EQ(StoredValue("settings", "OwnKey"), "b");
  EXPECT_EQ(StoredValue("settings", "LaunchFilePath"), new_player);
  EXPECT_EQ(StoredValue("settings", "LaunchFileKey"), "1");
  // A key removed outside counts as a change too, and must not come back from the state at load.
  EXPECT_FALSE(StoredValue("settings", "LaunchFileStart"));
  EXPECT_EQ(StoredValue("transitions", "zoom"), "0");
  // The window shows what the file holds now.
  EXPECT_EQ(ListText(w.ComboBoxFPS), "75");
  EXPECT_EQ(w.EditFile1->text().toStdString(), new_player);
  EXPECT_FALSE(w.RadioLaunch1->isChecked());
  EXPECT_TRUE(w.RadioLaunch2->isChecked());
  EXPECT_FALSE(w.findChild<QCheckBox*>("CheckBoxTRzoom")->isChecked());
  EXPECT_FALSE(vz::settings::HasUnsavedChanges(w));

  // The next save compares with this one: the user changed nothing since, so the file's
  // newer value stays, and a save with no change outside writes the same bytes again.
  WriteSettings(Replaced(ReadSettings(), "MaxFPS=75", "MaxFPS=30"));
  w.Button1Click();
  EXPECT_TRUE(questions.empty());
  EXPECT_EQ(StoredValue("settings", "MaxFPS"), "30");
  EXPECT_EQ(ListText(w.ComboBoxFPS), "30");
  const std::string saved = ReadSettings();
  w.Button1Click();
  EXPECT_EQ(ReadSettings(), saved);
}

TEST_F(MergeTest, WhereBothChangedAnOptionTheUserChooses) {
  using vz::settings::MergeAnswer;
  // MaxFPS changes on both sides (60 to 120 in the window, to 75 in the file), MeshSize only in
  // the file (64 to 96) and ShowFPS only in the window (0 to 1). Only the first may lead to a
  // question.
  const std::string loaded = "[settings]\r\nMaxFPS=60\r\nMeshSize=64\r\nShowFPS=0\r\n";
  const std::string outside = "[settings]\r\nMaxFPS=75\r\nMeshSize=96\r\nShowFPS=0\r\n";
  for (const MergeAnswer answer :
       {vz::settings::kKeepMine, vz::settings::kTakeTheFiles, vz::settings::kCancelSave}) {
    SCOPED_TRACE(answer);
    WriteSettings(loaded);
    TForm1& w = LoadWindow();
    SetListText(w.ComboBoxFPS, "120");
    w.CheckBoxShowFPS->setChecked(true);
    WriteSettings(outside);
    // Entries from the previous round would spoil the count of one below.
    questions.clear();
    question_answers = {answer};
    w.Button1Click();

    ASSERT_EQ(questions.size(), 1u);
    EXPECT_NE(questions[0].find("Max FPS"), std::string::npos) << questions[0];
    EXPECT_EQ(questions[0].find("Mesh Size"), std::string::npos) << questions[0];
    EXPECT_EQ(questions[0].find("Show FPS"), std::string::npos) << questions[0];
    if (answer == vz::settings::kCancelSave) {
      // A cancel writes nothing at all, not even ShowFPS, which was not in dispute, and the window
      // keeps the user's 120.
      EXPECT_EQ(ReadSettings(), outside);
      EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
      EXPECT_EQ(ListText(w.ComboBoxFPS), "120");
      continue;
    }
    // The answer decides about MaxFPS alone; MeshSize and ShowFPS come out the same either way.
    const char* fps = answer == vz::settings::kKeepMine ? "120" : "75";
    EXPECT_EQ(StoredValue("settings", "MaxFPS"), fps);
    EXPECT_EQ(ListText(w.ComboBoxFPS), fps);
    EXPECT_EQ(StoredValue("settings", "MeshSize"), "96");
    EXPECT_EQ(StoredValue("settings", "ShowFPS"), "1");
    EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
    // Answered once: the next save has nothing to ask.
    w.Button1Click();
    EXPECT_EQ(questions.size(), 1u);
    EXPECT_EQ(StoredValue("settings", "MaxFPS"), fps);
  }
}

// Both sides go from 60 to 75, so there is nothing to choose. The ShowFPS change shows that the
// save still does its normal work.
TEST_F(MergeTest, TheSameChangeOnBothSidesIsNoQuestion) {
  WriteSettings("[settings]\r\nMaxFPS=60\r\nShowFPS=0\r\n");
  TForm1& w = LoadWindow();
  SetListText(w.ComboBoxFPS, "75");
  w.CheckBoxShowFPS->setChecked(true);
  WriteSettings("[settings]\r\nMaxFPS=75\r\nShowFPS=0\r\n");
  w.Button1Click();

  EXPECT_TRUE(questions.empty()) << questions.front();
  EXPECT_EQ(StoredValue("settings", "MaxFPS"), "75");
  EXPECT_EQ(StoredValue("settings", "ShowFPS"), "1");
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
}

}  // namespace
