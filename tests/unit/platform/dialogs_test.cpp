// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Where the message box and the file dialog appear: the box over the window it belongs
// to, the dialog in the folder of the path the user already has.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <fstream>
#include <functional>
#include <utility>

#include "platform/application.h"
#include "platform/busy_cursor.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/question_box.h"

namespace {

namespace fs = std::filesystem;

// Makes the QApplication on the first call and does nothing on later ones, so each test can call
// it whatever runs before it. The arguments are static because QApplication keeps referring to
// argc and argv for as long as it lives, and the object is left alive until the process ends.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "platform_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

TEST(ToolkitTranslations, QtsOwnTextsFollowTheUsersLanguage) {
  EnsureApplication();
  // No installTranslator call follows, yet the next lines expect German, so the load itself has to
  // install the translator. The pointer comes back for the caller to remove and delete.
  QTranslator* german = vz::platform::LoadToolkitTranslations(QLocale("de_DE"));
  ASSERT_NE(german, nullptr) << "Qt's translations (qt6-translations-l10n) are not installed";
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Abbrechen");
  EXPECT_EQ(QCoreApplication::translate("QFileDialog", "File &name:"), "Datei&name:");
  // Translators act on the whole process: one left installed would change Qt's texts for the tests
  // that run after this one.
  QCoreApplication::removeTranslator(german);
  delete german;
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
  // A language without a Qt translation gives null, not an empty translator.
  EXPECT_EQ(vz::platform::LoadToolkitTranslations(QLocale(QLocale::Swahili)), nullptr);
}

TEST(DialogStartPath, OpensInTheFolderOfThePathOrTheNearestOneThatExists) {
  // The process id keeps test programs running side by side out of each other's folder; the
  // remove_all clears what an earlier run with the same id may have left.
  const fs::path dir = fs::temp_directory_path() / ("vz-dialogs-" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "presets");
  std::ofstream(dir / "presets" / "a b.vorn") << "x";
  const std::string root = dir.string();
  struct Case {
    std::string path, start;
  };
  // A missing file keeps its name as long as its folder exists. In the last case neither
  // "moved/away" nor "moved" exists, so the search climbs to root and the file name is dropped.
  const Case cases[] = {
      {"", ""},
      {root + "/presets/a b.vorn", root + "/presets/a b.vorn"},  // the file is chosen
      {root + "/presets/gone.vorn", root + "/presets/gone.vorn"},
      {root + "/presets", root + "/presets"},
      {root + "/moved/away/a.vorn", root},
  };
  for (const Case& c : cases) EXPECT_EQ(vz::platform::DialogStartPath(c.path), c.start) << c.path;

  // A relative path is resolved against the current folder and comes back absolute. The current
  // folder belongs to the whole process, so it is put back before the test's folder is deleted.
  const fs::path previous = fs::current_path();
  fs::current_path(dir);
  EXPECT_EQ(vz::platform::DialogStartPath("presets/a b.vorn"), root + "/presets/a b.vorn");
  fs::current_path(previous);
  fs::remove_all(dir);
}

TEST(MessageBox, MessagesAndQuestionsAreCentredOnTheWindowEvenWhenNoWindowIsActive) {
  EnsureApplication();
  // A window that cannot take the focus stays inactive, as one does before the window
  // manager has activated it or without a window manager.
  QWidget window(nullptr, Qt::Window | Qt::WindowDoesNotAcceptFocus);
  // Off the screen's centre, where a box without a window would go.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // The window starts at the middle of the screen and takes a third of each side, so its centre
  // lies two thirds across and down. On a 1920x1080 area that is about (1280, 720), 320 + 180 =
  // 500 pixels from the screen's centre.
  window.setGeometry(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2,
                     screen.width() / 3, screen.height() / 3);
  window.show();
  // Both conditions must hold for the test to mean anything: a box centred on the screen has to
  // miss the 4-pixel tolerance below, and no active window may offer itself as the parent.
  ASSERT_GT((window.geometry().center() - screen.center()).manhattanLength(), 100);
  ASSERT_EQ(QApplication::activeWindow(), nullptr);

  const std::pair<const char*, std::function<void()>> boxes[] = {
      {"message", [] { vz::platform::ShowMessage("Centred?"); }},
      {"question",
       [] {
         vz::platform::AskQuestion("Centred?", {"Yes", "No"}, 1);
       }},
  };
  for (const auto& [kind, show] : boxes) {
    QRect box;
    // The timer is set before the call because show() returns only once the box is closed. The
    // box's own event loop runs the lambda, which notes the geometry and rejects the box so that
    // show() can return.
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* message = qobject_cast<QMessageBox*>(widget); message && message->isVisible()) {
          box = message->geometry();
          message->reject();
        }
      }
    });
    show();
    // A default QRect is invalid, so this fails if the timer met no visible message box.
    ASSERT_TRUE(box.isValid()) << "no " << kind << " box was shown";
    const QPoint offset = box.center() - window.geometry().center();
    EXPECT_LE(offset.manhattanLength(), 4)
        << kind << " box centre " << box.center().x() << "," << box.center().y()
        << ", window centre " << window.geometry().center().x() << ","
        << window.geometry().center().y();
  }
}

