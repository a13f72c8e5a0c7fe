// "Save": writes the controls into settings.ini key by key, checking paths and numbers on
// the way. The changes reach the disk together when the save ends or a check stops it, so
// a stopped save leaves the keys before the stop written; nothing is undone.
#include <stdexcept>

#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"
#include "settings/save_checks.h"

using vz::platform::ShowMessage;
using vz::settings::IsDecimalText;
using vz::settings::IsDigitText;
using vz::settings::ListText;
using vz::settings::SettingsFile;
using vz::settings::StrToInt;
using vz::settings::TrimControl;

namespace {

constexpr const char* kSettings = "settings";
constexpr int kCommonTab = 0;
constexpr int kGraphicsTab = 1;
constexpr int kPresetsTab = 2;
constexpr int kTransitionsTab = 3;

std::string Text(const QLineEdit* field) {
  return field->text().toStdString();
}

void WriteFlag(SettingsFile& file, const char* key, bool checked) {
  file.WriteInt(kSettings, key, checked ? 1 : 0);
}

// Writes 1 when checked and removes the key otherwise.
void WriteOrRemove(SettingsFile& file, const char* key, bool checked) {
  if (checked) {
    file.WriteInt(kSettings, key, 1);
  } else {
    file.RemoveKey(kSettings, key);
  }
}

std::string InvalidCharacters(const char* what) {
  return std::string(what) + " contains invalid characters\n\rPlease enter a valid numeric value.";
}

}  // namespace

void TForm1::Button1Click() {
  LabelSaved->setVisible(false);
  std::optional<Rejection> rejection;
  try {
    SettingsFile file(vz::settings::kSettingsFileName);
    try {
      rejection = SaveAll(file);
    } catch (const std::runtime_error&) {
      // What was written before the failure stays written, as after a stopping check. When
      // the file cannot take it, that is the failure the user hears about.
      file.Commit();
      throw;
    }
    file.Commit();
  } catch (const vz::platform::FileError& error) {
    ShowMessage(error.what());
    return;
  } catch (const vz::settings::ConversionError& error) {
    ShowMessage(error.what());
    return;
  }
  if (rejection) {
    ShowMessage(rejection->message);
    if (rejection->field != nullptr) vz::settings::SetTextRed(rejection->field, true);
    PageControl1->setCurrentIndex(rejection->page);
    return;
  }
  LabelSaved->setVisible(true);
}

std::optional<TForm1::Rejection> TForm1::SaveLaunchFile(SettingsFile& file) {
  if (EditFile1->text().isEmpty()) {
    for (const char* key :
         {"LaunchFilePath", "LaunchFileParam", "LaunchFileStart", "LaunchFileKey"})
      file.RemoveKey(kSettings, key);
    return std::nullopt;
  }
  const std::string path = TrimControl(Text(EditFile1));
  if (!vz::platform::FileExists(path)) {
    return Rejection{"File not exists: " + path, EditFile1, kCommonTab};
  }
  if (!RadioLaunch1->isChecked() && !RadioLaunch2->isChecked()) {
    // The choice sits on the first tab; show it, though no field is wrong.
    return Rejection{
        "Please select if you want the file to be launched at startup or by pressing T", nullptr,
        kCommonTab};
  }
  file.WriteText(kSettings, "LaunchFilePath", path);
  if (!EditFile2->text().isEmpty()) {
    file.WriteText(kSettings, "LaunchFileParam", TrimControl(Text(EditFile2)));
  } else {
    file.RemoveKey(kSettings, "LaunchFileParam");
  }
  WriteOrRemove(file, "LaunchFileStart", RadioLaunch1->isChecked());
  WriteOrRemove(file, "LaunchFileKey", RadioLaunch2->isChecked());
  return std::nullopt;
}

