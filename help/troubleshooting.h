// The "Help" tab: a troubleshooting list of ten links, a heading and a red note.
#pragma once

#include <vector>

namespace vz::help {

struct TroubleshootingLink {
  const char* label;  // LabelH0, LabelH2 ... LabelH10
  const char* caption;
  const char* hover_text;
  // What a click opens through the shell; nullptr for item 1, which resets the settings.
  const char* target;
};

// Items 1 to 10, top to bottom.
const std::vector<TroubleshootingLink>& TroubleshootingLinks();

inline constexpr const char* kHeadingName = "LabelH1";
inline constexpr const char* kHeading =
    "If Vizmora3 does not work on your system, try this: (links are clickable)";
inline constexpr const char* kNoteName = "Label16";
inline constexpr const char* kNote =
    "Restart Vizmora3 every time you change a setting to see if it worked!";
inline constexpr const char* kResetMessage =
    "Settings were reset to default.\n\rPlease restart the VizmoraPanel.";

}  // namespace vz::help
