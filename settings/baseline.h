// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What the window and settings.ini held, option by option, when they last agreed: at the
// load, then after each save. A save compares both sides with it to tell the user's changes
// from those that others (the visualizer, an editor) made to the file meanwhile.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace vz::settings {

struct Baseline {
  bool taken = false;
  // Per option of MergeOptions(): what its controls showed, and its keys' stored values
  // (nothing for a missing key).
  std::vector<std::string> shown;
  std::vector<std::vector<std::optional<std::string>>> stored;
};

}  // namespace vz::settings
