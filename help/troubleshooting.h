// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// What the "Help" tab's troubleshooting links do: the text each shows while the pointer or
// the keyboard focus is on it, and what a click opens; and the text of the tab's note. These
// are the hover texts of no option. The window makes the links and the note
// (settings/settings_window.cpp).
#pragma once

#include <vector>

#include "settings/Unit1.h"

namespace vz::help {

struct TroubleshootingLink {
  platform::ClickLabel* TForm1::*link;
  const char* hover_text;
  // What a click opens through the shell; nullptr for item 1, which resets the settings.
  const char* target;
};

// Items 1 to 10, top to bottom.
const std::vector<TroubleshootingLink>& TroubleshootingLinks();

inline constexpr const char* kNoteHover = "Also, click on File > New to see the full waveform.";
inline constexpr const char* kResetMessage =
    "Settings were reset to default.\n\rPlease restart the VizmoraPanel.";
// Where a link finds nothing on this desktop to open it: said rather than nothing happening.
inline constexpr const char* kNoSoundSettingsMessage =
    "No sound settings program was found on this desktop.\n\rOpen the sound settings from "
    "the desktop's menu, or install one such as pavucontrol.";
inline constexpr const char* kNothingOpensMessage =
    "No program on this desktop opens web pages (xdg-open).\n\rThe page is: ";

}  // namespace vz::help
