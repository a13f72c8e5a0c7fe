// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/merge.h"

#include <QAbstractButton>
#include <algorithm>
#include <map>

#include "platform/busy_cursor.h"
#include "platform/question_box.h"
#include "platform/raw_text.h"
#include "settings/list_text.h"

namespace vz::settings {
namespace {

std::vector<MergeOption> MakeMergeOptions() {
  std::vector<MergeOption> options;
  for (const Option& row : Options()) {
    if (row.save_step == 0) continue;  // saved by the rule of another row
    if (std::string(row.key) == kTransitionsSection) {
      for (size_t i = 0; i < kTransitionCount; ++i)
        options.push_back(
            {&row, static_cast<int>(i), {}, {{kTransitionsSection, kTransitions[i].key}}});
      continue;
    }
    const std::vector<std::string> keys = KeysWritten(row);
    MergeOption option{&row, -1, {}, {}};
    for (const std::string& key : keys) {
      option.keys.emplace_back(kSettingsSection, key);
      for (const Option& other : Options()) {
        if (other.key == key && !std::holds_alternative<std::monostate>(other.control))
          option.controls.push_back(other.control);
      }
    }
    // An option without a control (Configured) is written by every save.
    if (!option.controls.empty()) options.push_back(std::move(option));
  }
  return options;
}

std::vector<QWidget*> Widgets(const TForm1& form, const MergeOption& option) {
  if (option.transition >= 0) return {form.TransitionBoxes[static_cast<size_t>(option.transition)]};
  std::vector<QWidget*> widgets;
  for (const Control& control : option.controls) widgets.push_back(ControlOf(form, control));
  return widgets;
}

// What an option's controls show, as one comparable text.
std::string Shown(const TForm1& form, const MergeOption& option) {
  std::string shown;
  for (const QWidget* widget : Widgets(form, option)) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
      shown += button->isChecked() ? '1' : '0';
    } else if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
      shown += platform::BytesFromText(field->text());
    } else if (const auto* list = qobject_cast<const QComboBox*>(widget)) {
      shown += std::to_string(list->currentIndex()) + '\x1f' + ListText(list);
    }
    shown += '\x1e';
  }
  return shown;
}

std::vector<std::optional<std::string>> Stored(const SettingsFile& file,
                                               const MergeOption& option) {
  std::vector<std::optional<std::string>> stored;
  for (const auto& [section, key] : option.keys) stored.push_back(file.Stored(section, key));
  return stored;
}

// The option's name as the window shows it, for the question.
std::string NameOf(const TForm1& form, const MergeOption& option) {
  const QWidget* widget = Widgets(form, option).front();
  QString name;
  if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
    name = button->text();
  } else {
    name = widget->accessibleName();
  }
  name = name.trimmed();
  if (name.endsWith(':')) name.chop(1);
  if (name.isEmpty()) return option.keys.front().second;
  if (option.transition >= 0) return "Transition: " + name.toStdString();
  return name.toStdString();
}

// Unchecks both launch modes; they form one group, in which a click can only move the
// choice, so the group lets go of them for a moment.
void ClearLaunchModes(TForm1& form) {
  for (QRadioButton* radio : {form.RadioLaunch1, form.RadioLaunch2}) {
    radio->setAutoExclusive(false);
    radio->setChecked(false);
    radio->setAutoExclusive(true);
  }
}

void Reload(TForm1& form, const MergeOption& option, const SettingsFile& file) {
  if (option.transition >= 0) {
    const Transition& transition = kTransitions[static_cast<size_t>(option.transition)];
    form.TransitionBoxes[static_cast<size_t>(option.transition)]->setChecked(
        file.ReadInt(kTransitionsSection, transition.key, transition.enabled_by_default ? 1 : 0) ==
        1);
    return;
  }
  std::vector<const Option*> rows;
  for (const Option& row : Options()) {
    const bool in_option = std::any_of(option.keys.begin(), option.keys.end(),
                                       [&](const auto& key) { return key.second == row.key; });
    if (in_option && row.load_step != 0) rows.push_back(&row);
  }
  // A load only ever selects a launch mode; the file's may be neither.
  if (std::any_of(rows.begin(), rows.end(),
                  [](const Option* row) { return row->kind == OptionKind::kRadio; }))
    ClearLaunchModes(form);
  for (const Option* row : rows) LoadOption(form, *row, file);
}

// Whether the window's value of an option, written, is what the file holds now: then the
// user and the other program made the same change, and there is nothing to ask.
bool WindowWritesWhatFileHolds(TForm1& form, const MergeOption& option, const SettingsFile& file) {
  SettingsFile written = file;
  if (SaveOption(form, *option.row, written)) return false;  // a check stops it: ask
  return Stored(written, option) == Stored(file, option);
}

}  // namespace

