// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The options whose rule is more than one key to one control: the code beside the table
// of options.cpp, in the order of that table.
#include "platform/file_system.h"
#include "platform/raw_text.h"
#include "settings/list_text.h"
#include "settings/options.h"
#include "settings/save_checks.h"

namespace vz::settings {
namespace {

// Moves the options with special rules between the form's controls and the settings file. A Load
// function turns stored keys into control states, using a default where a key is missing; a Save
// function does the reverse and returns nothing on success, or a Rejection with the message, the
// control concerned, if there is one, and its tab. The option row supplies the main key and its
// companions, which are picked by position, so their order in the table must match the indexes
// used here. Several states are stored by removing keys, which leaves the next load to the
// default.
std::string Text(const QLineEdit* field) {
  return platform::BytesFromText(field->text());
}

// Removes every key the row's rule covers.
void RemoveAll(SettingsFile& file, const Option& option) {
  for (const std::string& key : KeysWritten(option)) file.RemoveKey(kSettingsSection, key);
}

// The table holds its defaults as text, so numeric ones are converted here.
int DefaultInt(const Option& option) {
  return StrToInt(option.default_value);
}

}  // namespace

void LoadWindowMode(TForm1& form, const SettingsFile& file, const Option& option) {
  // Only a stored 1 selects fullscreen; any other number shows as window mode.
  SetListText(form.ComboBoxWindowMode,
              file.ReadInt(kSettingsSection, option.key, DefaultInt(option)) == 1
                  ? "Fullscreen Mode"
                  : "Window Mode");
}

SaveResult SaveWindowMode(TForm1& form, SettingsFile& file, const Option& option) {
  if (ListText(form.ComboBoxWindowMode) == "Fullscreen Mode") {
    const char* show_menu = option.companions[0];
    file.WriteInt(kSettingsSection, option.key, 1);
    // The companion key is written along with the mode but not read by LoadWindowMode, so the list
    // reflects the main key alone.
    file.WriteInt(kSettingsSection, show_menu, 0);
  } else {
    // Window mode is stored by the absence of the keys, so the next load shows what the option's
    // default says.
    RemoveAll(file, option);
  }
  return std::nullopt;
}

// Three states in two keys; DisableAlwaysOnTop wins when both are 1.
void LoadAlwaysOnTop(TForm1& form, const SettingsFile& file, const Option& option) {
  const char* disable = option.companions[0];
  const bool on = file.ReadInt(kSettingsSection, option.key, DefaultInt(option)) == 1;
  const bool off = file.ReadInt(kSettingsSection, disable, 0) == 1;
  // Testing "off" first gives it precedence: with both keys at 1 the list shows "Always OFF", with
  // neither at 1 it shows "Auto".
  SetListText(form.ComboBoxAlwaysOnTop, off ? "Always OFF" : on ? "Always ON" : "Auto");
}

SaveResult SaveAlwaysOnTop(TForm1& form, SettingsFile& file, const Option& option) {
  const char* disable = option.companions[0];
  const std::string choice = ListText(form.ComboBoxAlwaysOnTop);
  if (choice == "Always ON") {
    file.WriteInt(kSettingsSection, option.key, 1);
    // The opposite key must be removed, not just left alone: a remaining 1 there would win at the
    // next load and turn "Always ON" into "Always OFF".
    file.RemoveKey(kSettingsSection, disable);
  } else if (choice == "Always OFF") {
    file.WriteInt(kSettingsSection, disable, 1);
    file.RemoveKey(kSettingsSection, option.key);
  } else {
    RemoveAll(file, option);
  }
  return std::nullopt;
}

// The path, its parameters and the two launch modes are written together, or all removed.
SaveResult SaveLaunchFile(TForm1& form, SettingsFile& file, const Option& option) {
  // An empty path clears the whole group, so parameters or a launch mode still set on the form are
  // not stored without a file to launch.
  if (form.EditFile1->text().isEmpty()) {
    RemoveAll(file, option);
    return std::nullopt;
  }
  // Both checks come before the first write, so a rejected launch file leaves the stored keys of
  // this option as they were.
  const std::string path = TrimControl(Text(form.EditFile1));
  if (!platform::FileExists(path))
    return Rejection{"File not exists: " + path, form.EditFile1, kCommonTab};
  if (!form.RadioLaunch1->isChecked() && !form.RadioLaunch2->isChecked()) {
    // The choice sits on the first tab; show it, though no field is wrong.
    return Rejection{
        "Please select if you want the file to be launched at startup or by pressing T", nullptr,
        kCommonTab};
  }
  const char* parameters = option.companions[0];
  file.WriteText(kSettingsSection, option.key, path);
  if (!form.EditFile2->text().isEmpty()) {
    file.WriteText(kSettingsSection, parameters, TrimControl(Text(form.EditFile2)));
  } else {
    // Clearing the field must also clear the stored parameters, or the old ones would be passed to
    // the newly chosen file.
    file.RemoveKey(kSettingsSection, parameters);
  }
  // Companion 1 belongs to the startup launch and companion 2 to the "T" key. The check above
  // ensures that at least one button is on; removing the key of an unchecked one erases an earlier
  // choice. With only "T" selected, companion 2 becomes 1 and companion 1 disappears.
  for (const auto& [key, radio] : {std::pair{option.companions[1], form.RadioLaunch1},
                                   std::pair{option.companions[2], form.RadioLaunch2}}) {
    if (radio->isChecked()) {
      file.WriteInt(kSettingsSection, key, 1);
    } else {
      file.RemoveKey(kSettingsSection, key);
    }
  }
  return std::nullopt;
}

// "0" stands for no start preset.
void LoadStartPreset(TForm1& form, const SettingsFile& file, const Option& option) {
  SetFieldText(form.EditFile3, platform::TextFromBytes(file.ReadText(kSettingsSection, option.key,
                                                                     option.default_value)));
  // The comparison is made on the loaded field, so a default of "0" is blanked just like a stored
  // one.
  if (form.EditFile3->text() == "0") form.EditFile3->setText("");
}

SaveResult SaveStartPreset(TForm1& form, SettingsFile& file, const Option& option) {
  if (form.EditFile3->text().isEmpty()) {
    // "No preset" is written as an explicit "0" rather than by removing the key, matching what
    // LoadStartPreset turns back into an empty field.
    file.WriteText(kSettingsSection, option.key, "0");
    return std::nullopt;
  }
  const std::string preset = TrimControl(Text(form.EditFile3));
  if (!platform::FileExists(preset)) {
    // Unlike SaveLaunchFile, this writes before it rejects: the key is reset to "0", so it no
    // longer names the old preset, while the field keeps the typed path for correction.
    file.WriteText(kSettingsSection, option.key, "0");
    return Rejection{"Startup preset does not exists: " + preset, form.EditFile3, kPresetsTab};
  }
  file.WriteText(kSettingsSection, option.key, preset);
  return std::nullopt;
}

// Takes nothing from the form: the same value is written whatever the controls show.
SaveResult SaveConfigured(TForm1&, SettingsFile& file, const Option& option) {
  file.WriteInt(kSettingsSection, option.key, 2);
  return std::nullopt;
}

// A missing name means the primary adapter.
void LoadAdapter(TForm1& form, const SettingsFile& file, const Option& option) {
  SetListText(form.ComboBoxGraphics,
              file.ReadText(kSettingsSection, option.key, PrimaryAdapterName));
}

// The primary adapter is never written; another one moves both keys to the section's end.
SaveResult SaveAdapter(TForm1& form, SettingsFile& file, const Option& option) {
  QComboBox* list = form.ComboBoxGraphics;
  const std::string adapter = ListText(list);
  // Removal comes first in both cases: for the primary adapter it is the whole save, and for
  // another one it makes the writes below add the keys anew.
  RemoveAll(file, option);
  // Item 0 is taken as the primary adapter, and a list of one entry or none offers no other
  // choice.
  if (list->count() > 1 && adapter != list->itemText(0).toStdString()) {
    const char* index = option.companions[0];
    file.WriteText(kSettingsSection, option.key, adapter);
    // The stored index is the position in the list, counted from 0, so the second entry gives 1.
    // It goes with the name written above.
    file.WriteInt(kSettingsSection, index, list->currentIndex());
  }
  return std::nullopt;
}

void LoadTransitions(TForm1& form, const SettingsFile& file, const Option&) {
  for (size_t i = 0; i < kTransitionCount; ++i) {
    const Transition& transition = kTransitions[i];
    // Without a stored key, "zoom" comes up checked and "square" unchecked, as their table entries
    // say. A stored number other than 1 unchecks the box.
    const int stored =
        file.ReadInt(kTransitionsSection, transition.key, transition.enabled_by_default ? 1 : 0);
    form.TransitionBoxes[i]->setChecked(stored == 1);
  }
}

SaveResult SaveTransitions(TForm1& form, SettingsFile& file, const Option&) {
  // Off is written as 0 and not left out, because a missing key would bring back the default:
  // "zoom" switched off would be on again at the next load.
  for (size_t i = 0; i < kTransitionCount; ++i)
    file.WriteInt(kTransitionsSection, kTransitions[i].key,
                  form.TransitionBoxes[i]->isChecked() ? 1 : 0);
  return std::nullopt;
}

// 0 is stored for "unlimited".
void LoadFrameRate(TForm1& form, const SettingsFile& file, const Option& option) {
  SetListText(form.ComboBoxFPS, file.ReadText(kSettingsSection, option.key, option.default_value));
  // The list is set twice: first to the stored text, then, if that is exactly "0", to the word the
  // user sees.
  if (form.ComboBoxFPS->currentText() == "0") SetListText(form.ComboBoxFPS, "unlimited");
}

SaveResult SaveFrameRate(TForm1& form, SettingsFile& file, const Option& option) {
  const std::string fps = ListText(form.ComboBoxFPS);
  // This word is tested before the digit check, which is meant for numbers. The list is editable,
  // so other text can arrive here: "75" is stored as 75, while "fast" is rejected with nothing
  // written.
  if (fps == "unlimited") {
    file.WriteInt(kSettingsSection, option.key, 0);
  } else if (IsDigitText(fps)) {
    file.WriteInt(kSettingsSection, option.key, StrToInt(fps));
  } else {
    return Rejection{InvalidCharacters("FPS"), form.ComboBoxFPS, kGraphicsTab};
  }
  return std::nullopt;
}

}  // namespace vz::settings
