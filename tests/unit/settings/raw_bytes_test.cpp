// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Values the panel reads from settings.ini are written back with the bytes they had, even
// when those are not UTF-8, and paths are checked with those bytes.
#include "settings_fixture.h"

namespace {

using RawBytesTest = SettingsWindowTest;

TEST_F(RawBytesTest, ValuesThatAreNotUtf8SurviveASave) {
  const std::string launch = MakeFile("Caf\xe9.exe");
  const std::string preset = MakeFile("preset \xff\xfe.milk");
  WriteSettings(
      "[settings]\r\nLaunchFilePath=" + launch +
      "\r\nLaunchFileParam=--title=Caf\xe9\r\nLaunchFileStart=1\r\nStartPreset=" + preset + "\r\n");
  TForm1& w = LoadWindow();
  w.Button1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(StoredValue("settings", "LaunchFilePath"), launch);
  EXPECT_EQ(StoredValue("settings", "LaunchFileParam"), "--title=Caf\xe9");
  EXPECT_EQ(StoredValue("settings", "StartPreset"), preset);

  // Typing around such a byte keeps it too.
  w.EditFile2->setText(w.EditFile2->text() + QString::fromUtf8(" – x"));
  w.Button1Click();
  EXPECT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(StoredValue("settings", "LaunchFileParam"), "--title=Caf\xe9 – x");
}

}  // namespace
