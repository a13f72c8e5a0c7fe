// The in-panel help of the settings window: the hover texts of every option and the
// "Help" tab with its troubleshooting links and the settings reset.
#pragma once

#include <string>
#include <vector>

class TForm1;

namespace vz::help {

// Fills the "Help" tab and attaches the hover and click handling to the window's controls,
// found by their object names. Call once, after the window has made its controls. Returns
// the names of listed controls the window does not have (empty when all were found).
std::vector<std::string> AttachHelp(TForm1& form);

}  // namespace vz::help
