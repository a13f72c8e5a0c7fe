// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Writing and resetting the settings file where it is a link, is shared by hard links,
// belongs to someone else or is read-only; and cleaning up after a save that was killed.
#include "platform/file_system.h"

#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "settings/settings_file.h"

namespace vz::platform {
namespace {

namespace fs = std::filesystem;

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vz-fs-" + std::to_string(::getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string At(const std::string& name) const { return (dir_ / name).string(); }
  void Store(const std::string& name, const std::string& bytes) const {
    std::ofstream(At(name), std::ios::binary) << bytes;
  }
  // A save of the panel: one key changed through a freshly opened file.
  void Save(const std::string& name, int value) const {
    settings::SettingsFile file(At(name));
    file.WriteInt("settings", "ShowFPS", value);
    file.Commit();
  }
  // Hidden entries (temporaries) anywhere below the test folder.
  int HiddenFiles() const {
    int count = 0;
    for (const auto& entry : fs::recursive_directory_iterator(dir_))
      count += entry.path().filename().string().starts_with(".");
    return count;
  }

  fs::path dir_;
};

constexpr const char* kBefore = "[settings]\r\nShowFPS=0\r\n";
constexpr const char* kAfter = "[settings]\r\nShowFPS=1\r\n";

TEST_F(FileSystemTest, SaveWritesTheFileALinkNamesAndKeepsTheLink) {
  const struct {
    const char* name;
    const char* link;    // settings.ini points here, relative to the test folder
    const char* target;  // the file that ends up holding the settings
    bool exists;         // whether the target holds settings before the save
  } cases[] = {
      {"link beside its target", "real.ini", "real.ini", true},
      {"link into another folder", "conf/settings.ini", "conf/settings.ini", true},
      {"link to a link", "conf/hop.ini", "conf/settings.ini", true},
      {"link to a file not written yet", "conf/settings.ini", "conf/settings.ini", false},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    if (c.exists) Store(c.target, kBefore);
    fs::create_symlink("settings.ini", dir_ / "conf/hop.ini");
    fs::create_symlink(c.link, dir_ / "settings.ini");

    Save("settings.ini", 1);
    EXPECT_TRUE(fs::is_symlink(dir_ / "settings.ini")) << c.name;
    EXPECT_EQ(fs::read_symlink(dir_ / "settings.ini"), c.link) << c.name;
    EXPECT_EQ(ReadWholeFile(At(c.target)), kAfter) << c.name;
    EXPECT_EQ(HiddenFiles(), 0) << c.name;
  }
}

TEST_F(FileSystemTest, SaveKeepsHardLinksWhole) {
  Store("settings.ini", kBefore);
  fs::create_hard_link(dir_ / "settings.ini", dir_ / "conf/shared.ini");
  Save("settings.ini", 1);
  EXPECT_EQ(ReadWholeFile(At("conf/shared.ini")), kAfter);
  EXPECT_EQ(fs::hard_link_count(dir_ / "settings.ini"), 2u);
  EXPECT_TRUE(fs::equivalent(dir_ / "settings.ini", dir_ / "conf/shared.ini"));

  // Shorter and longer content both come out exact.
  settings::SettingsFile file(At("settings.ini"));
  file.RemoveKey("settings", "ShowFPS");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(At("conf/shared.ini")), "[settings]\r\n");
  Save("settings.ini", 123456);
  EXPECT_EQ(ReadWholeFile(At("conf/shared.ini")), "[settings]\r\nShowFPS=123456\r\n");
  EXPECT_EQ(HiddenFiles(), 0);
}

TEST_F(FileSystemTest, SaveKeepsOwnerGroupAndModeWhenRootSavesAUsersFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, as a panel started through sudo";
  Store("settings.ini", kBefore);
  const std::string path = At("settings.ini");
  ASSERT_EQ(::chown(path.c_str(), 4242, 4343), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  Save("settings.ini", 1);
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 4242u);
  EXPECT_EQ(st.st_gid, 4343u);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(ReadWholeFile(path), kAfter);
}