std::optional<TForm1::Rejection> TForm1::SaveAll(SettingsFile& file) {
  if (auto rejection = SaveLaunchFile(file)) return rejection;

  if (!EditFile3->text().isEmpty()) {
    const std::string preset = TrimControl(Text(EditFile3));
    if (!vz::platform::FileExists(preset)) {
      file.WriteText(kSettings, "StartPreset", "0");
      return Rejection{"Startup preset does not exists: " + preset, EditFile3, kPresetsTab};
    }
    file.WriteText(kSettings, "StartPreset", preset);
  } else {
    file.WriteText(kSettings, "StartPreset", "0");
  }
  file.WriteInt(kSettings, "Configured", 2);

  if (ListText(ComboBoxWindowMode) == "Fullscreen Mode") {
    file.WriteInt(kSettings, "Fullscreen", 1);
    file.WriteInt(kSettings, "ShowMenu", 0);
  } else {
    file.RemoveKey(kSettings, "Fullscreen");
    file.RemoveKey(kSettings, "ShowMenu");
  }
  if (CheckBoxESCtoexitfullscreen->isChecked()) {
    file.RemoveKey(kSettings, "DisableESCtoExitFS");
  } else {
    file.WriteInt(kSettings, "DisableESCtoExitFS", 1);
  }
  const std::string always_on_top = ListText(ComboBoxAlwaysOnTop);
  if (always_on_top == "Always ON") {
    file.WriteInt(kSettings, "AlwaysOnTop", 1);
    file.RemoveKey(kSettings, "DisableAlwaysOnTop");
  } else if (always_on_top == "Always OFF") {
    file.WriteInt(kSettings, "DisableAlwaysOnTop", 1);
    file.RemoveKey(kSettings, "AlwaysOnTop");
  } else {
    file.RemoveKey(kSettings, "AlwaysOnTop");
    file.RemoveKey(kSettings, "DisableAlwaysOnTop");
  }
  WriteFlag(file, "ForcePS3Shaders", CheckBoxForcePS3->isChecked());
  WriteOrRemove(file, "ProtectFullscreen", CheckBoxPROTECTfullscreen->isChecked());
  WriteOrRemove(file, "ShowMouse", CheckBoxShowMouse->isChecked());
  file.WriteInt(kSettings, "AutoHardCutMode", StrToInt(ListText(ComboBoxHardCutMode)));
  // The defaults are written too: leaving the key alone would bring back an older size.
  file.WriteInt(kSettings, "FontSizeDefault", StrToInt(Text(EditFontSizeDefault)));
  file.WriteInt(kSettings, "FontSizeInfo", StrToInt(Text(EditFontSizeInfo)));

  const std::string adapter = ListText(ComboBoxGraphics);
  if (ComboBoxGraphics->count() > 1 && adapter != ComboBoxGraphics->itemText(0).toStdString()) {
    file.RemoveKey(kSettings, "VideoAdapterName");
    file.RemoveKey(kSettings, "VideoAdapterIndex");
    file.WriteText(kSettings, "VideoAdapterName", adapter);
    file.WriteInt(kSettings, "VideoAdapterIndex", ComboBoxGraphics->currentIndex());
  } else {
    file.RemoveKey(kSettings, "VideoAdapterName");
    file.RemoveKey(kSettings, "VideoAdapterIndex");
  }

  WriteFlag(file, "ShowFPS", CheckBoxShowFPS->isChecked());
  WriteOrRemove(file, "HideMenusBackground", CheckBoxTranslucent->isChecked());
  WriteFlag(file, "ActivatePresetRating", CheckBoxActivatePresetRating->isChecked());
  WriteFlag(file, "PresetLockOnAtStartup", CheckBoxPresetLock->isChecked());
  WriteFlag(file, "ShowPresetName", CheckBoxShowPresetName->isChecked());
  WriteFlag(file, "ShowPresetRating", CheckBoxShowPresetRating->isChecked());
  WriteFlag(file, "ShowInformations", CheckBoxShowInformations->isChecked());
  WriteFlag(file, "SequentialPresetOrder", CheckBoxSequentialPresetOrder->isChecked());
  WriteFlag(file, "DoublePresetMode", CheckBoxDoublePresetMode->isChecked());

  const std::string filter = ListText(ComboBoxFilterVornFiles);
  if (filter == "ALL") file.WriteInt(kSettings, "FilterVornFiles", 1);
  if (filter == ".vorn2 only") file.WriteInt(kSettings, "FilterVornFiles", 2);
  if (filter == ".vorn only") file.WriteInt(kSettings, "FilterVornFiles", 3);

  // A time is written exactly as typed once it holds only digits and points.
  auto save_time = [&](QLineEdit* field, const char* key, const char* what,
                       int page) -> std::optional<Rejection> {
    if (!IsDecimalText(Text(field))) return Rejection{InvalidCharacters(what), field, page};
    file.WriteText(kSettings, key, Text(field));
    return std::nullopt;
  };
  if (auto r = save_time(EditTimeBetweenPresets, "TimeBetweenPresets",
                         "Time between auto preset changes", kPresetsTab))
    return r;
  if (auto r = save_time(EditTimeBetweenPresetsRand, "TimeBetweenPresetsRand",
                         "Addditional random time", kPresetsTab))
    return r;
  WriteOrRemove(file, "NoRepeatPreset", CheckBoxNOREPEAT->isChecked());
  if (auto r = save_time(EditBlendTimeAuto, "BlendTimeAuto", "Auto preset blend time",
                         kTransitionsTab))
    return r;
  if (auto r = save_time(EditBlendTimeUser, "BlendTimeUser", "User preset blend time",
                         kTransitionsTab))
    return r;
  if (CheckBoxDisableBOX->isChecked()) {
    file.RemoveKey(kSettings, "DisableBox");
  } else {
    file.WriteInt(kSettings, "DisableBox", 0);
  }

  for (size_t i = 0; i < vz::settings::kTransitionCount; ++i) {
    file.WriteInt(vz::settings::kTransitionsSection, vz::settings::kTransitions[i].key,
                  TransitionBoxes[i]->isChecked() ? 1 : 0);
  }

  const std::string mesh_size = ListText(ComboBoxMeshSize);
  if (!IsDigitText(mesh_size)) {
    return Rejection{InvalidCharacters("Mesh Size"), ComboBoxMeshSize, kGraphicsTab};
  }
  file.WriteInt(kSettings, "MeshSize", StrToInt(mesh_size));

  const std::string fps = ListText(ComboBoxFPS);
  if (fps == "unlimited") {
    file.WriteInt(kSettings, "MaxFPS", 0);
  } else if (IsDigitText(fps)) {
    file.WriteInt(kSettings, "MaxFPS", StrToInt(fps));
  } else {
    return Rejection{InvalidCharacters("FPS"), ComboBoxFPS, kGraphicsTab};
  }
  return std::nullopt;
}
