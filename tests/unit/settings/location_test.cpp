// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Finding the visualizer's settings.ini when the panel is started from the menu: the
// --settings option, the file chosen in the window and remembered by the XDG rules, and
// settings.ini in the current folder first.
#include <QApplication>
#include <QLabel>
#include <QTabBar>
#include <QTest>
#include <cstdlib>
#include <fstream>

#include "platform/file_system.h"
#include "platform/ini_document.h"
#include "settings/list_text.h"
#include "settings/settings_location.h"
#include "settings_fixture.h"

namespace {

using vz::settings::ConfigFolder;
using vz::settings::FindSettingsFile;
using vz::settings::RememberedSettingsFile;

// ConfigFolder depends on the environment, so each test gets a HOME inside its own folder and no
// XDG_CONFIG_HOME. That keeps the remembered file away from the real configuration of whoever runs
// the tests. The old values come back afterwards, since the environment belongs to the whole
// process.
class LocationTest : public SettingsWindowTest {
 public:
  void SetUp() override {
    SettingsWindowTest::SetUp();
    for (const char* name : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* value = std::getenv(name);
      // A variable that was not set is kept as nullopt, apart from one set to "", so that TearDown
      // can unset it again. The text is copied because a later setenv may invalidate the pointer
      // from getenv.
      saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }
    ::setenv("HOME", (folder / "home").c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
  }
  void TearDown() override {
    for (const auto& [name, value] : saved_) {
      if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
      } else {
        ::unsetenv(name.c_str());
      }
    }
    // The reverse of SetUp: the variables are restored first, then the base takes down its part.
    SettingsWindowTest::TearDown();
  }