// Read-only means no write permission for anyone; root is refused too. The reset keeps
// such a file as well.
TEST_F(FileSystemTest, AReadOnlyFileIsRefusedForEveryoneAndKeptByTheReset) {
  Store("conf/settings.ini", kBefore);
  fs::create_symlink("conf/settings.ini", dir_ / "settings.ini");
  fs::permissions(dir_ / "conf/settings.ini", fs::perms::owner_read | fs::perms::group_read);
  EXPECT_THROW(Save("settings.ini", 1), FileError);
  EXPECT_EQ(ReadWholeFile(At("conf/settings.ini")), kBefore);
  EXPECT_FALSE(DeleteFile(At("settings.ini")));
  EXPECT_EQ(ReadWholeFile(At("conf/settings.ini")), kBefore);
  EXPECT_EQ(HiddenFiles(), 0);
}

TEST_F(FileSystemTest, ResetDeletesWhatALinkNamesAndEmptiesAHardLinkedFile) {
  Store("conf/settings.ini", kBefore);
  fs::create_symlink("conf/settings.ini", dir_ / "settings.ini");
  EXPECT_TRUE(DeleteFile(At("settings.ini")));
  EXPECT_TRUE(fs::is_symlink(dir_ / "settings.ini"));
  EXPECT_FALSE(fs::exists(dir_ / "conf/settings.ini"));
  EXPECT_FALSE(DeleteFile(At("settings.ini")));  // nothing left to delete

  fs::remove(dir_ / "settings.ini");
  Store("settings.ini", kBefore);
  fs::create_hard_link(dir_ / "settings.ini", dir_ / "conf/shared.ini");
  EXPECT_TRUE(DeleteFile(At("settings.ini")));
  EXPECT_EQ(ReadWholeFile(At("settings.ini")), "");
  EXPECT_EQ(ReadWholeFile(At("conf/shared.ini")), "");
}

// A killed save leaves ".settings-XXXXXX" beside the file it was replacing. Only a
// temporary whose lock is free and that holds bytes is provably abandoned.
TEST_F(FileSystemTest, StaleTemporariesAreRemovedAndBusyOnesKept) {
  Store("settings.ini", kBefore);
  const struct {
    const char* name;
    const char* bytes;
    bool removed;
  } cases[] = {
      {".settings-a1B2c3", "[settings]\r\nhalf a fi", true},
      {".settings-Zz9Yy8", "x", true},
      {".settings-locked", "[settings]\r\n", false},  // held by a running save (below)
      {".settings-empty0", "", false},                // its writer may not have taken the lock yet
      {".settings-ab", "x", false},                   // not a name the panel makes
      {".settings-a1b2c3d", "x", false},
      {".settings-a_b-c.", "x", false},
      {"settings-a1b2c3", "x", false},
      {"conf/.settings-q1w2e3", "x", false},  // another folder
  };
  for (const auto& c : cases) Store(c.name, c.bytes);
  fs::create_symlink("settings.ini", dir_ / ".settings-link01");
  fs::create_directories(dir_ / ".settings-dir001");

  const int busy = ::open(At(".settings-locked").c_str(), O_RDONLY);
  ASSERT_GE(busy, 0);
  ASSERT_EQ(::flock(busy, LOCK_EX), 0);
  EXPECT_EQ(RemoveStaleTemporaries(At("settings.ini")), 2);
  ::close(busy);
  for (const auto& c : cases) EXPECT_EQ(fs::exists(dir_ / c.name), !c.removed) << c.name;
  EXPECT_TRUE(fs::is_symlink(dir_ / ".settings-link01"));
  EXPECT_TRUE(fs::is_directory(dir_ / ".settings-dir001"));
  EXPECT_EQ(ReadWholeFile(At("settings.ini")), kBefore);

  // Beside a link's target as well, where its saves write their temporaries.
  fs::remove(dir_ / ".settings-locked");  // its save has ended
  fs::remove(dir_ / "settings.ini");
  Store("conf/settings.ini", kBefore);
  fs::create_symlink("conf/settings.ini", dir_ / "settings.ini");
  EXPECT_EQ(RemoveStaleTemporaries(At("settings.ini")), 1);
  EXPECT_FALSE(fs::exists(dir_ / "conf/.settings-q1w2e3"));
}

}  // namespace
}  // namespace vz::platform