const std::vector<MergeOption>& MergeOptions() {
  static const std::vector<MergeOption> options = MakeMergeOptions();
  return options;
}

void TakeBaseline(TForm1& form, const SettingsFile& file) {
  Baseline& baseline = form.SettingsBaseline;
  baseline.taken = true;
  baseline.shown.clear();
  baseline.stored.clear();
  for (const MergeOption& option : MergeOptions()) {
    baseline.shown.push_back(Shown(form, option));
    baseline.stored.push_back(Stored(file, option));
  }
}

std::vector<QWidget*> OptionControls(const TForm1& form) {
  std::vector<QWidget*> controls;
  for (const MergeOption& option : MergeOptions()) {
    for (QWidget* widget : Widgets(form, option)) controls.push_back(widget);
  }
  return controls;
}

bool HasUnsavedChanges(const TForm1& form) {
  const Baseline& baseline = form.SettingsBaseline;
  if (!baseline.taken) return false;
  const std::vector<MergeOption>& options = MergeOptions();
  for (size_t i = 0; i < options.size(); ++i) {
    if (Shown(form, options[i]) != baseline.shown[i]) return true;
  }
  return false;
}

bool MergingSave::Open() {
  const std::vector<MergeOption>& options = MergeOptions();
  const Baseline& baseline = form_.SettingsBaseline;
  std::map<size_t, bool> answered;  // option -> take the file's
  for (;;) {
    {
      platform::BusyCursor busy;  // not over the question below
      file_.emplace(form_.SettingsPath);
    }
    take_file_.assign(options.size(), false);
    saved_.assign(options.size(), false);
    opened_.clear();
    for (const MergeOption& option : options) opened_.push_back(Stored(*file_, option));
    // Without a load to compare with, or with the file gone, there is nothing to keep.
    if (!baseline.taken || !file_->Exists()) return true;

    std::vector<size_t> conflicts;
    for (size_t i = 0; i < options.size(); ++i) {
      if (opened_[i] == baseline.stored[i]) continue;
      if (Shown(form_, options[i]) == baseline.shown[i] ||
          WindowWritesWhatFileHolds(form_, options[i], *file_)) {
        take_file_[i] = true;
      } else if (const auto answer = answered.find(i); answer != answered.end()) {
        take_file_[i] = answer->second;
      } else {
        conflicts.push_back(i);
      }
    }
    if (conflicts.empty()) break;

    std::string names;
    for (size_t i : conflicts) names += "\n\r    " + NameOf(form_, options[i]);
    const int answer = platform::AskQuestion(
        std::string("settings.ini was changed by another program since it was loaded.\n\r"
                    "These settings were changed both there and in this window:") +
            names + "\n\r\n\rKeep the values of this window, or take the file's?",
        {"Keep mine", "Take the file's", "Cancel"}, kCancelSave);
    if (answer != kKeepMine && answer != kTakeTheFiles) return false;
    for (size_t i : conflicts) answered[i] = answer == kTakeTheFiles;
    // The file may have changed again while the question was open: read it anew.
  }
  for (size_t i = 0; i < options.size(); ++i) {
    if (!take_file_[i]) continue;
    for (const auto& [section, key] : options[i].keys) file_->Keep(section, key);
  }
  return true;
}

void MergingSave::Saved(const Option& row) {
  const std::vector<MergeOption>& options = MergeOptions();
  for (size_t i = 0; i < options.size(); ++i) {
    if (options[i].row == &row) saved_[i] = true;
  }
}

std::vector<std::optional<std::string>> MergingSave::StoredNow(size_t option) const {
  return Stored(*file_, MergeOptions()[option]);
}

void MergingSave::Finish() {
  const std::vector<MergeOption>& options = MergeOptions();
  Baseline& baseline = form_.SettingsBaseline;
  if (!baseline.taken) TakeBaseline(form_, SettingsFile::Empty());
  for (size_t i = 0; i < options.size(); ++i) {
    if (take_file_[i]) Reload(form_, options[i], *file_);
  }
  // Reloading runs change reactions, which may touch other options' controls: read what
  // the controls show once they all have their values.
  for (size_t i = 0; i < options.size(); ++i) {
    std::vector<std::optional<std::string>> now = StoredNow(i);
    if (take_file_[i] || saved_[i]) {
      baseline.shown[i] = Shown(form_, options[i]);
      baseline.stored[i] = std::move(now);
      continue;
    }
    // Not reached by a stopped save: what the save wrote of it is the file's value now;
    // the rest is still to be compared with the load.
    for (size_t k = 0; k < now.size(); ++k) {
      if (now[k] != opened_[i][k]) baseline.stored[i][k] = now[k];
    }
  }
}

}  // namespace vz::settings