 private:
  std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(LocationTest, ConfigFolderFollowsTheXdgRules) {
  const std::string home = (folder / "home").string();
  EXPECT_EQ(ConfigFolder(), home + "/.config/vizmora-panel");
  ::setenv("XDG_CONFIG_HOME", "/elsewhere/config", 1);
  // An absolute XDG_CONFIG_HOME replaces HOME and .config together, and only the panel's own
  // folder name is added.
  EXPECT_EQ(ConfigFolder(), "/elsewhere/config/vizmora-panel");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);  // not absolute: ignored
  // The answer goes back to HOME right after an absolute value was used, so the variable has to be
  // read at each call and not kept from the first.
  EXPECT_EQ(ConfigFolder(), home + "/.config/vizmora-panel");
  ::setenv("XDG_CONFIG_HOME", "", 1);
  EXPECT_EQ(ConfigFolder(), home + "/.config/vizmora-panel");
}

// The steps add one source at a time, so that each answer shows which source wins: first nothing,
// then a remembered name without a file, then that file, then one in the current folder, and last
// a name given outright.
TEST_F(LocationTest, NamedFileThenTheCurrentFolderThenTheRememberedOne) {
  std::filesystem::create_directories(folder / "viz");
  const std::string chosen = (folder / "viz" / "settings.ini").string();
  EXPECT_FALSE(RememberedSettingsFile());
  EXPECT_EQ(FindSettingsFile(std::nullopt), "settings.ini");

  vz::settings::RememberSettingsFile(chosen);
  EXPECT_EQ(RememberedSettingsFile(), chosen);
  // Remembered, but gone: the current folder's name is reported missing.
  EXPECT_EQ(FindSettingsFile(std::nullopt), "settings.ini");
  // The temporary stream is closed at the end of this statement, so the file is there when the
  // next line searches for it.
  std::ofstream(chosen) << "[settings]\r\n";
  EXPECT_EQ(FindSettingsFile(std::nullopt), chosen);
  WriteSettings("[settings]\r\n");
  // The remembered file still exists at this point, so this is precedence and not a fallback.
  EXPECT_EQ(FindSettingsFile(std::nullopt), "settings.ini");
  // A named file is returned as given, even though other.ini does not exist. Falling back to
  // another file here would open one the user did not ask for.
  EXPECT_EQ(FindSettingsFile(std::string("other.ini")), "other.ini");
}

// Any path a folder can have is remembered exactly, and cannot add lines of its own to the
// note; an ordinary one is stored as it is.
TEST_F(LocationTest, RememberedPathsKeepEveryByteAndTheNoteItsLines) {
  // This folder is not created in this test: remembering a path does not need the file or its
  // folder to exist.
  const std::string base = (folder / "viz").string();
  const std::string config = (folder / "home/.config/vizmora-panel/vizmora-panel.conf").string();
  // The second name would add a [panel] section and a key of its own if its line feeds were
  // written raw. The last one already looks encoded: decoded once too often, it would come back as
  // "100% sure.ini".
  for (const std::string& name :
       {std::string("settings.ini"), std::string("a\n[panel]\nSettingsFile=/etc/x/settings.ini"),
        std::string("cr\rlf\r\n.ini"), std::string(" blanks at both ends "),
        std::string("100%25 sure.ini")}) {
    std::string path = base + '/';
    path += name;
    vz::settings::RememberSettingsFile(path);
    EXPECT_EQ(RememberedSettingsFile(), path) << name;
    const auto doc =
        vz::platform::IniDocument::Parse(vz::platform::ReadWholeFile(config)).ListEntries();
    // One section with one key is the whole note, whatever the name contains. The assertion also
    // protects doc[0] below.
    ASSERT_EQ(doc.size(), 1u) << name;
    EXPECT_EQ(doc[0].second.size(), 1u) << name;
  }
  vz::settings::RememberSettingsFile(base + "/100%\n ");
  // The percent sign becomes %25, the line feed %0A and the blank at the end %20. The separate key
  // tells the reader that the value has to be decoded.
  EXPECT_EQ(vz::platform::ReadWholeFile(config),
            "[panel]\r\nSettingsFileEncoded=" + base + "/100%25%0A%20\r\n");
  vz::settings::RememberSettingsFile(base + "/settings.ini");
  // Going back to an ordinary path also removes the encoded key, so the note does not hold two
  // answers.
  EXPECT_EQ(vz::platform::ReadWholeFile(config),
            "[panel]\r\nSettingsFile=" + base + "/settings.ini\r\n");
}

// Goes the whole way of a first start: nothing found, a file chosen through the link, loaded,
// saved, and found again by a second window.
TEST_F(LocationTest, NotFoundNamesTheFolderAndAChoiceLoadsAndIsRemembered) {
  std::filesystem::create_directories(folder / "viz");
  const std::string chosen = (folder / "viz" / "settings.ini").string();
  std::ofstream(chosen) << "[settings]\r\nMaxFPS=144\r\n";

  TForm1& w = MakeWindow();
  w.FormShow();
  EXPECT_TRUE(w.LabelNotFound->isVisibleTo(&w));
  EXPECT_TRUE(w.LabelLookedIn->isVisibleTo(&w));
  EXPECT_EQ(w.LabelLookedIn->toolTip().toStdString(), folder.string());
  EXPECT_NE(w.LabelLookedIn->text().indexOf("Choose the visualizer's settings.ini"), -1);
  EXPECT_FALSE(w.Button1->isEnabled());

  // The answer has to be ready before the link is activated, because the dialog is shown and
  // answered while the signal is being handled.
  dialog_answers = {chosen};
  emit w.LabelLookedIn->linkActivated("choose");
  ASSERT_EQ(dialogs_shown.size(), 1u);
  EXPECT_EQ(dialogs_shown[0].title, "Choose the visualizer's settings.ini");
  EXPECT_TRUE(w.Button1->isEnabled());
  EXPECT_FALSE(w.LabelNotFound->isVisibleTo(&w));
  // 144 is not the default of 60, so it can only come from the chosen file.
  EXPECT_EQ(vz::settings::ListText(w.ComboBoxFPS), "144");
  EXPECT_EQ(RememberedSettingsFile(), chosen);
  w.Button1Click();
  EXPECT_FALSE(std::filesystem::exists(folder / "settings.ini"));  // the current folder: nothing
  std::ifstream in(chosen);
  std::string saved((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The file was written above without this key, so finding it proves that the save went to the
  // chosen path.
  EXPECT_NE(saved.find("Configured=2"), std::string::npos);

  // The next start from the menu goes straight to it.
  TForm1& next = MakeWindow();
  // The path has to be set before FormShow, which does the loading.
  next.SettingsPath = FindSettingsFile(std::nullopt);
  next.FormShow();
  EXPECT_TRUE(next.Button1->isEnabled());
  EXPECT_EQ(vz::settings::ListText(next.ComboBoxFPS), "144");
}

// The label with the file's name appears only for a file outside the current folder. It shares its
// place with "Saved!", so the two are not visible together.
TEST_F(LocationTest, AFileOtherThanTheCurrentFoldersIsNamedWhereTheNoticesStand) {
  WriteSettings("[settings]\r\n");
  TForm1& here = MakeWindow();
  here.FormShow();
  EXPECT_FALSE(here.LabelEditing->isVisibleTo(&here));

  std::filesystem::create_directories(folder / "viz");
  const std::string named = (folder / "viz" / "settings.ini").string();
  std::ofstream(named) << "[settings]\r\n";
  TForm1& w = MakeWindow();
  w.SettingsPath = named;
  w.FormShow();
  EXPECT_TRUE(w.LabelEditing->isVisibleTo(&w));
  EXPECT_EQ(w.LabelEditing->toolTip().toStdString(), named);
  EXPECT_TRUE(w.LabelEditing->text().startsWith("Editing "));
  // "Saved!" takes the place, and gives it back at the next change.
  w.Button1Click();
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_FALSE(w.LabelEditing->isVisibleTo(&w));
  // toggle() changes the box whatever it was before. setChecked() with the value it already has
  // would be no change, and "Saved!" would stay.
  w.CheckBoxShowFPS->toggle();
  EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_TRUE(w.LabelEditing->isVisibleTo(&w));
}

TEST_F(LocationTest, TheChoiceInTheNotFoundStateIsOneTabStop) {
  TForm1& w = MakeWindow();
  w.FormShow();
  w.show();
  w.activateWindow();
  // Keyboard focus needs an active window. Without one focusWidget() can be null, and the key
  // clicks below would have no target, so the test stops here.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  w.PageControl1->tabBar()->setFocus();
  // Backwards from the tab bar, Save being off, the link is the first stop.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  ASSERT_EQ(QApplication::focusWidget(), w.LabelLookedIn);
  // A link reached by keyboard is selected in its label, so this shows that the focus is on the
  // link itself and not just somewhere in the text.
  EXPECT_EQ(w.LabelLookedIn->selectedText(), "Choose the visualizer's settings.ini…");
  // One more step back has to leave the label, or it would take two stops. Tab then returns to it,
  // so the link is reached from both directions.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
  EXPECT_NE(QApplication::focusWidget(), w.LabelLookedIn);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_EQ(QApplication::focusWidget(), w.LabelLookedIn);
  EXPECT_EQ(w.LabelLookedIn->selectedText(), "Choose the visualizer's settings.ini…");
  // The dialog is answered without a file. Only the fact that Return opened it once matters here.
  dialog_answers = {std::nullopt};
  QTest::keyClick(w.LabelLookedIn, Qt::Key_Return);
  EXPECT_EQ(dialogs_shown.size(), 1u);
}

}  // namespace
