// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The screens the panel opens instead of the settings window, one row each: the
// dispatch, the settings window's FormShow, the usage line and --help all read this
// table, so a new screen is one row here.
#pragma once

#include <string>

namespace vz::platform {
class Form;
}

// The About, Donate and tutorials windows (the settings window, Form1, is in Unit1.h).
extern vz::platform::Form* Form2;
extern vz::platform::Form* Form3;
extern vz::platform::Form* Form4;

namespace vz::settings {

struct ScreenArgument {
  const char* argument;               // the first argument that asks for the screen
  vz::platform::Form* const* window;  // the global the window is created into
  const char* help;                   // its line in --help
};

inline constexpr ScreenArgument kScreenArguments[] = {
    {.argument = "/a", .window = &Form2, .help = "show the About screen"},
    {.argument = "/d", .window = &Form3, .help = "show the Donate screen"},
    {.argument = "/h", .window = &Form4, .help = "show the video tutorials"},
};

// The row of an argument, or nullptr when it names no screen.
inline const ScreenArgument* FindScreenArgument(const std::string& argument) {
  for (const ScreenArgument& row : kScreenArguments)
    if (argument == row.argument) return &row;
  return nullptr;
}

// Printed on standard error for an argument the program does not know:
// "usage: vizmora-panel [--settings FILE] [/a | /d | /h | --help | --version]".
inline std::string UsageLine() {
  std::string line = "usage: vizmora-panel [--settings FILE] [";
  for (const ScreenArgument& row : kScreenArguments) line += std::string(row.argument) + " | ";
  return line + "--help | --version]";
}

}  // namespace vz::settings
