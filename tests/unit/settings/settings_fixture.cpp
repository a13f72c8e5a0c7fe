// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings_fixture.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <QApplication>
#include <QInputDevice>
#include <fstream>
#include <sstream>

#include "platform/ini_document.h"
#include "platform/message_box.h"
#include "platform/question_box.h"

namespace {

// Gives each test a private folder as the current directory and replaces message boxes, questions,
// file dialogs and the device list with sinks that record calls and play back queued answers. One
// QApplication is made on first use and shared by all tests in the process. SetUp must run before
// a window is made, and TearDown destroys the window before it clears the sinks and removes the
// folder. StoredValue opens settings.ini by relative path, so it works only while the test's
// folder is current.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "settings_tests";
  static char* argv[] = {name, nullptr};
  // Qt keeps its list of input devices in a static made on first use. Made here, before
  // the application, it outlives the application, so the keyboard that QTest adds at the
  // first key click can unregister itself when the application ends.
  (void)QInputDevice::devices();
  static QApplication app(argc, argv);
}

}  // namespace

void SettingsWindowTest::SetUp() {
  EnsureApplication();
  previous_folder_ = std::filesystem::current_path();
  folder = std::filesystem::temp_directory_path() /
           ("settings_tests_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
  // Clears what an interrupted run with the same process id and test name may have left.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  std::filesystem::current_path(folder);
  vz::platform::SetMessageSink([this](const std::string& text) { messages.push_back(text); });
  vz::platform::SetQuestionSink(
      [this](const std::string& text, const std::vector<std::string>& buttons, int escape) {
        questions.push_back(text);
        question_buttons.push_back(buttons);
        if (escape >= 0 && escape < static_cast<int>(buttons.size()))
          escape_buttons.push_back(buttons[static_cast<size_t>(escape)]);
        if (question_answers.empty()) {
          ADD_FAILURE() << "unexpected question: " << text;
          return static_cast<int>(buttons.size()) - 1;
        }
        const int answer = question_answers.front();
        question_answers.erase(question_answers.begin());
        return answer;
      });
  vz::platform::SetDisplayDeviceSource([this] { return devices; });
  vz::platform::SetFileDialogSink([this](const vz::platform::OpenDialog& dialog) {
    dialogs_shown.push_back(dialog);
    // Spells out the type so that both returns of the lambda agree; with no answer queued, the
    // dialog counts as cancelled.
    if (dialog_answers.empty()) return std::optional<std::string>();
    auto answer = dialog_answers.front();
    dialog_answers.erase(dialog_answers.begin());
    return answer;
  });
}

void SettingsWindowTest::TearDown() {
  window_.reset();
  vz::platform::SetMessageSink(nullptr);
  vz::platform::SetQuestionSink(nullptr);
  vz::platform::SetDisplayDeviceSource(nullptr);
  vz::platform::SetFileDialogSink(nullptr);
  // Leaves the folder before deleting it, so the next SetUp finds a valid current directory.
  std::filesystem::current_path(previous_folder_);
  std::filesystem::remove_all(folder);
}

TForm1& SettingsWindowTest::MakeWindow() {
  // The new window is built before the old one is destroyed, and references to the old one dangle
  // afterwards.
  window_ = std::make_unique<TForm1>(std::vector<std::string>{});
  return *window_;
}

TForm1& SettingsWindowTest::LoadWindow() {
  TForm1& window = MakeWindow();
  window.LoadSettings();
  return window;
}

void SettingsWindowTest::WriteSettings(const std::string& bytes) {
  // Binary mode keeps \r\n as given, and the temporary stream closes the file at the end of the
  // statement.
  std::ofstream(folder / "settings.ini", std::ios::binary) << bytes;
}

std::string SettingsWindowTest::ReadSettings() const {
  std::ifstream in(folder / "settings.ini", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

std::string SettingsWindowTest::MakeFile(const std::string& name) {
  const std::filesystem::path path = folder / name;
  std::ofstream(path) << "x";
  return path.string();
}

ReplacementCounter::ReplacementCounter(const std::filesystem::path& folder)
    : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  EXPECT_GE(fd_, 0);
  EXPECT_GE(::inotify_add_watch(fd_, folder.c_str(), IN_MOVED_TO), 0);
}

ReplacementCounter::~ReplacementCounter() {
  ::close(fd_);
}

int ReplacementCounter::Count() {
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(fd_, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      // The name is padded with null bytes; building a string from it stops at the first.
      if (event->len > 0 && std::string(event->name) == "settings.ini") ++count_;
      // Events vary in size: the fixed header plus len bytes of name.
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  // The total runs on across calls.
  return count_;
}

std::optional<std::string> StoredValue(const std::string& section, const std::string& key) {
  std::ifstream in("settings.ini", std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return vz::platform::IniDocument::Parse(bytes.str()).Value(section, key);
}
