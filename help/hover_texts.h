// The hover help of the settings window as data: for each tab, its help label and the
// enter handlers with the controls they serve and their texts. Controls are the window's
// own fields, so a misspelt one does not compile. Texts keep their "\n\r" line breaks; the
// label converts them when showing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "settings/Unit1.h"

namespace vz::help {

struct HoverRow {
  const char* enter_handler;
  // The controls that show the text: the option's caption and its inputs.
  std::vector<QWidget*> (*controls)(const TForm1& form);
  // nullptr for Label10MouseEnter, whose text is composed at each entry (Label10Text).
  const char* text;
};

struct HoverTab {
  QLabel* TForm1::*help_label;
  std::vector<HoverRow> rows;
};

// The four option tabs in page order, then the "Help" tab's red note.
const std::vector<HoverTab>& HoverTabs();

// The text of Label10MouseEnter, built from the two time edits exactly as typed.
std::string Label10Text(std::string_view random_time, std::string_view time_between);

}  // namespace vz::help
