// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/shell_open.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace vz::platform {
namespace {

// Checks which command line ShellOpenCommand picks for a target, given the programs installed and
// the desktop's name. Nothing is launched: each row supplies a set of program names, a lambda
// answers lookups from it, and the returned argument list is compared whole. An empty list means
// that nothing can open the target. The first test varies the desktop for one settings target, the
// second varies the target and names no desktop.
TEST(ShellOpenCommandTest, SoundSettingsAreTheCurrentDesktopsOwnFirstThenAnyInstalled) {
  using Programs = std::set<std::string>;
  using Command = std::vector<std::string>;
  // With all six installed, the desktop name alone decides the result, so a wrong preference
  // cannot hide behind a missing program.
  const Programs everything = {"pavucontrol",         "gnome-control-center", "systemsettings",
                               "mate-volume-control", "cinnamon-settings",    "xfce4-mixer"};
  const struct {
    const char* desktops;
    Programs installed;
    Command expected;
  } cases[] = {
      {"GNOME", everything, {"gnome-control-center", "sound"}},
      {"ubuntu:GNOME", everything, {"gnome-control-center", "sound"}},
      {"KDE", everything, {"systemsettings", "kcm_pulseaudio"}},
      {"MATE", everything, {"mate-volume-control"}},
      {"X-Cinnamon", everything, {"cinnamon-settings", "sound"}},
      {"XFCE", everything, {"xfce4-mixer"}},
      {"xfce", everything, {"xfce4-mixer"}},
      // The desktop's own is missing, or the desktop is unknown: the mixers first.
      {"GNOME", {"pavucontrol", "systemsettings"}, {"pavucontrol"}},
      {"sway", {"systemsettings", "pavucontrol"}, {"pavucontrol"}},
      // Another desktop's tool alone is still better than nothing.
      {"GNOME", {"mate-volume-control"}, {"mate-volume-control"}},
      {"", {"cinnamon-settings"}, {"cinnamon-settings", "sound"}},
      {"XFCE", {"xdg-open"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.desktops);
    // The lambda holds the row by reference, so it must not outlive this pass of the loop.
    const auto installed = [&](const std::string& program) {
      return c.installed.count(program) > 0;
    };
    EXPECT_EQ(ShellOpenCommand("ms-settings:sound", installed, c.desktops), c.expected);
  }
}

// The web address with a space, quotes and a semicolon must come back as one argument, unsplit and
// unescaped. "--help" and the empty target give no command even though xdg-open is there, so
// neither reaches it as an option or a blank argument.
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
    // Without a desktop argument pavucontrol wins over gnome-control-center when both are
    // installed.
    EXPECT_EQ(ShellOpenCommand(c.target, installed), c.expected);
  }
}

}  // namespace
}  // namespace vz::platform
