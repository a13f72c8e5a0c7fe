// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A settings window in a folder of its own, with message boxes, file dialogs and display
// devices answered by the test.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/display_devices.h"
#include "platform/file_dialog.h"
#include "settings/Unit1.h"
#include "tests/unit/common/qt_printers.h"

class SettingsWindowTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // Creates the window as the program does (the adapter list is filled from `devices`).
  TForm1& MakeWindow();
  // Creates the window and loads settings.ini into it.
  TForm1& LoadWindow();

  void WriteSettings(const std::string& bytes);
  std::string ReadSettings() const;
  // An existing file in the test folder, by its full path.
  std::string MakeFile(const std::string& name);

  std::vector<vz::platform::DisplayDevice> devices{{"Primary Card", 5}};
  std::vector<std::string> messages;
  // Questions asked, and what the next ones answer in turn (the index of a button; none
  // left: the question fails the test and answers with its last button).
  std::vector<std::string> questions;
  std::vector<int> question_answers;
  std::vector<std::vector<std::string>> question_buttons;
  std::vector<std::string> escape_buttons;  // the button Escape stands for, per question
  // What the next file dialogs answer, in turn; an empty optional is a cancel.
  std::vector<std::optional<std::string>> dialog_answers;
  std::vector<vz::platform::OpenDialog> dialogs_shown;

  std::filesystem::path folder;

 private:
  std::filesystem::path previous_folder_;
  std::unique_ptr<TForm1> window_;
};

// Counts how often settings.ini in `folder` is replaced by a rename (the only way the panel
// writes it), from construction until Count().
class ReplacementCounter {
 public:
  explicit ReplacementCounter(const std::filesystem::path& folder);
  ~ReplacementCounter();
  ReplacementCounter(const ReplacementCounter&) = delete;
  ReplacementCounter& operator=(const ReplacementCounter&) = delete;
  int Count();

 private:
  int fd_;
  int count_ = 0;
};

// The stored value of a key of settings.ini, or nothing when it is missing.
std::optional<std::string> StoredValue(const std::string& section, const std::string& key);
