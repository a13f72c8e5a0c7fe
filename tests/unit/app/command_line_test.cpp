// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The panel's own command line is what is left once Qt's standard options are taken out,
// and it is judged before a display is needed.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Arguments = std::vector<std::string>;
using vz::app::RejectUnknownArgument;
using vz::app::WithoutToolkitOptions;

TEST(CommandLine, QtsOptionsAndTheirValuesAreTakenOut) {
  struct Case {
    Arguments given, kept;
  };
  const Case cases[] = {
      {{}, {}},
      {{"/a"}, {"/a"}},
      {{"-style", "Fusion", "/d"}, {"/d"}},
      {{"--style=Fusion", "-reverse", "/h", "-display", ":1"}, {"/h"}},
      {{"-platform", "xcb", "-stylesheet=x.qss", "-name", "vz", "/a", "extra"}, {"/a", "extra"}},
      // The value of an option is taken whatever it looks like, even the panel's own.
      {{"-title", "/a", "/d"}, {"/d"}},
      // An option whose value is missing stays, and so is an unknown first argument.
      {{"/a", "-style"}, {"/a", "-style"}},
      {{"-stylee", "Fusion"}, {"-stylee", "Fusion"}},
      {{"--help"}, {"--help"}},
  };
  for (const Case& c : cases) {
    std::string given;
    for (const std::string& a : c.given) given += a + " ";
    EXPECT_EQ(WithoutToolkitOptions(c.given), c.kept) << given;
  }
}

// Qt itself, given the same command line, must leave the same arguments: the two lists of
// Qt's options cannot drift apart unnoticed (the X11-only options are left out, as the
// tests run on the offscreen platform).
TEST(CommandLine, QtLeavesWhatThePanelKeeps) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  const Arguments given = {"-style",
                           "Fusion",
                           "/a",
                           "--reverse",
                           "-widgetcount",
                           "-stylesheet=",
                           "-qwindowtitle",
                           "T",
                           "-qwindowgeometry",
                           "100x100+1+1",
                           "--style=Fusion",
                           "-plugin",
                           "none",
                           "x"};
  EXPECT_EXIT(
      {
        std::vector<std::string> storage = {"app_tests"};
        storage.insert(storage.end(), given.begin(), given.end());
        std::vector<char*> argv;
        argv.reserve(storage.size() + 1);
        for (std::string& s : storage) argv.push_back(s.data());
        argv.push_back(nullptr);
        int argc = int(storage.size());
        QApplication app(argc, argv.data());
        Arguments left;
        for (int i = 1; i < argc; ++i) left.emplace_back(argv[size_t(i)]);
        std::exit(left == WithoutToolkitOptions(given) ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST(CommandLine, AnUnknownFirstArgumentEndsWithTheUsageLineAndStatus2) {
  const Arguments known[] = {{}, {"/a"}, {"/d", "ignored"}, {"/h"}};
  for (const Arguments& arguments : known) {
    std::ostringstream err;
    EXPECT_FALSE(RejectUnknownArgument(arguments, err).has_value());
    EXPECT_EQ(err.str(), "");
  }
  const Arguments unknown[] = {{"/A"}, {"-a"}, {""}, {"/x", "/a"}, {"--helps"}};
  for (const Arguments& arguments : unknown) {
    std::ostringstream err;
    EXPECT_EQ(RejectUnknownArgument(arguments, err), 2) << arguments.front();
    EXPECT_EQ(err.str().rfind("usage: vizmora-panel ", 0), 0u) << err.str();
  }
}

TEST(CommandLine, SettingsOptionNamesTheFileAndLeavesTheRest) {
  struct Case {
    Arguments given, kept;
    bool ok;
    const char* file;  // nullptr: none
  };
  const Case cases[] = {
      {{}, {}, true, nullptr},
      {{"--settings", "/games/viz/settings.ini"}, {}, true, "/games/viz/settings.ini"},
      {{"--settings=my settings.ini", "/a"}, {"/a"}, true, "my settings.ini"},
      {{"/d", "--settings", "x.ini"}, {"/d"}, true, "x.ini"},
      {{"--settings"}, {}, false, nullptr},
      {{"--settings="}, {}, false, nullptr},
  };
  for (const Case& c : cases) {
    Arguments arguments = c.given;
    std::optional<std::string> file;
    EXPECT_EQ(vz::app::TakeSettingsOption(arguments, &file), c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(arguments, c.kept);
    EXPECT_EQ(file.has_value(), c.file != nullptr);
    if (c.file != nullptr && file) {
      EXPECT_EQ(*file, c.file);
    }
  }
}

}  // namespace
