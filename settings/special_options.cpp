// The options whose rule is more than one key to one control: the code beside the table
// of options.cpp, in the order of that table.
#include "platform/file_system.h"
#include "platform/raw_text.h"
#include "settings/list_text.h"
#include "settings/options.h"
#include "settings/save_checks.h"

namespace vz::settings {
namespace {

std::string Text(const QLineEdit* field) {
  return platform::BytesFromText(field->text());
}

void Remove(SettingsFile& file, std::initializer_list<const char*> keys) {
  for (const char* key : keys) file.RemoveKey(kSettingsSection, key);
}

}  // namespace

void LoadWindowMode(TForm1& form, const SettingsFile& file) {
  SetListText(form.ComboBoxWindowMode, file.ReadInt(kSettingsSection, "Fullscreen", 0) == 1
                                           ? "Fullscreen Mode"
                                           : "Window Mode");
}

SaveResult SaveWindowMode(TForm1& form, SettingsFile& file) {
  if (ListText(form.ComboBoxWindowMode) == "Fullscreen Mode") {
    file.WriteInt(kSettingsSection, "Fullscreen", 1);
    file.WriteInt(kSettingsSection, "ShowMenu", 0);
  } else {
    Remove(file, {"Fullscreen", "ShowMenu"});
  }
  return std::nullopt;
}

// Three states in two keys; DisableAlwaysOnTop wins when both are 1.
void LoadAlwaysOnTop(TForm1& form, const SettingsFile& file) {
  const bool on = file.ReadInt(kSettingsSection, "AlwaysOnTop", 0) == 1;
  const bool off = file.ReadInt(kSettingsSection, "DisableAlwaysOnTop", 0) == 1;
  SetListText(form.ComboBoxAlwaysOnTop, off ? "Always OFF" : on ? "Always ON" : "Auto");
}

SaveResult SaveAlwaysOnTop(TForm1& form, SettingsFile& file) {
  const std::string choice = ListText(form.ComboBoxAlwaysOnTop);
  if (choice == "Always ON") {
    file.WriteInt(kSettingsSection, "AlwaysOnTop", 1);
    file.RemoveKey(kSettingsSection, "DisableAlwaysOnTop");
  } else if (choice == "Always OFF") {
    file.WriteInt(kSettingsSection, "DisableAlwaysOnTop", 1);
    file.RemoveKey(kSettingsSection, "AlwaysOnTop");
  } else {
    Remove(file, {"AlwaysOnTop", "DisableAlwaysOnTop"});
  }
  return std::nullopt;
}

// The path, its parameters and the two launch modes are written together, or all removed.
SaveResult SaveLaunchFile(TForm1& form, SettingsFile& file) {
  if (form.EditFile1->text().isEmpty()) {
    Remove(file, {"LaunchFilePath", "LaunchFileParam", "LaunchFileStart", "LaunchFileKey"});
    return std::nullopt;
  }
  const std::string path = TrimControl(Text(form.EditFile1));
  if (!platform::FileExists(path))
    return Rejection{"File not exists: " + path, form.EditFile1, kCommonTab};
  if (!form.RadioLaunch1->isChecked() && !form.RadioLaunch2->isChecked()) {
    // The choice sits on the first tab; show it, though no field is wrong.
    return Rejection{
        "Please select if you want the file to be launched at startup or by pressing T", nullptr,
        kCommonTab};
  }
  file.WriteText(kSettingsSection, "LaunchFilePath", path);
  if (!form.EditFile2->text().isEmpty()) {
    file.WriteText(kSettingsSection, "LaunchFileParam", TrimControl(Text(form.EditFile2)));
  } else {
    file.RemoveKey(kSettingsSection, "LaunchFileParam");
  }
  for (const auto& [key, radio] : {std::pair{"LaunchFileStart", form.RadioLaunch1},
                                   std::pair{"LaunchFileKey", form.RadioLaunch2}}) {
    if (radio->isChecked()) {
      file.WriteInt(kSettingsSection, key, 1);
    } else {
      file.RemoveKey(kSettingsSection, key);
    }
  }
  return std::nullopt;
}

// "0" stands for no start preset.
void LoadStartPreset(TForm1& form, const SettingsFile& file) {
  SetFieldText(form.EditFile3,
               platform::TextFromBytes(file.ReadText(kSettingsSection, "StartPreset", "")));
  if (form.EditFile3->text() == "0") form.EditFile3->setText("");
}

SaveResult SaveStartPreset(TForm1& form, SettingsFile& file) {
  if (form.EditFile3->text().isEmpty()) {
    file.WriteText(kSettingsSection, "StartPreset", "0");
    return std::nullopt;
  }
  const std::string preset = TrimControl(Text(form.EditFile3));
  if (!platform::FileExists(preset)) {
    file.WriteText(kSettingsSection, "StartPreset", "0");
    return Rejection{"Startup preset does not exists: " + preset, form.EditFile3, kPresetsTab};
  }
  file.WriteText(kSettingsSection, "StartPreset", preset);
  return std::nullopt;
}

SaveResult SaveConfigured(TForm1&, SettingsFile& file) {
  file.WriteInt(kSettingsSection, "Configured", 2);
  return std::nullopt;
}

// A missing name means the primary adapter.
void LoadAdapter(TForm1& form, const SettingsFile& file) {
  SetListText(form.ComboBoxGraphics,
              file.ReadText(kSettingsSection, "VideoAdapterName", PrimaryAdapterName));
}

// The primary adapter is never written; another one moves both keys to the section's end.
SaveResult SaveAdapter(TForm1& form, SettingsFile& file) {
  QComboBox* list = form.ComboBoxGraphics;
  const std::string adapter = ListText(list);
  Remove(file, {"VideoAdapterName", "VideoAdapterIndex"});
  if (list->count() > 1 && adapter != list->itemText(0).toStdString()) {
    file.WriteText(kSettingsSection, "VideoAdapterName", adapter);
    file.WriteInt(kSettingsSection, "VideoAdapterIndex", list->currentIndex());
  }
  return std::nullopt;
}

void LoadTransitions(TForm1& form, const SettingsFile& file) {
  for (size_t i = 0; i < kTransitionCount; ++i) {
    const Transition& transition = kTransitions[i];
    const int stored =
        file.ReadInt(kTransitionsSection, transition.key, transition.enabled_by_default ? 1 : 0);
    form.TransitionBoxes[i]->setChecked(stored == 1);
  }
}

SaveResult SaveTransitions(TForm1& form, SettingsFile& file) {
  for (size_t i = 0; i < kTransitionCount; ++i)
    file.WriteInt(kTransitionsSection, kTransitions[i].key,
                  form.TransitionBoxes[i]->isChecked() ? 1 : 0);
  return std::nullopt;
}

// 0 is stored for "unlimited".
void LoadFrameRate(TForm1& form, const SettingsFile& file) {
  SetListText(form.ComboBoxFPS, file.ReadText(kSettingsSection, "MaxFPS", "60"));
  if (form.ComboBoxFPS->currentText() == "0") SetListText(form.ComboBoxFPS, "unlimited");
}

SaveResult SaveFrameRate(TForm1& form, SettingsFile& file) {
  const std::string fps = ListText(form.ComboBoxFPS);
  if (fps == "unlimited") {
    file.WriteInt(kSettingsSection, "MaxFPS", 0);
  } else if (IsDigitText(fps)) {
    file.WriteInt(kSettingsSection, "MaxFPS", StrToInt(fps));
  } else {
    return Rejection{InvalidCharacters("FPS"), form.ComboBoxFPS, kGraphicsTab};
  }
  return std::nullopt;
}

}  // namespace vz::settings
