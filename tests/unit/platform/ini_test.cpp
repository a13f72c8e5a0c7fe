// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings file as the panel reads and rewrites it: the visualizer's own lines must
// survive every write byte for byte.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/file_system.h"
#include "settings/settings_file.h"

namespace vz::settings {
namespace {

namespace fs = std::filesystem;
using platform::FileError;
using platform::ReadWholeFile;

// Gives each test a folder of its own under the system's temporary directory. The process id and
// the test's name go into the folder's name, so test processes running side by side do not touch
// each other's files.
class SettingsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vz-ini-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was killed before TearDown may have left a folder of the same name once process
    // ids repeat; its files would otherwise count as this test's.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    path_ = (dir_ / "settings.ini").string();
  }
  // GoogleTest calls this after a failed assertion too, so an early return from a test body still
  // removes the folder.
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces the whole content. The stream is a temporary that closes at the end of the statement,
  // so the bytes can be read back on the next line; binary mode keeps CR and LF exactly as given.
  void Store(const std::string& bytes) { std::ofstream(path_, std::ios::binary) << bytes; }

  fs::path dir_;
  // Only a name after SetUp: nothing exists there until a test calls Store or commits a change,
  // which is how a test starts from a missing file.
  std::string path_;
};

TEST_F(SettingsFileTest, ReadsFindKeysWithoutCaseAndApplyDefaults) {
  // Only a matching pair of quotes is stripped: Single='x' reads as x, while Mixed keeps both
  // marks because they differ, and Quote keeps its single mark because one character cannot both
  // open and close.
  Store(
      "[Settings]\r\nMaxFps=75\r\nPath=\"C:\\a "
      "b\\v.exe\"\r\nSingle='x'\r\nMixed=\"x'\r\nQuote=\"\r\n"
      "Empty=\r\nNeg=-1\r\nPlus=+5\r\nWord=abc\r\nHuge=99999999999\r\nFrac=1.5\r\n  Spaced  =  7  "
      "\r\n");
  const SettingsFile file(path_);
  const struct {
    const char* section;
    const char* key;
    // Differs from the expected number in most rows, so a default returned by mistake shows up;
    // where both are equal, the default is the right answer.
    int default_int;
    int expected_int;
    const char* expected_text;  // ReadText with default "dflt"
  } cases[] = {
      {"settings", "MAXFPS", 60, 75, "75"},  {"SETTINGS", "path", 0, 0, "C:\\a b\\v.exe"},
      {"settings", "Single", 0, 0, "x"},     {"settings", "Mixed", 0, 0, "\"x'"},
      {"settings", "Quote", 0, 0, "\""},     {"settings", "Empty", 3, 3, ""},
      {"settings", "Neg", 0, -1, "-1"},      {"settings", "Plus", 0, 5, "+5"},
      {"settings", "Word", 9, 9, "abc"},     {"settings", "Huge", 9, 9, "99999999999"},
      {"settings", "Frac", 9, 9, "1.5"},     {"settings", "Spaced", 0, 7, "7"},
      {"settings", "Missing", 4, 4, "dflt"}, {"transitions", "MaxFps", 4, 4, "dflt"},
  };
  // Every row is read both ways, since the two differ on the same line. Huge=99999999999 does not
  // fit an int, so ReadInt falls back to 9 while ReadText returns all its digits. Empty= exists,
  // so its text is "" and not "dflt", yet as a number it gives the default 3.
  for (const auto& c : cases) {
    EXPECT_EQ(file.ReadInt(c.section, c.key, c.default_int), c.expected_int) << c.key;
    EXPECT_EQ(file.ReadText(c.section, c.key, "dflt"), c.expected_text) << c.key;
  }
}

