// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The arguments that only ask about the program: they are answered before any window
// exists, so they work without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vz::app {

// The arguments without the toolkit's standard options (-style, -platform, -display, ...,
// each with its value), which the panel accepts as any Qt program does; what is left is
// the panel's own command line.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments);

// Takes "--settings FILE" (or "--settings=FILE") out of the arguments and stores FILE in
// `file`. False when the option has no file; the program then ends with the usage line.
bool TakeSettingsOption(std::vector<std::string>& arguments, std::optional<std::string>* file);

// When the first argument is "--help" or "--version", writes the answer to `out` and
// returns the exit status; otherwise returns nothing and writes nothing.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments,
                                            std::ostream& out);

// When the first argument is none the panel knows, writes the usage line to `err` and
// returns the exit status 2; otherwise returns nothing. Decided before the display is
// opened, so the answer is the same with or without one.
std::optional<int> RejectUnknownArgument(const std::vector<std::string>& arguments,
                                         std::ostream& err);

}  // namespace vz::app