// A message naming a very long path (or holding a very long text) fits the screen, and its
// button stays on it, where a click or Enter reaches it.
TEST(MessageBox, AMessageLargerThanTheScreenKeepsItsButtonOnIt) {
  EnsureApplication();
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  // The loop stops at the first length of 20000 or more: 953 pieces of 21 characters, 20013 in
  // all, without a space to wrap at. This text strains the width, the 400 lines below the height.
  std::string path;
  while (path.size() < 20000) path += "/a-folder-of-the-user";
  std::string lines;
  for (int i = 0; i < 400; ++i) lines += "line " + std::to_string(i) + "\n";
  for (const std::string& text : {"Cannot read file \"" + path + "\": File name too long", lines}) {
    QRect box;
    QRect button;
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* dialog = qobject_cast<QDialog*>(widget); dialog && dialog->isVisible()) {
          // The frame counts here, since the title bar and borders must be on the screen too.
          box = dialog->frameGeometry();
          for (const QAbstractButton* ok : dialog->findChildren<QAbstractButton*>()) {
            // The text may carry a mnemonic "&", which is dropped before comparing. The button's
            // position is relative to its parent, so it is mapped to global coordinates to compare
            // with the screen.
            if (ok->text().remove('&') == "OK" && ok->isVisible())
              button = QRect(ok->mapToGlobal(QPoint(0, 0)), ok->size());
          }
          dialog->reject();
        }
      }
    });
    vz::platform::ShowMessage(text);
    ASSERT_TRUE(box.isValid()) << "no message box was shown";
    EXPECT_TRUE(screen.contains(box))
        << box.width() << "x" << box.height() << " on " << screen.width() << "x" << screen.height();
    EXPECT_TRUE(!button.isEmpty() && screen.contains(button))
        << "button at " << button.x() << "," << button.y();
    // Without this, a box shrunk to little more than its button would pass the checks above.
    EXPECT_GT(box.height(), screen.height() / 2) << "the text has no room to be read";
  }
}

}  // namespace

namespace vz::platform {
namespace {

TEST(BusyCursor, ShowsTheWaitCursorWhileAliveAndGivesBackTheCursorBefore) {
  EnsureApplication();
  // Qt keeps override cursors on a stack, so each BusyCursor must take off exactly the one it put
  // on. This cursor at the bottom shows whether one of them removes too many.
  QApplication::setOverrideCursor(QCursor(Qt::CrossCursor));  // a cursor of the caller's
  {
    BusyCursor outer;
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    {
      BusyCursor inner;
      EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    }
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
  }
  EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::CrossCursor);
  QApplication::restoreOverrideCursor();
  // Null once the test's own cursor is popped: neither BusyCursor left an entry behind.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace vz::platform
