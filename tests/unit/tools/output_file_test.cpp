// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Where xmrender writes: nothing visible beside the target until the output is
// complete, outputs put back together when one of them cannot take its place, and
// the leftovers of a killed render removed without touching a file of the user's.

#include "tools/xmrender/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

namespace vz::xmrender {
namespace {

class OutputFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/output_file_test.XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + dir_ + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
  }

  std::string Path(const std::string& name) const { return dir_ + "/" + name; }

  std::set<std::string> Entries() const {
    std::set<std::string> names;
    DIR* d = opendir(dir_.c_str());
    while (const dirent* e = readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") names.insert(e->d_name);
    closedir(d);
    return names;
  }

  void Put(const std::string& name, const std::string& content) const {
    std::ofstream(Path(name), std::ios::binary) << content;
  }
  std::string Get(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  std::string dir_;
};

TEST_F(OutputFileTest, NothingAppearsBeforeTheOutputIsComplete) {
  Put("out.wav", "old");
  OutputFile out;
  ASSERT_TRUE(out.Open("test", Path("out.wav"), nullptr));
  ASSERT_TRUE(out.Write("new sound", 9));
  ASSERT_TRUE(out.Finish());
  // A name of its own exists only from Finish on, for the moment before Place.
  EXPECT_EQ(Entries().size(), 2u);
  EXPECT_EQ(Get("out.wav"), "old");
  ASSERT_TRUE(out.Place());
  out.Settle();
  EXPECT_EQ(Get("out.wav"), "new sound");
  EXPECT_EQ(Entries(), std::set<std::string>{"out.wav"});

  OutputFile fresh;
  ASSERT_TRUE(fresh.Open("test", Path("fresh.wav"), nullptr));
  ASSERT_TRUE(fresh.Write("abc", 3));
  EXPECT_EQ(Entries(), std::set<std::string>{"out.wav"}) << "the temporary file has a name";
  fresh.Abandon();
  EXPECT_EQ(Entries(), std::set<std::string>{"out.wav"});
}

TEST_F(OutputFileTest, APlacedOutputIsPutBackWhenTheNextCannotTakeItsPlace) {
  Put("out.wav", "old sound");
  OutputFile wav, timeline;
  ASSERT_TRUE(wav.Open("test", Path("out.wav"), nullptr));
  ASSERT_TRUE(timeline.Open("test", Path("out.txt"), nullptr));
  ASSERT_TRUE(wav.Write("new sound", 9));
  ASSERT_TRUE(timeline.Write("0 0 0\n", 6));
  ASSERT_TRUE(wav.Finish());
  ASSERT_TRUE(timeline.Finish());
  Put("out.txt", "someone else's");  // made while the render ran
  ASSERT_TRUE(wav.Place());
  EXPECT_EQ(Get("out.wav"), "new sound");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(timeline.Place());
  EXPECT_NE(testing::internal::GetCapturedStderr().find("cannot write"), std::string::npos);
  wav.Restore();
  EXPECT_EQ(Get("out.wav"), "old sound");
  EXPECT_EQ(Get("out.txt"), "someone else's");
  EXPECT_EQ(Entries(), (std::set<std::string>{"out.txt", "out.wav"}));
}

TEST_F(OutputFileTest, OnlyMarkedUnlockedLeftoversOfTheSameTargetAreRemoved) {
  const std::string mark = "partial render";
  auto leftover = [&](const std::string& name, bool marked) {
    Put(name, "RIFF....");
    if (marked &&
        setxattr(Path(name).c_str(), OutputFile::kMarkName, mark.data(), mark.size(), 0) != 0)
      return false;
    return true;
  };
  if (!leftover(".out.wav.xmrender-Killed", true))
    GTEST_SKIP() << "no user extended attributes on " << dir_;
  leftover(".out.wav.xmrender-Users1", false);   // the user's: no mark
  leftover(".out.wav.xmrender-Longer1", true);   // not a name the render makes
  leftover(".other.wav.xmrender-Killed", true);  // another target's
  leftover(".out.wav.xmrender-Runnin", true);    // a render still running holds it
  const int held = open(Path(".out.wav.xmrender-Runnin").c_str(), O_RDONLY);
  ASSERT_EQ(flock(held, LOCK_EX), 0);

  OutputFile out;
  ASSERT_TRUE(out.Open("test", Path("out.wav"), nullptr));
  EXPECT_EQ(Entries(),
            (std::set<std::string>{".out.wav.xmrender-Users1", ".out.wav.xmrender-Longer1",
                                   ".other.wav.xmrender-Killed", ".out.wav.xmrender-Runnin"}));
  out.Abandon();
  close(held);
}

// Where the file system has no unnamed files: the named temporary file is marked and
// locked while the render runs, and what a killed render left is removed by the next.
TEST_F(OutputFileTest, ANamedTemporaryLeftByAKilledRenderGoesWithTheNext) {
  OutputFile::UseNamedTemporaries(true);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    OutputFile out;
    const bool ok = out.Open("test", Path("out.wav"), nullptr) && out.Write("partial", 7);
    _exit(ok ? 0 : 1);  // as if killed: nothing tidied up
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_EQ(WEXITSTATUS(status), 0);
  const std::set<std::string> left = Entries();
  ASSERT_EQ(left.size(), 1u);
  const std::string name = *left.begin();
  EXPECT_EQ(name.rfind(".out.wav.xmrender-", 0), 0u) << name;
  char mark[32] = {};
  if (getxattr(Path(name).c_str(), OutputFile::kMarkName, mark, sizeof mark) < 0) {
    OutputFile::UseNamedTemporaries(false);
    GTEST_SKIP() << "no user extended attributes on " << dir_;
  }

  OutputFile running;
  ASSERT_TRUE(running.Open("test", Path("out.wav"), nullptr));
  ASSERT_TRUE(running.Write("whole", 5));
  std::set<std::string> now = Entries();
  EXPECT_EQ(now.count(name), 0u) << "the leftover stayed";
  ASSERT_EQ(now.size(), 1u);
  // The running render's own file is locked: another render leaves it alone.
  OutputFile other;
  ASSERT_TRUE(other.Open("test", Path("out.wav"), nullptr));
  EXPECT_EQ(Entries().count(*now.begin()), 1u);
  other.Abandon();
  ASSERT_TRUE(running.Commit());
  EXPECT_EQ(Entries(), std::set<std::string>{"out.wav"});
  EXPECT_EQ(Get("out.wav"), "whole");
  char after[32] = {};
  EXPECT_LT(getxattr(Path("out.wav").c_str(), OutputFile::kMarkName, after, sizeof after), 0)
      << "the mark stayed on the output";
  OutputFile::UseNamedTemporaries(false);
}

}  // namespace
}  // namespace vz::xmrender
