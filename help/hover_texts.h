// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Where each hover text of the settings window shows. The options' texts are columns of
// their rows (settings/options.cpp); the texts of no option are the "Help" tab's
// (troubleshooting.h). Texts keep their "\n\r" line breaks; the label converts them when
// showing.
#pragma once

#include <string>
#include <vector>

#include "settings/Unit1.h"
#include "settings/options.h"

namespace vz::help {

// One text and the controls that show it, in the help label of their tab.
struct HoverText {
  std::string name;                // the option's key, or the control's name
  std::vector<QWidget*> controls;  // nullptr where the window has not made the control
  QLabel* help_label;              // nullptr when the first control lies on no tab
  const char* text;                // nullptr: made by `rule` at each showing
  settings::HoverRule rule;
};

// The texts of `options` in table order, then the "Help" tab's note. A row that shows on
// a control but has neither text nor rule gives a HoverText without either.
std::vector<HoverText> HoverTexts(const TForm1& form, const std::vector<settings::Option>& options);

// The names of the texts the help cannot show: without text, or with a control the window
// has not made or that lies on no tab. What the start-up check reports.
std::vector<std::string> Unshowable(const std::vector<HoverText>& texts);

}  // namespace vz::help