TEST_F(SettingsFileTest, MissingFileIsEmptyAndNeverCreatedByOpeningOrRemoving) {
  SettingsFile file(path_);
  EXPECT_EQ(file.ReadInt("settings", "ShowFPS", 1), 1);
  // Removing a key that is not there must not count as a change, otherwise the commit below would
  // create an empty file.
  file.RemoveKey("settings", "ShowFPS");
  EXPECT_FALSE(fs::exists(path_));

  file.Commit();
  EXPECT_FALSE(fs::exists(path_));

  // The first real change creates file, section and key together, with no blank line ahead of the
  // first section.
  file.WriteInt("settings", "Configured", 2);
  file.Commit();
  EXPECT_EQ(ReadWholeFile(path_), "[settings]\r\nConfigured=2\r\n");
}

// Each case stores a file, applies one edit through a freshly opened object and expects
// the exact bytes on disk.
TEST_F(SettingsFileTest, RewritesKeepEverythingElseInPlace) {
  const std::string foreign =
      "[settings]\r\n; the visualizer's own comment\r\nFullscreen=1\r\nUnknownKey=keep me\r\n"
      "a line without "
      "equals\r\nMaxFps=60\r\n\r\n[custom]\r\nfoo=bar\r\n\r\n[transitions]\r\nzoom=1\r\n";
  // A commit that changes something writes the whole file in one form: CR LF after each line, one
  // empty line between sections and no other empty ones. In the LF case "  ShowFPS =  0 "
  // therefore comes out as "ShowFPS=1", and the last line gains the line end it lacked.
  const struct {
    const char* name;
    std::string stored;
    // Receives the open file and only changes it in memory; the loop below commits, so each row
    // describes nothing but its edit.
    std::function<void(SettingsFile&)> edit;
    std::string expected;
  } cases[] = {
      {"update keeps stored spelling", foreign,
       [](SettingsFile& f) { f.WriteInt("SETTINGS", "maxfps", 120); },
       "[settings]\r\n; the visualizer's own comment\r\nFullscreen=1\r\nUnknownKey=keep me\r\n"
       "a line without "
       "equals\r\nMaxFps=120\r\n\r\n[custom]\r\nfoo=bar\r\n\r\n[transitions]\r\nzoom=1\r\n"},
      {"new key at the end of its section", foreign,
       [](SettingsFile& f) { f.WriteText("settings", "ShowFPS", "1"); },
       "[settings]\r\n; the visualizer's own comment\r\nFullscreen=1\r\nUnknownKey=keep me\r\n"
       "a line without "
       "equals\r\nMaxFps=60\r\nShowFPS=1\r\n\r\n[custom]\r\nfoo=bar\r\n\r\n[transitions]\r\n"
       "zoom=1\r\n"},
      {"removal", foreign, [](SettingsFile& f) { f.RemoveKey("settings", "FULLSCREEN"); },
       "[settings]\r\n; the visualizer's own comment\r\nUnknownKey=keep me\r\n"
       "a line without "
       "equals\r\nMaxFps=60\r\n\r\n[custom]\r\nfoo=bar\r\n\r\n[transitions]\r\nzoom=1\r\n"},
      {"new section at the end", "[settings]\r\nFullscreen=1\r\n",
       [](SettingsFile& f) { f.WriteInt("transitions", "zoom", 0); },
       "[settings]\r\nFullscreen=1\r\n\r\n[transitions]\r\nzoom=0\r\n"},
      {"LF lines, blanks and stray empty lines become the canonical form",
       "[settings]\n\n  ShowFPS =  0 \n\n\n[transitions]\nzoom=1",
       [](SettingsFile& f) { f.WriteInt("settings", "ShowFPS", 1); },
       "[settings]\r\nShowFPS=1\r\n\r\n[transitions]\r\nzoom=1\r\n"},
      {"byte-order mark and lines before the first section survive",
       "\xEF\xBB\xBFwritten by hand\r\nstray=1\r\n[settings]\r\nx=1\r\n",
       [](SettingsFile& f) { f.WriteInt("settings", "x", 2); },
       "\xEF\xBB\xBFwritten by hand\r\nstray=1\r\n\r\n[settings]\r\nx=2\r\n"},
      {"a removal takes every copy of the key in every section of that name",
       "[settings]\r\nShowMouse=0\r\nx=1\r\nshowmouse=1\r\n\r\n[transitions]\r\nShowMouse=1\r\n"
       "\r\n[Settings]\r\nSHOWMOUSE=1\r\ny=2\r\n",
       [](SettingsFile& f) { f.RemoveKey("settings", "ShowMouse"); },
       "[settings]\r\nx=1\r\n\r\n[transitions]\r\nShowMouse=1\r\n\r\n[Settings]\r\ny=2\r\n"},
      {"a write updates the first copy only", "[settings]\r\nShowMouse=0\r\nShowMouse=1\r\n",
       [](SettingsFile& f) { f.WriteInt("settings", "ShowMouse", 1); },
       "[settings]\r\nShowMouse=1\r\nShowMouse=1\r\n"},
      {"UTF-8 values byte for byte", "[settings]\r\nLaunchFilePath=C:\\Musik\\Spèl 音楽.exe\r\n",
       [](SettingsFile& f) { f.WriteText("settings", "LaunchFileParam", "–ü"); },
       "[settings]\r\nLaunchFilePath=C:\\Musik\\Spèl 音楽.exe\r\nLaunchFileParam=–ü\r\n"},
  };
  for (const auto& c : cases) {
    Store(c.stored);
    // Opened anew for each row, after Store, because the object keeps what it read at opening and
    // would carry one row's content into the next.
    SettingsFile file(path_);
    c.edit(file);
    file.Commit();
    EXPECT_EQ(ReadWholeFile(path_), c.expected) << c.name;
  }
}

