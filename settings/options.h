// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The options of the settings window as one table: the place to look when adding or
// changing an option. A row ties a key of settings.ini to its control; its kind is the rule
// in both directions, its default is what a missing key reads as and what the control shows
// at start, and its hover text is what the help shows on the control and its caption. Loading and
// saving walk the rows by their step numbers, which fix the order in which keys are read and in
// which they are written. Keys with a rule of their own (window mode, always on top, the launch
// file, the start preset, the adapter, the frame rate, the transitions) have a row that points at
// that code.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "settings/Unit1.h"
#include "settings/settings_file.h"

namespace vz::settings {

inline constexpr const char* kSettingsSection = "settings";

// The tabs, by their page index.
enum Tab { kCommonTab = 0, kGraphicsTab = 1, kPresetsTab = 2, kTransitionsTab = 3 };

enum class OptionKind {
  kFlag,            // 1 checked, 0 unchecked; checked when read as 1
  kFlagOrRemove,    // 1 checked, removed unchecked; checked when read as 1
  kFlagUnlessZero,  // 1 checked, 0 unchecked; unchecked only when read as 0
  kInvertedFlag,    // removed checked, `off_value` unchecked; unchecked only when read as it
  kRadio,           // selected when read as 1 (written by the launch-file rule)
  kText,            // a field's text, shown as stored
  kNumber,          // a field or list shown as stored, written back as an integer
  kDigitsNumber,    // as kNumber, once the text holds only digits (else rejected)
  kDecimal,         // a time: written as typed once it holds only digits and points
  kListPosition,    // a choose-only list: stored 1, 2, 3... select its items in turn
  kCustom,          // code of its own: `load` and `save`
};

// A check that stopped the save: the message to show, the field to mark red (or none) and
// the tab to open once the changes before the stop are written.
struct Rejection {
  std::string message;
  QWidget* field;
  int page;
};
using SaveResult = std::optional<Rejection>;

using Control = std::variant<std::monostate, QCheckBox * TForm1::*, QLineEdit * TForm1::*,
                             QComboBox * TForm1::*, QRadioButton * TForm1::*>;

struct Option;
using LoadRule = void (*)(TForm1&, const SettingsFile&, const Option&);
using SaveRule = SaveResult (*)(TForm1&, SettingsFile&, const Option&);
// Widgets of the window; a row names the ones that show its hover text besides its control.
using WidgetList = std::vector<QWidget*> (*)(const TForm1&);
// A hover text made from what the window shows at the moment it is shown.
using HoverRule = std::string (*)(const TForm1&);

// The fields `Members` of the window, for `Option::hover_also`: Controls<&TForm1::Label1>.
template <auto... Members>
std::vector<QWidget*> Controls(const TForm1& form) {
  return {form.*Members...};
}

// A row of the table. Rows name their values (designated initializers); what a row leaves
// out takes the default below.
struct Option {
  const char* key;
  OptionKind kind;
  Control control = std::monostate();
  const char* default_value = nullptr;
  int load_step = 0;  // the read's place in the load; 0: never read
  int save_step = 0;  // the write's place in the save; 0: written by the rule of another row
  // kCustom rules that cover more keys than their own: the others, in the order written.
  std::vector<const char*> companions = {};
  int off_value = 0;           // kInvertedFlag
  const char* what = nullptr;  // kDigitsNumber, kDecimal: the field in the rejection
  int tab = kCommonTab;        // kDigitsNumber, kDecimal: the tab opened by a rejection
  LoadRule load = nullptr;     // kCustom
  SaveRule save = nullptr;     // kCustom, and LaunchFilePath
  // Hover help: `hover` shows in the help label of the control's tab while the pointer or
  // the keyboard focus rests on the control or on one of `hover_also` (its caption, a
  // "Select" button). Texts keep their "\n\r" line breaks; the label turns them into one.
  // The help tells at start of a row that shows on a control without a text.
  WidgetList hover_also = nullptr;
  const char* hover = nullptr;
  const char* control_hover = nullptr;  // the control's own text, where it is not its caption's
  HoverRule hover_rule = nullptr;       // a text made at each showing, instead of `hover`
};

// The rows of the section "settings", with the transitions as one row.
const std::vector<Option>& Options();

// Sets the controls from `file` in the load's order. With SettingsFile::Empty() every key
// reads as its default, which gives every control its designed state.
void LoadOptions(TForm1& form, const SettingsFile& file);

// Sets the controls of one row from `file`.
void LoadOption(TForm1& form, const Option& option, const SettingsFile& file);

// Writes the controls of one row into `file`, with the row's checks.
SaveResult SaveOption(TForm1& form, const Option& option, SettingsFile& file);

// Writes the controls into `file` in the save's order; stops at the first rejection. A row
// whose keys `file` keeps as they are is passed over, its checks included. `saved` hears
// of each row once the save is past it.
SaveResult SaveOptions(TForm1& form, SettingsFile& file,
                       const std::function<void(const Option&)>& saved = {});

// The keys of the section "settings" that a row's save writes or removes: its own and, for
// a rule that covers several keys, the others. The transitions row writes the keys of its
// own section (kTransitions) instead.
std::vector<std::string> KeysWritten(const Option& option);

// The widget of a row's control; nullptr for a row without one.
QWidget* ControlOf(const TForm1& form, const Control& control);

// The rows whose rule is code of its own (special_options.cpp).
void LoadWindowMode(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveWindowMode(TForm1& form, SettingsFile& file, const Option& option);
void LoadAlwaysOnTop(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveAlwaysOnTop(TForm1& form, SettingsFile& file, const Option& option);
SaveResult SaveLaunchFile(TForm1& form, SettingsFile& file, const Option& option);
void LoadStartPreset(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveStartPreset(TForm1& form, SettingsFile& file, const Option& option);
SaveResult SaveConfigured(TForm1& form, SettingsFile& file, const Option& option);
void LoadAdapter(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveAdapter(TForm1& form, SettingsFile& file, const Option& option);
void LoadTransitions(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveTransitions(TForm1& form, SettingsFile& file, const Option& option);
void LoadFrameRate(TForm1& form, const SettingsFile& file, const Option& option);
SaveResult SaveFrameRate(TForm1& form, SettingsFile& file, const Option& option);

// "<what> contains invalid characters", the message of a rejected number or time.
std::string InvalidCharacters(const char* what);

}  // namespace vz::settings
