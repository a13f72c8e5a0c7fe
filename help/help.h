// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The in-panel help of the settings window: the hover texts of every option and the
// "Help" tab with its troubleshooting links and the settings reset.
#pragma once

#include <string>
#include <vector>

class TForm1;

namespace vz::help {

// Attaches the hover and click handling to the window's controls, reached through member
// pointers (a misspelt control does not compile): the options' controls, named by their rows
// in settings/options.cpp, and the "Help" tab's links and note. Call once, after the window
// has made its controls. Returns the keys of the rows whose text cannot show: no text, or a
// control the window has not made (empty when every option explains itself).
std::vector<std::string> AttachHelp(TForm1& form);

}  // namespace vz::help
