// Fills the controls from settings.ini, key by key in a fixed order. Setting a control runs
// its change reaction, which the start preset and the ESC lock rely on.
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"

using vz::settings::SetListText;
using vz::settings::SettingsFile;

namespace {

constexpr const char* kSettings = "settings";

void SetText(QLineEdit* field, const std::string& text) {
  field->setText(QString::fromStdString(text));
}

}  // namespace

void TForm1::LoadSettings() {
  std::optional<SettingsFile> opened;
  try {
    opened.emplace(vz::settings::kSettingsFileName);
  } catch (const vz::platform::FileError& error) {
    // The controls keep their designed state; the user learns why.
    vz::platform::ShowMessage(error.what());
    return;
  }
  const SettingsFile& file = *opened;
  auto int_key = [&file](const char* key, int default_value) {
    return file.ReadInt(kSettings, key, default_value);
  };
  auto text_key = [&file](const char* key, const std::string& default_value) {
    return file.ReadText(kSettings, key, default_value);
  };

  SetListText(ComboBoxWindowMode,
              int_key("Fullscreen", 0) == 1 ? "Fullscreen Mode" : "Window Mode");
  if (int_key("DisableESCtoExitFS", 0) == 1) CheckBoxESCtoexitfullscreen->setChecked(false);
  if (int_key("AlwaysOnTop", 0) == 1) SetListText(ComboBoxAlwaysOnTop, "Always ON");
  if (int_key("DisableAlwaysOnTop", 0) == 1) SetListText(ComboBoxAlwaysOnTop, "Always OFF");
  if (int_key("ForcePS3Shaders", 1) == 0) CheckBoxForcePS3->setChecked(false);
  if (int_key("ProtectFullscreen", 0) == 1) CheckBoxPROTECTfullscreen->setChecked(true);
  if (int_key("ShowMouse", 0) == 1) CheckBoxShowMouse->setChecked(true);
  SetListText(ComboBoxHardCutMode, text_key("AutoHardCutMode", "0"));
  SetText(EditFile1, text_key("LaunchFilePath", ""));
  SetText(EditFile2, text_key("LaunchFileParam", ""));
  SetText(EditFile3, text_key("StartPreset", ""));
  if (EditFile3->text() == "0") EditFile3->setText("");
  if (int_key("LaunchFileStart", 0) == 1) RadioLaunch1->setChecked(true);
  if (int_key("LaunchFileKey", 0) == 1) RadioLaunch2->setChecked(true);
  SetListText(ComboBoxGraphics, text_key("VideoAdapterName", PrimaryAdapterName));
  SetText(EditFontSizeDefault, text_key("FontSizeDefault", "24"));
  SetText(EditFontSizeInfo, text_key("FontSizeInfo", "48"));

  const struct {
    const char* key;
    QCheckBox* box;
  } flags[] = {
      {"ShowFPS", CheckBoxShowFPS},
      {"HideMenusBackground", CheckBoxTranslucent},
      {"ActivatePresetRating", CheckBoxActivatePresetRating},
      {"PresetLockOnAtStartup", CheckBoxPresetLock},
      {"ShowPresetName", CheckBoxShowPresetName},
      {"ShowPresetRating", CheckBoxShowPresetRating},
      {"ShowInformations", CheckBoxShowInformations},
      {"SequentialPresetOrder", CheckBoxSequentialPresetOrder},
      {"DoublePresetMode", CheckBoxDoublePresetMode},
  };
  for (const auto& flag : flags) flag.box->setChecked(int_key(flag.key, 0) == 1);

  switch (int_key("FilterVornFiles", 0)) {
    case 1:
      SetListText(ComboBoxFilterVornFiles, "ALL");
      break;
    case 2:
      SetListText(ComboBoxFilterVornFiles, ".vorn2 only");
      break;
    case 3:
      SetListText(ComboBoxFilterVornFiles, ".vorn only");
      break;
    default:
      break;
  }
  SetText(EditTimeBetweenPresets, text_key("TimeBetweenPresets", "16.0"));
  SetText(EditTimeBetweenPresetsRand, text_key("TimeBetweenPresetsRand", "10.0"));
  CheckBoxNOREPEAT->setChecked(int_key("NoRepeatPreset", 0) == 1);
  SetText(EditBlendTimeAuto, text_key("BlendTimeAuto", "2.7"));
  SetText(EditBlendTimeUser, text_key("BlendTimeUser", "1.7"));
  if (int_key("DisableBox", 1) == 0) CheckBoxDisableBOX->setChecked(false);

  for (size_t i = 0; i < vz::settings::kTransitionCount; ++i) {
    const auto& transition = vz::settings::kTransitions[i];
    const int stored = file.ReadInt(vz::settings::kTransitionsSection, transition.key,
                                    transition.enabled_by_default ? 1 : 0);
    TransitionBoxes[i]->setChecked(stored == 1);
  }

  SetListText(ComboBoxFPS, text_key("MaxFPS", "60"));
  if (ComboBoxFPS->currentText() == "0") SetListText(ComboBoxFPS, "unlimited");
  SetListText(ComboBoxMeshSize, text_key("MeshSize", "64"));
}
