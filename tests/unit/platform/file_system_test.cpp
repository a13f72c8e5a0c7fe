// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Writing and resetting the settings file where it is a link, is shared by hard links,
// belongs to someone else, is read-only or is no file at all; keeping its ACLs; saves that
// meet another program's write; and cleaning up after a save that was killed.
#include "platform/file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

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

// The reset removes the name settings.ini and nothing else: not what a link points to, not
// the other names of a hard-linked file, and nothing that is not a regular file.
TEST_F(FileSystemTest, ResetRemovesOnlyTheFilesOwnName) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;  // settings.ini and what it points to
    bool removed;
    const char* survivor;  // a file that must keep kBefore; empty for none
  } cases[] = {
      {"regular file", [this](const fs::path&) { Store("settings.ini", kBefore); }, true, ""},
      {"link to a notes file elsewhere",
       [this](const fs::path& d) {
         Store("conf/notes.txt", kBefore);
         fs::create_symlink("conf/notes.txt", d / "settings.ini");
       },
       true, "conf/notes.txt"},
      {"hard link made as a backup",
       [this](const fs::path& d) {
         Store("settings.ini", kBefore);
         fs::create_hard_link(d / "settings.ini", d / "conf/backup.ini");
       },
       true, "conf/backup.ini"},
      {"link to a named pipe",
       [](const fs::path& d) {
         ASSERT_EQ(::mkfifo((d / "conf/pipe").c_str(), 0666), 0);
         fs::create_symlink("conf/pipe", d / "settings.ini");
       },
       true, ""},
      {"named pipe",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "settings.ini").c_str(), 0666), 0); }, false,
       ""},
      {"folder", [](const fs::path& d) { fs::create_directories(d / "settings.ini"); }, false, ""},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    c.make(dir_);
    EXPECT_EQ(DeleteFile(At("settings.ini")), c.removed) << c.name;
    EXPECT_EQ(fs::exists(fs::symlink_status(dir_ / "settings.ini")), !c.removed) << c.name;
    if (*c.survivor != '\0') {
      EXPECT_EQ(ReadWholeFile(At(c.survivor)), kBefore) << c.name;
    }
  }
  EXPECT_TRUE(fs::is_fifo(dir_ / "conf/pipe") || !fs::exists(dir_ / "conf/pipe"));
}

