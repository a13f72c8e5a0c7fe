// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vz::platform {
namespace {

TEST(ShellOpenCommandTest, ChoosesTheHandlerInstalledOnThisDesktop) {
  using Programs = std::set<std::string>;
  using Command = std::vector<std::string>;
  const struct {
    const char* target;
    Programs installed;
    Command expected;
  } cases[] = {
      {"https://example.org/a b?c=\"d\";e",
       {"xdg-open"},
       {"xdg-open", "https://example.org/a b?c=\"d\";e"}},
      {"https://example.org/", {}, {}},
      {"ms-settings:sound",
       {"xdg-open", "gnome-control-center"},
       {"gnome-control-center", "sound"}},
      {"ms-settings:sound", {"gnome-control-center", "pavucontrol"}, {"pavucontrol"}},
      {"ms-settings:sound", {"kcmshell5"}, {"kcmshell5", "kcm_pulseaudio"}},
      // No sound settings program: nothing opens, not even a browser on a strange address.
      {"ms-settings:sound", {"xdg-open"}, {}},
      {"--help", {"xdg-open"}, {}},
      {"", {"xdg-open"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    const auto installed = [&](const std::string& program) {
      return c.installed.count(program) > 0;
    };
    EXPECT_EQ(ShellOpenCommand(c.target, installed), c.expected);
  }
}

}  // namespace
}  // namespace vz::platform
