// The hover help of the settings window as data: for each tab, its help label, the leave
// handler that empties it, and the enter handlers with the controls they serve and their
// texts. Texts keep their "\n\r" line breaks; the label converts them when showing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vz::help {

struct HoverRow {
  const char* enter_handler;
  std::vector<const char*> controls;
  // nullptr for Label10MouseEnter, whose text is composed at each entry (Label10Text).
  const char* text;
};

struct HoverTab {
  const char* help_label;
  const char* leave_handler;
  std::vector<HoverRow> rows;
};

// The four option tabs in page order, then the "Help" tab's red note.
const std::vector<HoverTab>& HoverTabs();

// The text of Label10MouseEnter, built from the two time edits exactly as typed.
std::string Label10Text(std::string_view random_time, std::string_view time_between);

inline constexpr const char* kLabel10Handler = "Label10MouseEnter";
inline constexpr const char* kRandomTimeEdit = "EditTimeBetweenPresetsRand";
inline constexpr const char* kTimeBetweenEdit = "EditTimeBetweenPresets";

}  // namespace vz::help