// What is not a regular file is reported as what it is, at the load and at the save, and
// stays as it was; a link loop is no missing file either.
TEST_F(FileSystemTest, WhatIsNoRegularFileIsNeitherReadNorReplaced) {
  const struct {
    const char* name;
    std::function<void(const fs::path&)> make;
    const char* message;
  } cases[] = {
      {"folder", [](const fs::path& d) { fs::create_directories(d / "settings.ini/inside"); },
       "Is a directory"},
      {"named pipe",
       [](const fs::path& d) { ASSERT_EQ(::mkfifo((d / "settings.ini").c_str(), 0666), 0); },
       "named pipe"},
      {"link to a named pipe",
       [](const fs::path& d) {
         ASSERT_EQ(::mkfifo((d / "conf/pipe").c_str(), 0666), 0);
         fs::create_symlink("conf/pipe", d / "settings.ini");
       },
       "named pipe"},
      {"link loop",
       [](const fs::path& d) {
         fs::create_symlink("loop.ini", d / "settings.ini");
         fs::create_symlink("settings.ini", d / "loop.ini");
       },
       "Too many levels of symbolic links"},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    c.make(dir_);
    EXPECT_FALSE(NothingAt(At("settings.ini"))) << c.name;
    try {
      settings::SettingsFile file(At("settings.ini"));
      ADD_FAILURE() << c.name << ": read";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    try {
      WriteFileAtomically(At("settings.ini"), std::string(kAfter));
      ADD_FAILURE() << c.name << ": written";
    } catch (const FileError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
    EXPECT_EQ(HiddenFiles(), 0) << c.name;
  }
  EXPECT_TRUE(fs::is_symlink(dir_ / "settings.ini"));

  // A device in the file's place (as root could replace it).
  if (::geteuid() == 0) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    ASSERT_EQ(::mknod(At("conf/null").c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
    fs::create_symlink("conf/null", dir_ / "settings.ini");
    EXPECT_THROW(WriteFileAtomically(At("settings.ini"), std::string(kAfter)), FileError);
    EXPECT_TRUE(fs::is_character_file(dir_ / "conf/null"));
    EXPECT_EQ(HiddenFiles(), 0);
  }

  // Too large a file is refused by its size, before anything is read.
  fs::remove_all(dir_);
  fs::create_directories(dir_);
  Store("settings.ini", "");
  fs::resize_file(dir_ / "settings.ini", 4500000000u);
  try {
    settings::SettingsFile file(At("settings.ini"));
    ADD_FAILURE() << "a 4.5 GB file was read";
  } catch (const FileError& e) {
    EXPECT_NE(std::string(e.what()).find("File too large"), std::string::npos) << e.what();
  }
}

// Runs `save` in a child process that is killed when `kill_at` bytes have gone to the
// file; returns once it is dead.
void KillDuring(const std::string& path, const std::string& bytes, size_t kill_at,
                int pass_to_kill) {
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    int pass = 0;
    try {
      WriteFileAtomically(path, [&](const ByteSink& sink) {
        if (++pass < pass_to_kill) return sink(bytes);
        sink(std::string_view(bytes).substr(0, kill_at));
        ::raise(SIGKILL);
      });
    } catch (...) {
    }
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
}

// A file written in place (hard-linked here) keeps a synced copy of its old content beside
// it while it is written. Killed in the middle, the next start puts the old content back;
// where the write had finished, the new content stays; where someone changed the file
// long after, both are left for the user.
TEST_F(FileSystemTest, AnInPlaceWriteKilledMidwayIsPutBackAtTheNextStart) {
  std::string before = "[settings]\r\n";
  std::string after = "[settings]\r\n";
  for (int i = 0; i < 2000; ++i) {
    before += "Key" + std::to_string(i) + "=old\r\n";
    after += "Key" + std::to_string(i) + "=new value\r\n";
  }
  const std::string edited = "[settings]\r\nEditedByTheUser=1\r\n";
  enum Then { kNothing, kWriteFinished, kUserEditedLater };
  const struct {
    Then then;
    int handled;
    const std::string& result;
  } cases[] = {{kNothing, 1, before}, {kWriteFinished, 1, after}, {kUserEditedLater, 0, edited}};
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    Store("settings.ini", before);
    fs::create_hard_link(dir_ / "settings.ini", dir_ / "conf/backup.ini");
    // The first pass measures the new content; the second writes it.
    KillDuring(At("settings.ini"), after, after.size() / 2, 2);
    const std::string torn = ReadWholeFile(At("settings.ini"));
    ASSERT_NE(torn, before);
    ASSERT_NE(torn, after);
    EXPECT_EQ(HiddenFiles(), 1);
    if (c.then == kWriteFinished) std::ofstream(At("settings.ini"), std::ios::binary) << after;
    if (c.then == kUserEditedLater) {
      std::ofstream(At("settings.ini"), std::ios::binary) << edited;
      const timespec later[2] = {{::time(nullptr) + 600, 0}, {::time(nullptr) + 600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, At("settings.ini").c_str(), later, 0), 0);
    }

    EXPECT_EQ(RemoveStaleTemporaries(At("settings.ini")), c.handled) << c.then;
    EXPECT_EQ(ReadWholeFile(At("conf/backup.ini")), c.result) << c.then;
    EXPECT_EQ(fs::hard_link_count(dir_ / "settings.ini"), 2u);
    EXPECT_EQ(HiddenFiles(), 1 - c.handled) << c.then;
  }
}

// The start-up clean-up removes only what provably is the panel's: a file under a
// temporary's name whose content has the hash the name promises. A replacing save killed
// while writing leaves nothing at all.
TEST_F(FileSystemTest, TheCleanUpLeavesTheUsersOwnFiles) {
  Store("settings.ini", kBefore);
  KillDuring(At("settings.ini"), kAfter, 10, 1);
  EXPECT_EQ(ReadWholeFile(At("settings.ini")), kBefore);
  EXPECT_EQ(HiddenFiles(), 0);

  const char* users[] = {
      ".settings-backup",
      ".settings-a1B2c3",
      ".vizmora-new-0123456789abcdef-0123456789abcdef.77",
      ".vizmora-old-0000000000000801-0000000000000002-0123456789abcdef-0123456789abcdef.77",
  };
  for (const char* name : users) Store(name, "[settings]\r\nShowFPS=1\r\n");
  EXPECT_EQ(RemoveStaleTemporaries(At("settings.ini")), 0);
  for (const char* name : users) EXPECT_TRUE(fs::exists(dir_ / name)) << name;
  EXPECT_EQ(ReadWholeFile(At("settings.ini")), kBefore);
}

// A replacing save keeps the old file's ACL and extended attributes, and the group does
// not gain the rights the ACL mask stood for.
TEST_F(FileSystemTest, SaveKeepsAclsAndExtendedAttributes) {
  if (std::system("command -v setfacl >/dev/null && command -v getfacl >/dev/null") != 0)
    GTEST_SKIP() << "needs setfacl and getfacl (package acl)";
  Store("settings.ini", kBefore);
  const std::string path = At("settings.ini");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string acl = "setfacl -m u:4242:rw,g::r,m::rw '" + path + "'";
  if (std::system(acl.c_str()) != 0) GTEST_SKIP() << "the file system has no ACLs";
  const char note[] = "kept";
  const bool user_attributes = ::setxattr(path.c_str(), "user.note", note, 4, 0) == 0;
  const auto facl = [&path] {
    std::string out;
    FILE* pipe = ::popen(("getfacl -c '" + path + "' 2>/dev/null").c_str(), "r");
    char buffer[256];
    while (pipe != nullptr && std::fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    if (pipe != nullptr) ::pclose(pipe);
    return out;
  };
  const std::string before = facl();
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  const ino_t old_inode = st.st_ino;

  Save("settings.ini", 1);
  EXPECT_EQ(ReadWholeFile(path), kAfter);
  EXPECT_EQ(facl(), before);
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0660u);  // the mask, as before
  EXPECT_NE(st.st_ino, old_inode);       // replaced, not written in place
  if (user_attributes) {
    char value[8] = {};
    EXPECT_EQ(::getxattr(path.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_STREQ(value, note);
  }
  EXPECT_EQ(HiddenFiles(), 0);
}

// A file the user may write in a folder the user may not: written in place, with the copy
// of its old content kept in the state folder meanwhile.
TEST_F(FileSystemTest, AWritableFileInAReadOnlyFolderIsSaved) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root, to be another user in a folder of root";
  constexpr uid_t kNobody = 65534;
  fs::create_directories(dir_ / "ro" / "x");
  fs::create_directories(dir_ / "state");
  ASSERT_EQ(::chown((dir_ / "state").c_str(), kNobody, kNobody), 0);
  Store("ro/settings.ini", kBefore);
  ASSERT_EQ(::chown(At("ro/settings.ini").c_str(), kNobody, kNobody), 0);
  fs::permissions(dir_ / "ro", fs::perms::owner_all | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read |
                                   fs::perms::others_exec);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::setenv("XDG_STATE_HOME", (dir_ / "state").c_str(), 1);
    int status = 1;
    if (::setgid(kNobody) == 0 && ::setuid(kNobody) == 0) {
      try {
        Save("ro/settings.ini", 1);
        status = 0;
      } catch (const FileError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        status = 2;
      }
    }
    ::_exit(status);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(ReadWholeFile(At("ro/settings.ini")), kAfter);
  EXPECT_EQ(HiddenFiles(), 0);
  EXPECT_TRUE(fs::is_empty(dir_ / "state/vizmora-panel"));
}

// Another program writes the file in the instant between the save's last read and the
// replacement, by replacing it or by writing into it. What it wrote is not lost: the
// save merges it and writes again.
TEST_F(FileSystemTest, AWriteJustBeforeTheReplacementIsMergedNotLost) {
  constexpr const char* kTheirs = "[settings]\r\nShowFPS=0\r\nTheirs=1\r\n";
  const struct {
    const char* name;
    std::function<void(const std::string&)> write;
  } cases[] = {
      {"replaced by rename",
       [this](const std::string& bytes) {
         Store("conf/next.ini", bytes);
         fs::rename(dir_ / "conf/next.ini", dir_ / "settings.ini");
       }},
      {"written in place", [this](const std::string& bytes) { Store("settings.ini", bytes); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "conf");
    Store("settings.ini", kBefore);
    std::string content = kAfter;
    std::vector<std::string> found;
    bool other_wrote = false;
    ReplaceFileMerging(
        At("settings.ini"), FileVersion::Of(std::string_view(kBefore)),
        [&](const ByteSink& sink) {
          if (!other_wrote) {
            other_wrote = true;
            c.write(kTheirs);
          }
          sink(content);
        },
        [&](const std::optional<std::string>& now) {
          found.push_back(now.value_or("(gone)"));
          content = "[settings]\r\nShowFPS=1\r\nTheirs=1\r\n";
        });
    EXPECT_EQ(found, std::vector<std::string>{kTheirs}) << c.name;
    EXPECT_EQ(ReadWholeFile(At("settings.ini")), "[settings]\r\nShowFPS=1\r\nTheirs=1\r\n")
        << c.name;
    EXPECT_EQ(HiddenFiles(), 0) << c.name;
  }
}

// Through the settings file: only what the save changed goes over the other program's
// content.
TEST_F(FileSystemTest, ASettingsFileChangedSinceItWasReadKeepsTheOtherChanges) {
  Store("settings.ini", "[settings]\r\nShowFPS=0\r\nMaxFPS=60\r\nZoom=1\r\n");
  settings::SettingsFile file(At("settings.ini"));
  file.WriteInt("settings", "ShowFPS", 1);
  file.WriteInt("settings", "MaxFPS", 60);  // unchanged: the other program's value wins
  file.RemoveKey("settings", "Zoom");
  Store("settings.ini", "[settings]\r\nShowFPS=0\r\nMaxFPS=144\r\nZoom=1\r\nNew=x\r\n");
  file.Commit();
  EXPECT_EQ(ReadWholeFile(At("settings.ini")),
            "[settings]\r\nShowFPS=1\r\nMaxFPS=144\r\nNew=x\r\n");
  EXPECT_EQ(file.Stored("settings", "New"), "x");
}

}  // namespace
}  // namespace vz::platform
