// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QCheckBox>
#include <QLineEdit>
#include <QTabBar>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "help/troubleshooting.h"
#include "help_fixture.h"
#include "links.h"
#include "platform/line_breaks.h"
#include "platform/message_box.h"
#include "platform/shell_open.h"

namespace vz::help::testing {
namespace {

namespace fs = std::filesystem;

// Drives the troubleshooting links of the settings window with mouse and key events and checks
// what the user sees, what is opened and what becomes of settings.ini. HelpTabTest puts recorders
// in place of the shell and message sinks, so a click on a link ends up in opened_ or messages_.
// ResetTest adds a scratch working directory, because the reset works on settings.ini by relative
// path. The names below stand in order from top to bottom, and their index also pairs each one
// with its entry in TroubleshootingLinks().
const char* const kLinks[] = {"LabelH0", "LabelH2", "LabelH3", "LabelH4", "LabelH5",
                              "LabelH6", "LabelH7", "LabelH8", "LabelH9", "LabelH10"};

class HelpTabTest : public HelpFixture {
 protected:
  // The base builds the window and attaches the help first; the recorders come after it, so both
  // lists start empty for the test.
  void SetUp() override {
    HelpFixture::SetUp();
    // The target is recorded before opens_ is read, so a refused target is listed too. Reading
    // opens_ at call time lets a test flip it halfway.
    previous_shell_ = platform::SetShellOpenSink([this](const std::string& target) {
      opened_.push_back(target);
      return opens_;
    });
    previous_message_ =
        platform::SetMessageSink([this](const std::string& text) { messages_.push_back(text); });
  }
  // Both recorders capture this fixture, so the previous sinks must be back before it is
  // destroyed.
  void TearDown() override {
    platform::SetShellOpenSink(std::move(previous_shell_));
    platform::SetMessageSink(std::move(previous_message_));
  }

  // ASSERT_NE works only in functions returning void, so a missing label is recorded as a failure
  // by name and the null pointer is still returned.
  QLabel* Link(const char* name) {
    auto* link = Find<QLabel>(name);
    EXPECT_NE(link, nullptr) << name;
    return link;
  }
  // Looks at all ten links and keeps the order of kLinks, so one comparison shows both that the
  // right link is underlined and that no other is.
  std::vector<std::string> Underlined() {
    std::vector<std::string> names;
    for (const char* name : kLinks) {
      if (Link(name)->font().underline()) names.push_back(name);
    }
    return names;
  }
  void Click(QWidget* widget) { QTest::mouseClick(widget, Qt::LeftButton); }

