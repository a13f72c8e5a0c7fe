// The arguments that only ask about the program: they are answered before any window
// exists, so they work without a display.
#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace vz::app {

// When the first argument is "--help" or "--version", writes the answer to `out` and
// returns the exit status; otherwise returns nothing and writes nothing.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments,
                                            std::ostream& out);

}  // namespace vz::app