// Files that other editors or the visualizer itself write. Each must read ShowFPS=0 from
// its [settings] section, and a save of ShowFPS=1 must change that key where it stands,
// never add a second [settings] section.
TEST_F(SettingsFileTest, OddButValidFilesAreReadAndSavedInPlace) {
  // A byte-order mark is kept only at the very start of the file or inside a value. In the joined
  // file the first mark stays and the one before [settings] goes; after an empty first line the
  // marks before the header and the key both go. In "[x]\n\ry=2" the LF ends the header and the CR
  // ends an empty line, which is dropped.
  const struct {
    const char* name;
    std::string stored;
    std::string expected;
  } cases[] = {
      {"CR line ends", "[settings]\rShowFPS=0\r[transitions]\rzoom=1\r",
       "[settings]\r\nShowFPS=1\r\n\r\n[transitions]\r\nzoom=1\r\n"},
      {"CR, LF and CR LF mixed, CR LF counted once",
       "; top\r[settings]\nShowFPS=0\r\n\r\n[x]\n\ry=2",
       "; top\r\n\r\n[settings]\r\nShowFPS=1\r\n\r\n[x]\r\ny=2\r\n"},
      {"a comment after the header",
       "[settings] ; the visualizer's options\r\nShowFPS=0\r\n[transitions];x\r\nzoom=1\r\n",
       "[settings] ; the visualizer's options\r\nShowFPS=1\r\n\r\n[transitions];x\r\nzoom=1\r\n"},
      {"a byte-order mark before a later section (files joined)",
       "\xEF\xBB\xBF[other]\r\nx=1\r\n\xEF\xBB\xBF[settings]\r\nShowFPS=0\r\n",
       "\xEF\xBB\xBF[other]\r\nx=1\r\n\r\n[settings]\r\nShowFPS=1\r\n"},
      {"a byte-order mark after an empty first line",
       "\r\n\xEF\xBB\xBF[settings]\r\n\xEF\xBB\xBFShowFPS=0\r\n", "[settings]\r\nShowFPS=1\r\n"},
      {"a byte-order mark inside a value is the value's",
       "[settings]\r\nShowFPS=0\r\nName=a\xEF\xBB\xBF\r\n",
       "[settings]\r\nShowFPS=1\r\nName=a\xEF\xBB\xBF\r\n"},
  };
  for (const auto& c : cases) {
    Store(c.stored);
    SettingsFile file(path_);
    // The default 7 is a value no row stores, so a section or key that was not recognised shows up
    // as 7 instead of passing as 0.
    EXPECT_EQ(file.ReadInt("settings", "ShowFPS", 7), 0) << c.name;
    file.WriteInt("settings", "ShowFPS", 1);
    file.Commit();
    EXPECT_EQ(ReadWholeFile(path_), c.expected) << c.name;
  }
}