  std::vector<std::string> opened_;
  bool opens_ = true;  // whether the shell finds something to open the target
  std::vector<std::string> messages_;
  platform::ShellOpenSink previous_shell_;
  platform::MessageSink previous_message_;
};

TEST_F(HelpTabTest, TabShowsHeadingTenLinksAndTheNote) {
  EXPECT_EQ(LabelText("LabelH1"),
            "If Vizmora3 does not work on your system, try this: (links are clickable)");
  EXPECT_EQ(LabelText("LabelH0"), "1:  Reset Vizmora3 settings to default.");
  EXPECT_EQ(LabelText("LabelH4"),
            "4:  Close any audio recording software (like VoiceMeeter Banana etc...). ");
  EXPECT_EQ(LabelText("LabelH7"),
            "7:  Install the DirectX End-User Runtimes (June 2010) from microsoft.com.");
  EXPECT_EQ(LabelText("LabelH8"),
            "8:  If you're using Kapersky, set it to \"Do not monitor application activity\".");
  EXPECT_EQ(LabelText("LabelH10"),
            "10:  Error 0xc000007b : install Microsoft Visual C++ Redistributable.");
  EXPECT_EQ(LabelText("Label16"),
            "Restart Vizmora3 every time you change a setting to see if it worked!");
  // The comparison is strict and starts at 0, so the first link must lie at y = 1 or lower and no
  // two may share a row. Their y values can be compared because they have the same parent.
  int previous_top = 0;
  for (const char* name : kLinks) {
    QLabel* link = Link(name);
    EXPECT_EQ(link->parentWidget(), form_->TabSheet4) << name;
    EXPECT_EQ(link->cursor().shape(), Qt::PointingHandCursor) << name;
    EXPECT_EQ(link->palette().color(QPalette::WindowText), QColor(Qt::blue)) << name;
    EXPECT_GT(link->y(), previous_top) << name;
    previous_top = link->y();
  }
  EXPECT_EQ(Underlined(), std::vector<std::string>{});
  EXPECT_EQ(Find<QLabel>("Label16")->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_TRUE(Find<QLabel>("Label16")->font().bold());
}

TEST_F(HelpTabTest, HoverUnderlinesOnlyThatLinkAndShowsItsText) {
  // Enter and Leave send the event straight to the widget, so the window need not be shown here.
  Enter(Link("LabelH2"));
  EXPECT_EQ(Underlined(), std::vector<std::string>{"LabelH2"});
  EXPECT_EQ(form_->LabelHHHHH->text(),
            "One of the most common problems. Make sure your device is set as the default device "
            "too.\nClick the link to launch the audio settings or in Windows go to Settings > "
            "System > Sound.");
  Leave(Link("LabelH2"));
  EXPECT_EQ(Underlined(), std::vector<std::string>{});
  EXPECT_EQ(form_->LabelHHHHH->text(), "");

  // The heading is no link.
  Enter(Find("LabelH1"));
  // The Leave above emptied the label, so text here could only have come from the heading.
  EXPECT_EQ(form_->LabelHHHHH->text(), "");
  Click(Find("LabelH1"));
  EXPECT_TRUE(opened_.empty());

  // The note has its own text; leaving it empties the label.
  Enter(Find("Label16"));
  EXPECT_EQ(form_->LabelHHHHH->text(), "Also, click on File > New to see the full waveform.");
  Leave(Find("Label16"));
  EXPECT_EQ(form_->LabelHHHHH->text(), "");
}

TEST_F(HelpTabTest, MovingFromOneLinkToAnotherMovesTheUnderline) {
  ShowPage(form_->TabSheet4);
  MoveTo(Link("LabelH5"));
  EXPECT_EQ(Underlined(), std::vector<std::string>{"LabelH5"});
  // No Leave is sent by hand: Qt has to derive it from this move, which is why the window had to
  // be shown first.
  MoveTo(Link("LabelH6"));
  EXPECT_EQ(Underlined(), std::vector<std::string>{"LabelH6"});
  EXPECT_EQ(form_->LabelHHHHH->text(),
            "Vizmora3 should work without requiring any admin rights,\nbut Windows can get "
            "buggy..");
  // Other font attributes survive the underline coming and going.
  QFont italic = Link("LabelH9")->font();
  // Set after the help was attached, so a font remembered from that time and put back on leaving
  // would lose the italic.
  italic.setItalic(true);
  Link("LabelH9")->setFont(italic);
  MoveTo(Link("LabelH9"));
  MoveTo(form_->TabSheet4, QPoint(1, 1));
  EXPECT_TRUE(Link("LabelH9")->font().italic());
  EXPECT_EQ(Underlined(), std::vector<std::string>{});
  EXPECT_EQ(form_->LabelHHHHH->text(), "");
}

TEST_F(HelpTabTest, LinksTwoToTenOpenTheirTargets) {
  // Ten clicks give nine targets: LabelH0 resets the settings and opens nothing.
  for (const char* name : kLinks) Click(Link(name));
  const std::vector<std::string> expected = {
      links::kSoundSettings,           links::kExclusiveMode,      links::kAudioSoftwareDiscussion,
      links::kAudioSoftwareDiscussion, links::kRunAsAdministrator, links::kDirectXRuntime,
      links::kVisualizationForum,      links::kVirtualAudioCable,  links::kVcRedistX86};
  EXPECT_EQ(opened_, expected);
  // opened_[0] belongs to LabelH2, so indices 2 and 3 are LabelH4 and LabelH5.
  EXPECT_EQ(opened_[2], opened_[3]) << "items 4 and 5 share one page";
  EXPECT_EQ(std::string(links::kSoundSettings), platform::kSoundSettingsAddress);

  // A press that ends outside the link is no click.
  opened_.clear();
  QLabel* link = Link("LabelH3");
  QTest::mousePress(link, Qt::LeftButton, {}, QPoint(2, 2));
  // The release at x = -5 and below the bottom edge is outside the link in both directions.
  QTest::mouseRelease(link, Qt::LeftButton, {}, QPoint(-5, link->height() + 5));
  QTest::mouseClick(link, Qt::RightButton);
  EXPECT_TRUE(opened_.empty());
}

TEST_F(HelpTabTest, ALinkNothingOpensSaysSo) {
  opens_ = false;
  Click(Link("LabelH2"));
  Click(Link("LabelH3"));
  // The sound settings link has a message of its own; the other one gets the general message with
  // its target appended.
  EXPECT_EQ(messages_, (std::vector<std::string>{
                           platform::MessageBoxLineBreaks(kNoSoundSettingsMessage),
                           platform::MessageBoxLineBreaks(kNothingOpensMessage +
                                                          std::string(links::kExclusiveMode))}));
  opens_ = true;
  messages_.clear();
  Click(Link("LabelH2"));
  EXPECT_TRUE(messages_.empty());
}

TEST_F(HelpTabTest, TabReachesEveryLinkInOrderAndEnterOrSpaceOpensIt) {
  ShowPage(form_->TabSheet4);
  // QApplication::focusWidget() is null while no window of the application is active, and the loop
  // sends its keys to that widget.
  form_->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  // Starting on the tab bar makes the first Tab land on the first link.
  form_->PageControl1->tabBar()->setFocus(Qt::TabFocusReason);
  for (size_t i = 0; i < std::size(kLinks); ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QLabel* link = Link(kLinks[i]);
    ASSERT_EQ(QApplication::focusWidget(), link)
        << kLinks[i] << " " << QApplication::focusWidget()->objectName().toStdString();
    // The focus shows: the link draws otherwise than without it, and its text is shown.
    const QImage focused = link->grab().toImage();
    link->clearFocus();
    EXPECT_NE(focused, link->grab().toImage()) << kLinks[i];
    // Gives the focus back so that the next Tab starts from this link and the help text is there
    // for the check below.
    link->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(form_->LabelHHHHH->text().toStdString(),
              platform::LabelLineBreaks(TroubleshootingLinks()[i].hover_text))
        << kLinks[i];
  }
  // Focus shows in another way than hovering: the last link still has it, yet nothing is
  // underlined.
  EXPECT_EQ(Underlined(), std::vector<std::string>{});

  QTest::keyClick(Link("LabelH3"), Qt::Key_Return);
  QTest::keyClick(Link("LabelH9"), Qt::Key_Space);
  EXPECT_EQ(opened_, (std::vector<std::string>{links::kExclusiveMode, links::kVirtualAudioCable}));
}

class ResetTest : public HelpTabTest {
 protected:
  // The window is built before the directory changes, so it exists before the tests write their
  // settings.ini.
  void SetUp() override {
    HelpTabTest::SetUp();
    previous_dir_ = fs::current_path();
    // The process id keeps test processes running side by side out of each other's directory.
    dir_ = fs::temp_directory_path() / ("help_reset_" + std::to_string(::getpid()));
    fs::create_directories(dir_);
    fs::current_path(dir_);
  }
  void TearDown() override {
    // Leaves the directory before deleting it, since some systems refuse to remove the current
    // one.
    fs::current_path(previous_dir_);
    fs::remove_all(dir_);
    HelpTabTest::TearDown();
  }
  fs::path previous_dir_;
  fs::path dir_;
};

TEST_F(ResetTest, ItemOneDeletesTheSettingsFileAndAsksForARestart) {
  // The temporary stream closes at the end of the statement, so the content is on disk before the
  // click.
  std::ofstream("settings.ini") << "[settings]\nConfigured=2\n";
  std::ofstream("other.ini") << "keep";
  auto* edit = Find<QLineEdit>("EditTimeBetweenPresets");
  if (edit != nullptr) edit->setText("33.0");
  form_->LabelSaved->setVisible(true);

  const std::string message = "Settings were reset to default.\r\nPlease restart the VizmoraPanel.";
  Click(Link("LabelH0"));
  EXPECT_FALSE(fs::exists("settings.ini"));
  EXPECT_TRUE(fs::exists("other.ini"));
  EXPECT_EQ(messages_, std::vector<std::string>{message});
  EXPECT_TRUE(opened_.empty());
  // The window still shows what it showed, but stands as without a file: Save (and Ctrl+S,
  // which clicks it) cannot write the old values back.
  if (edit != nullptr) {
    EXPECT_EQ(edit->text(), "33.0");
  }
  // isHidden() reads the label's own flag; isVisible() would be false anyway, as the window is
  // never shown here.
  EXPECT_TRUE(form_->LabelSaved->isHidden());
  EXPECT_FALSE(form_->LabelNotFound->isHidden());
  EXPECT_FALSE(form_->Button1->isEnabled());
  // Qt ignores click() on a disabled button, so no file may appear.
  form_->Button1->click();
  EXPECT_FALSE(fs::exists("settings.ini"));

  // With no file left, the user is told the same.
  Click(Link("LabelH0"));
  EXPECT_FALSE(fs::exists("settings.ini"));
  EXPECT_EQ(messages_, (std::vector<std::string>{message, message}));
}

TEST_F(ResetTest, TheKeyboardResetsAsAClickDoes) {
  std::ofstream("settings.ini") << "[settings]\nConfigured=2\n";
  // Key_Enter is the keypad key; the test of the links uses Key_Return.
  QTest::keyClick(Link("LabelH0"), Qt::Key_Enter);
  EXPECT_FALSE(fs::exists("settings.ini"));
  EXPECT_EQ(messages_.size(), 1u);
}

TEST_F(ResetTest, AReadOnlyFileStaysAndTheUserHearsTheSame) {
  std::ofstream("settings.ini") << "[settings]\nConfigured=2\n";
  // Replaces the whole mode, which takes away the owner's write permission. POSIX lets a file be
  // deleted according to its directory's permissions, so the file stays only if the reset heeds
  // the file's own mode.
  fs::permissions("settings.ini", fs::perms::owner_read | fs::perms::group_read);
  Click(Link("LabelH0"));
  EXPECT_TRUE(fs::exists("settings.ini"));
  EXPECT_EQ(messages_, std::vector<std::string>{
                           "Settings were reset to default.\r\nPlease restart the VizmoraPanel."});
  // The file the window edits is still there.
  EXPECT_TRUE(form_->Button1->isEnabled());
}

}  // namespace
}  // namespace vz::help::testing
