// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Which window the first argument makes visible, and whether settings.ini is looked at.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QApplication>
#include <filesystem>
#include <fstream>
#include <memory>

#include "platform/message_box.h"
#include "settings/Unit1.h"

namespace {

namespace fs = std::filesystem;

// Each test gets its own working directory and plain forms in place of the three other windows, so
// the checks cover which window is shown and not what it contains.
class DispatchTest : public ::testing::Test {
 protected:
  // Widgets need a QApplication, so it is made before the first SetUp and then serves every test
  // of the suite.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "app_tests";
    static char* argv[] = {name, nullptr};
    static QApplication app(argc, argv);
  }

  void SetUp() override {
    old_dir_ = fs::current_path();
    // The process id keeps test processes running at the same time out of each other's directory.
    dir_ = fs::temp_directory_path() / ("vz-dispatch-" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    // The tests name settings.ini by a relative path, so the current directory decides which file
    // is meant.
    fs::current_path(dir_);
    vz::platform::SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
    using vz::platform::Form;
    screens_[0] = std::make_unique<Form>("About", 601, 600, Form::Frame::kDialog);
    screens_[1] = std::make_unique<Form>("Donate", 760, 759, Form::Frame::kDialog);
    screens_[2] = std::make_unique<Form>("Tutorials", 874, 568, Form::Frame::kDialog);
    // The globals only borrow these forms; screens_ owns them.
    Form2 = screens_[0].get();
    Form3 = screens_[1].get();
    Form4 = screens_[2].get();
  }

  void TearDown() override {
    vz::platform::SetMessageSink({});
    // Cleared before the fixture's members are destroyed, so that no global is left pointing at a
    // deleted form.
    Form2 = Form3 = Form4 = nullptr;
    // Leave the directory before it is removed, so the process is not left in one that no longer
    // exists.
    fs::current_path(old_dir_);
    fs::remove_all(dir_);
  }

  // Runs start-up and dispatch for the arguments; returns the visible window's name.
  std::string VisibleAfterShow(std::vector<std::string> arguments) {
    // The new form is complete before the assignment deletes the previous one, and Form1 is then
    // pointed at it.
    form1_ = std::make_unique<TForm1>(std::move(arguments));
    Form1 = form1_.get();
    form1_->FormShow();
    std::string visible;
    const std::pair<const char*, QWidget*> windows[] = {
        {"settings", form1_.get()}, {"about", Form2}, {"donate", Form3}, {"tutorials", Form4}};
    // Names of several visible windows are joined, as in "about+donate", so an extra window fails
    // the comparison as surely as a wrong one.
    for (const auto& [name, window] : windows) {
      if (window->isVisible()) visible += visible.empty() ? name : std::string("+") + name;
    }
    return visible.empty() ? "none" : visible;
  }

  fs::path old_dir_, dir_;
  std::unique_ptr<vz::platform::Form> screens_[3];
  std::unique_ptr<TForm1> form1_;
  std::vector<std::string> messages_;
};

TEST_F(DispatchTest, FirstArgumentChoosesTheWindowExactly) {
  const struct {
    std::vector<std::string> arguments;
    const char* visible;
  } cases[] = {
      {{"/a"}, "about"}, {{"/d"}, "donate"}, {{"/h"}, "tutorials"}, {{"/d", "/a"}, "donate"},
      {{"/A"}, "none"},  {{"-a"}, "none"},   {{"/a "}, "none"},     {{""}, "none"},
  };
  for (const auto& c : cases) {
    // The three screens are shared by all cases, so one shown by the previous case would otherwise
    // be counted again.
    for (auto& screen : screens_) screen->hide();
    EXPECT_EQ(VisibleAfterShow(c.arguments), c.visible)
        << (c.arguments.empty() ? "" : c.arguments[0]);
    // With any argument the settings file is not looked at: no notice, "Save" untouched.
    EXPECT_FALSE(form1_->LabelNotFound->isVisibleTo(form1_.get()));
    EXPECT_TRUE(form1_->Button1->isEnabled());
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(DispatchTest, NoArgumentShowsSettingsAndFlagsAMissingFile) {
  EXPECT_EQ(VisibleAfterShow({}), "settings");
  // isVisible is true only if the window is shown as well, which the line above has established.
  EXPECT_TRUE(form1_->LabelNotFound->isVisible());
  EXPECT_FALSE(form1_->Button1->isEnabled());
  EXPECT_FALSE(fs::exists("settings.ini"));

  // The temporary stream closes at the end of this statement, so the file is complete before the
  // next form looks for it.
  std::ofstream("settings.ini") << "[settings]\r\n";
  EXPECT_EQ(VisibleAfterShow({}), "settings");
  EXPECT_FALSE(form1_->LabelNotFound->isVisible());
  EXPECT_TRUE(form1_->Button1->isEnabled());
}

TEST_F(DispatchTest, HelpLabelsStartEmpty) {
  // Never shown, so these are the values the constructor alone leaves.
  const TForm1 form({});
  for (const QLabel* label :
       {form.LabelH, form.LabelHH, form.LabelHHH, form.LabelHHHH, form.LabelHHHHH})
    EXPECT_TRUE(label->text().isEmpty()) << label->objectName().toStdString();
  EXPECT_EQ(form.PageControl1->count(), 5);
  // The spaces around the first three captions are part of the expected text.
  const char* captions[] = {" Common Settings ", " Graphics ", " Presets ", "Transitions", "Help"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(form.PageControl1->tabText(i).toStdString(), captions[i]);
  EXPECT_EQ(form.PageControl1->currentIndex(), 0);
}

}  // namespace