// Lookups go through an index; with many keys, sections and copies it must find exactly
// what a plain scan of the file finds.
TEST_F(SettingsFileTest, LargeFilesKeepEveryKeyAndFindTheFirstCopy) {
  std::string stored = "[settings]\r\n";
  std::string expected = stored;
  for (int i = 0; i < 20000; ++i) {
    const std::string line = "Key" + std::to_string(i) + "=" + std::to_string(i) + "\r\n";
    stored += line;
    // Mirrors the edits made further down: Key777 gets a new value, and Key5, Key1005 and so on up
    // to Key19005, 20 keys, vanish. The two never meet, as 777 % 1000 is not 5.
    expected += i == 777 ? "Key777=changed\r\n" : i % 1000 == 5 ? "" : line;
  }
  // Each of these sections has a Key5 of its own that must survive, which shows that removal from
  // [settings] goes by section as well as by key.
  for (int i = 0; i < 2000; ++i) {
    const std::string section = "\r\n[s" + std::to_string(i) + "]\r\nKey5=x\r\n";
    stored += section;
    expected += section;
  }
  // A second section of the same name, differing in case. Its key777 stays because a write changes
  // the first copy only; its Key5 goes because a removal takes all copies; Late cannot be read
  // because lookups use the first section of that name.
  stored += "\r\n[SETTINGS]\r\nkey777=second copy\r\nKey5=again\r\nLate=1\r\n";
  expected += "\r\n[SETTINGS]\r\nkey777=second copy\r\nLate=1\r\n";
  Store(stored);
  SettingsFile file(path_);
  EXPECT_EQ(file.ReadText("settings", "key19999", ""), "19999");
  EXPECT_EQ(file.ReadText("settings", "KEY777", ""), "777");
  EXPECT_EQ(file.ReadText("settings", "Late", "absent"), "absent");  // second copy
  EXPECT_EQ(file.ReadText("s1999", "key5", ""), "x");
  file.WriteText("settings", "Key777", "changed");
  for (int i = 5; i < 20000; i += 1000) file.RemoveKey("settings", "Key" + std::to_string(i));
  // Asked before the commit: reads already see pending removals, and the later "Key5=again" must
  // not surface once the first copy is gone.
  EXPECT_EQ(file.ReadText("settings", "Key5", "gone"), "gone");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(path_), expected);
}

TEST_F(SettingsFileTest, WritesThatChangeNothingLeaveTheFileAlone) {
  const std::string stored = "[settings]\nShowFPS=1\n";  // LF lines: a rewrite would show
  Store(stored);
  SettingsFile file(path_);
  file.WriteInt("settings", "ShowFPS", 1);
  // Neither a missing key nor a missing section marks the file as changed, so the commit has
  // nothing to write and the LF line ends stay.
  file.RemoveKey("settings", "NotThere");
  file.RemoveKey("nosection", "ShowFPS");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(path_), stored);
}

