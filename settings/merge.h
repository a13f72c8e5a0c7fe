// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Saving into a settings.ini that others write too. The visualizer, or the user in an
// editor, may change the file while the window is open. A save then writes what the user
// changed in the window and keeps what the others changed in the file; where both changed
// the same option, the user chooses. When the file did not change, the save writes what it
// always did.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "settings/options.h"

namespace vz::settings {

// One option as the user sees it: the controls that show it and the keys it is saved to.
// The transitions count one by one.
struct MergeOption {
  const Option* row;
  int transition;  // -1, or the transition's place in kTransitions
  std::vector<Control> controls;
  std::vector<std::pair<const char*, std::string>> keys;  // section, key
};
const std::vector<MergeOption>& MergeOptions();

// Records what the controls show and what `file` holds as the state both agree on.
void TakeBaseline(TForm1& form, const SettingsFile& file);

// The controls of every option, in the table's order.
std::vector<QWidget*> OptionControls(const TForm1& form);

// Whether any option shows something other than at the load or the last save.
bool HasUnsavedChanges(const TForm1& form);

// The answers to the question asked when the window and the file changed the same option.
enum MergeAnswer { kKeepMine = 0, kTakeTheFiles = 1, kCancelSave = 2 };

// One save's view of settings.ini.
class MergingSave {
 public:
  explicit MergingSave(TForm1& form) : form_(form) {}

  // Reads settings.ini and decides for each option whose value the save writes: the
  // window's where only the user changed it (or nobody did), the file's where only the file
  // changed. Where both did, asks the user. False when the user cancelled the save.
  bool Open();
  SettingsFile& File() { return *file_; }

  // The save is past `row`.
  void Saved(const Option& row);
  // Once the changes are on disk: the options taken from the file show its values, and
  // what was saved becomes the state both sides agree on.
  void Finish();

 private:
  std::vector<std::optional<std::string>> StoredNow(size_t option) const;

  TForm1& form_;
  std::optional<SettingsFile> file_;
  std::vector<bool> take_file_;                                  // per option
  std::vector<bool> saved_;                                      // per option
  std::vector<std::vector<std::optional<std::string>>> opened_;  // per option, at Open
};

}  // namespace vz::settings
