// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "help/hover_texts.h"

#include "help/troubleshooting.h"

namespace vz::help {
namespace {

using T = TForm1;

// Each tab's help label.
QLabel* HelpLabelOf(const TForm1& form, const QWidget* control) {
  static const std::pair<QWidget * T::*, QLabel * T::*> kTabs[] = {{&T::TabSheet1, &T::LabelH},
                                                                   {&T::TabSheet2, &T::LabelHH},
                                                                   {&T::TabSheet3, &T::LabelHHH},
                                                                   {&T::TabSheet5, &T::LabelHHHH},
                                                                   {&T::TabSheet4, &T::LabelHHHHH}};
  if (control == nullptr) return nullptr;
  for (const auto& [tab, label] : kTabs) {
    // isAncestorOf looks through nested parents, so a control inside a group box still finds its
    // tab.
    if ((form.*tab)->isAncestorOf(control)) return form.*label;
  }
  return nullptr;
}

HoverText Text(const TForm1& form, std::string name, std::vector<QWidget*> controls,
               const char* text, settings::HoverRule rule) {
  // Only the first control picks the label, so the controls of one text should share a tab. The
  // list is read here because the next line moves it away.
  QLabel* help_label = HelpLabelOf(form, controls.empty() ? nullptr : controls.front());
  return {std::move(name), std::move(controls), help_label, text, rule};
}

}  // namespace

std::vector<HoverText> HoverTexts(const TForm1& form,
                                  const std::vector<settings::Option>& options) {
  std::vector<HoverText> texts;
  for (const settings::Option& option : options) {
    std::vector<QWidget*> controls;
    // These go in first, so where a row has them they, not its own control, decide the help label.
    if (option.hover_also != nullptr) controls = option.hover_also(form);
    const bool has_control = !std::holds_alternative<std::monostate>(option.control);
    // A null control stays in the list, so that Unshowable can report the row.
    QWidget* control = has_control ? settings::ControlOf(form, option.control) : nullptr;
    // A control with a text of its own gets a separate entry under the same key; the row's common
    // text then goes to the other controls alone.
    if (has_control && option.control_hover != nullptr) {
      texts.push_back(Text(form, option.key, {control}, option.control_hover, nullptr));
    } else if (has_control) {
      controls.push_back(control);
    }
    // Nothing is left to hover over, as when the row's only control took its own text above.
    if (controls.empty()) continue;
    texts.push_back(Text(form, option.key, std::move(controls), option.hover, option.hover_rule));
  }
  texts.push_back(Text(form, "Label16", {form.Label16}, kNoteHover, nullptr));
  return texts;
}

std::vector<std::string> Unshowable(const std::vector<HoverText>& texts) {
  std::vector<std::string> names;
  for (const HoverText& text : texts) {
    bool showable = (text.text != nullptr || text.rule != nullptr) && text.help_label != nullptr;
    // One missing control is enough to report the text, even if the others could show it.
    for (const QWidget* control : text.controls) showable = showable && control != nullptr;
    if (!showable) names.push_back(text.name);
  }
  return names;
}

}  // namespace vz::help