// Edits collect in memory until Commit, and reads are answered from the object, not from the disk.
TEST_F(SettingsFileTest, WritesReachTheDiskTogetherAtCommitAndReadsComeFromOpen) {
  Store("[settings]\r\nShowFPS=0\r\n");
  SettingsFile file(path_);
  file.WriteInt("settings", "ShowFPS", 1);
  file.WriteInt("settings", "ShowMouse", 1);
  EXPECT_EQ(ReadWholeFile(path_), "[settings]\r\nShowFPS=0\r\n");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(path_), "[settings]\r\nShowFPS=1\r\nShowMouse=1\r\n");
  Store("[settings]\r\nShowFPS=5\r\n");  // changed by the visualizer meanwhile
  // Still the object's own 1, not the 5 now on disk.
  EXPECT_EQ(file.ReadInt("settings", "ShowFPS", 0), 1);
  // Had this written its content again, the 5 stored meanwhile would be lost and ShowMouse would
  // be back.
  file.Commit();  // nothing changed since the last commit
  EXPECT_EQ(ReadWholeFile(path_), "[settings]\r\nShowFPS=5\r\n");
}

TEST_F(SettingsFileTest, RewriteKeepsPermissions) {
  Store("[settings]\r\nx=1\r\n");
  // Mode 0640. Under the common umask 022 a new file would get 0644, so a save that replaced the
  // file without carrying the mode over would be noticed.
  fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  SettingsFile file(path_);
  file.WriteInt("settings", "x", 2);
  file.Commit();
  EXPECT_EQ(fs::status(path_).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

TEST_F(SettingsFileTest, FailedWritesReportAndLeaveTheOldFile) {
  const std::string stored = "[settings]\r\nLaunchFilePath=a.exe\r\n";
  Store(stored);
  SettingsFile file(path_);
  // A line break would add lines of its own to the file.
  EXPECT_THROW(file.WriteText("settings", "LaunchFilePath", "a.exe\r\n[evil]\r\nx=1"), FileError);
  // A lone LF is refused like CR LF, since the reader accepts either as a line end.
  EXPECT_THROW(file.WriteText("settings", "LaunchFileParam", "a\nb"), FileError);
  EXPECT_EQ(ReadWholeFile(path_), stored);

  // A folder in the file's place is neither read nor replaced: the error names the file.
  const std::string folder = (dir_ / "folder.ini").string();
  // The inner folder makes the outer one non-empty and serves as the witness afterwards that its
  // content was not touched.
  fs::create_directories(fs::path(folder) / "inside");
  // The error may come from opening, writing or committing; the test asks only that one of them
  // throws a FileError and that its text contains the path.
  try {
    SettingsFile blocked(folder);
    blocked.WriteInt("settings", "x", 1);
    blocked.Commit();
    FAIL() << "write into a folder succeeded";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find(folder), std::string::npos) << e.what();
  }
  EXPECT_TRUE(fs::is_directory(fs::path(folder) / "inside"));
  // No temporary file is left behind.
  int entries = 0;
  // Temporaries have names that start with a dot, whereas settings.ini and folder.ini do not, so
  // the count must stay 0.
  for (const auto& entry : fs::directory_iterator(dir_))
    entries += entry.path().filename().string()[0] == '.';
  EXPECT_EQ(entries, 0);
}

// Runs without the fixture, so it creates and removes its folder itself.
TEST(FileExists, CountsRegularFilesOnly) {
  const fs::path dir = fs::temp_directory_path() / ("vz-exists-" + std::to_string(::getpid()));
  fs::create_directories(dir / "folder.ini");
  std::ofstream(dir / "file.ini") << "x";
  EXPECT_TRUE(platform::FileExists((dir / "file.ini").string()));
  EXPECT_FALSE(platform::FileExists((dir / "folder.ini").string()));
  EXPECT_FALSE(platform::FileExists((dir / "missing.ini").string()));
  // Reading a missing file directly is an error, unlike opening a SettingsFile on one, which acts
  // as an empty file.
  EXPECT_THROW(platform::ReadWholeFile((dir / "missing.ini").string()), FileError);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace vz::settings
