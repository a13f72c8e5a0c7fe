#include "settings/options.h"

#include <algorithm>

#include "platform/raw_text.h"
#include "settings/list_text.h"
#include "settings/save_checks.h"

namespace vz::settings {
namespace {

using K = OptionKind;
using T = TForm1;

// Steps: the load's order of reads and the save's order of writes. Rows sharing a step keep
// the table's order.
// clang-format off
const std::vector<Option> kOptions = {
    {.key = "Fullscreen", .kind = K::kCustom, .control = &T::ComboBoxWindowMode,
     .default_value = "0", .load_step = 1, .save_step = 6, .companions = {"ShowMenu"},
     .load = LoadWindowMode, .save = SaveWindowMode},
    {.key = "DisableESCtoExitFS", .kind = K::kInvertedFlag,
     .control = &T::CheckBoxESCtoexitfullscreen, .default_value = "0", .load_step = 2,
     .save_step = 7, .off_value = 1},
    {.key = "AlwaysOnTop", .kind = K::kCustom, .control = &T::ComboBoxAlwaysOnTop,
     .default_value = "0", .load_step = 3, .save_step = 8, .companions = {"DisableAlwaysOnTop"},
     .load = LoadAlwaysOnTop, .save = SaveAlwaysOnTop},
    {.key = "ForcePS3Shaders", .kind = K::kFlagUnlessZero, .control = &T::CheckBoxForcePS3,
     .default_value = "1", .load_step = 5, .save_step = 9},
    {.key = "ProtectFullscreen", .kind = K::kFlagOrRemove, .control = &T::CheckBoxPROTECTfullscreen,
     .default_value = "0", .load_step = 6, .save_step = 10},
    {.key = "ShowMouse", .kind = K::kFlagOrRemove, .control = &T::CheckBoxShowMouse,
     .default_value = "0", .load_step = 7, .save_step = 11},
    {.key = "AutoHardCutMode", .kind = K::kNumber, .control = &T::ComboBoxHardCutMode,
     .default_value = "0", .load_step = 8, .save_step = 12},
    {.key = "LaunchFilePath", .kind = K::kText, .control = &T::EditFile1, .default_value = "",
     .load_step = 9, .save_step = 3,
     .companions = {"LaunchFileParam", "LaunchFileStart", "LaunchFileKey"}, .save = SaveLaunchFile},
    {.key = "LaunchFileParam", .kind = K::kText, .control = &T::EditFile2, .default_value = "",
     .load_step = 10},
    {.key = "StartPreset", .kind = K::kCustom, .control = &T::EditFile3, .default_value = "",
     .load_step = 11, .save_step = 4, .load = LoadStartPreset, .save = SaveStartPreset},
    {.key = "LaunchFileStart", .kind = K::kRadio, .control = &T::RadioLaunch1, .default_value = "0",
     .load_step = 12},
    {.key = "LaunchFileKey", .kind = K::kRadio, .control = &T::RadioLaunch2, .default_value = "0",
     .load_step = 13},
    {.key = "VideoAdapterName", .kind = K::kCustom, .control = &T::ComboBoxGraphics,
     .load_step = 14, .save_step = 14, .companions = {"VideoAdapterIndex"}, .load = LoadAdapter,
     .save = SaveAdapter},
    {.key = "FontSizeDefault", .kind = K::kNumber, .control = &T::EditFontSizeDefault,
     .default_value = "24", .load_step = 15, .save_step = 13},
    {.key = "FontSizeInfo", .kind = K::kNumber, .control = &T::EditFontSizeInfo,
     .default_value = "48", .load_step = 16, .save_step = 13},
    {.key = "ShowFPS", .kind = K::kFlag, .control = &T::CheckBoxShowFPS, .default_value = "0",
     .load_step = 17, .save_step = 15},
    {.key = "HideMenusBackground", .kind = K::kFlagOrRemove, .control = &T::CheckBoxTranslucent,
     .default_value = "0", .load_step = 18, .save_step = 15},
    {.key = "ActivatePresetRating", .kind = K::kFlag, .control = &T::CheckBoxActivatePresetRating,
     .default_value = "0", .load_step = 19, .save_step = 15},
    {.key = "PresetLockOnAtStartup", .kind = K::kFlag, .control = &T::CheckBoxPresetLock,
     .default_value = "0", .load_step = 20, .save_step = 15},
    {.key = "ShowPresetName", .kind = K::kFlag, .control = &T::CheckBoxShowPresetName,
     .default_value = "0", .load_step = 21, .save_step = 15},
    {.key = "ShowPresetRating", .kind = K::kFlag, .control = &T::CheckBoxShowPresetRating,
     .default_value = "0", .load_step = 22, .save_step = 15},
    {.key = "ShowInformations", .kind = K::kFlag, .control = &T::CheckBoxShowInformations,
     .default_value = "0", .load_step = 23, .save_step = 15},
    {.key = "SequentialPresetOrder", .kind = K::kFlag, .control = &T::CheckBoxSequentialPresetOrder,
     .default_value = "0", .load_step = 24, .save_step = 15},
    {.key = "DoublePresetMode", .kind = K::kFlag, .control = &T::CheckBoxDoublePresetMode,
     .default_value = "0", .load_step = 25, .save_step = 15},
    {.key = "FilterVornFiles", .kind = K::kListPosition, .control = &T::ComboBoxFilterVornFiles,
     .default_value = "0", .load_step = 26, .save_step = 16},
    {.key = "TimeBetweenPresets", .kind = K::kDecimal, .control = &T::EditTimeBetweenPresets,
     .default_value = "16.0", .load_step = 27, .save_step = 17,
     .what = "Time between auto preset changes", .tab = kPresetsTab},
    {.key = "TimeBetweenPresetsRand", .kind = K::kDecimal,
     .control = &T::EditTimeBetweenPresetsRand, .default_value = "10.0", .load_step = 28,
     .save_step = 18, .what = "Addditional random time", .tab = kPresetsTab},
    {.key = "NoRepeatPreset", .kind = K::kFlagOrRemove, .control = &T::CheckBoxNOREPEAT,
     .default_value = "0", .load_step = 29, .save_step = 19},
    {.key = "BlendTimeAuto", .kind = K::kDecimal, .control = &T::EditBlendTimeAuto,
     .default_value = "2.7", .load_step = 30, .save_step = 20, .what = "Auto preset blend time",
     .tab = kTransitionsTab},
    {.key = "BlendTimeUser", .kind = K::kDecimal, .control = &T::EditBlendTimeUser,
     .default_value = "1.7", .load_step = 31, .save_step = 21, .what = "User preset blend time",
     .tab = kTransitionsTab},
    {.key = "DisableBox", .kind = K::kInvertedFlag, .control = &T::CheckBoxDisableBOX,
     .default_value = "1", .load_step = 32, .save_step = 22},
    {.key = kTransitionsSection, .kind = K::kCustom, .load_step = 33, .save_step = 23,
     .load = LoadTransitions, .save = SaveTransitions},
    {.key = "MaxFPS", .kind = K::kCustom, .control = &T::ComboBoxFPS, .default_value = "60",
     .load_step = 34, .save_step = 25, .load = LoadFrameRate, .save = SaveFrameRate},
    {.key = "MeshSize", .kind = K::kDigitsNumber, .control = &T::ComboBoxMeshSize,
     .default_value = "64", .load_step = 35, .save_step = 24, .what = "Mesh Size",
     .tab = kGraphicsTab},
    {.key = "Configured", .kind = K::kCustom, .save_step = 5, .save = SaveConfigured},
};
// clang-format on;

int DefaultInt(const char* text) {
  int value = 0;
  ParseStoredInt(text, &value);
  return value;
}

template <typename Widget>
Widget* Get(const TForm1& form, const Control& control) {
  return form.*std::get<Widget * TForm1::*>(control);
}

std::string ControlText(const TForm1& form, const Control& control) {
  if (std::holds_alternative<QComboBox * TForm1::*>(control))
    return ListText(Get<QComboBox>(form, control));
  return platform::BytesFromText(Get<QLineEdit>(form, control)->text());
}

void SetControlText(const TForm1& form, const Control& control, const std::string& text) {
  if (std::holds_alternative<QComboBox * TForm1::*>(control)) {
    SetListText(Get<QComboBox>(form, control), text);
  } else {
    SetFieldText(Get<QLineEdit>(form, control), platform::TextFromBytes(text));
  }
}

}  // namespace

void LoadOption(TForm1& form, const Option& option, const SettingsFile& file) {
  if (option.load != nullptr) {
    option.load(form, file, option);
    return;
  }
  auto stored_int = [&] {
    return file.ReadInt(kSettingsSection, option.key, DefaultInt(option.default_value));
  };
  switch (option.kind) {
    case K::kFlag:
    case K::kFlagOrRemove:
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() == 1);
      break;
    case K::kFlagUnlessZero:
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() != 0);
      break;
    case K::kInvertedFlag:
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() != option.off_value);
      break;
    case K::kRadio:
      if (stored_int() == 1) Get<QRadioButton>(form, option.control)->setChecked(true);
      break;
    case K::kText:
    case K::kNumber:
    case K::kDigitsNumber:
    case K::kDecimal:
      SetControlText(form, option.control,
                     file.ReadText(kSettingsSection, option.key, option.default_value));
      break;
    case K::kListPosition: {
      // Any value that names no item leaves the first one, the designed choice.
      QComboBox* list = Get<QComboBox>(form, option.control);
      const int position = stored_int();
      const int item = position >= 1 && position <= list->count() ? position - 1 : 0;
      SetListText(list, list->itemText(item).toStdString());
      break;
    }
    case K::kCustom:
      break;
  }
}

SaveResult SaveOption(TForm1& form, const Option& option, SettingsFile& file) {
  if (option.save != nullptr) return option.save(form, file, option);
  auto checked = [&] { return Get<QCheckBox>(form, option.control)->isChecked(); };
  auto write_int = [&](int value) { file.WriteInt(kSettingsSection, option.key, value); };
  auto reject = [&] {
    return Rejection{InvalidCharacters(option.what), ControlOf(form, option.control), option.tab};
  };
  switch (option.kind) {
    case K::kFlag:
    case K::kFlagUnlessZero:
      write_int(checked() ? 1 : 0);
      break;
    case K::kFlagOrRemove:
      if (checked()) {
        write_int(1);
      } else {
        file.RemoveKey(kSettingsSection, option.key);
      }
      break;
    case K::kInvertedFlag:
      if (checked()) {
        file.RemoveKey(kSettingsSection, option.key);
      } else {
        write_int(option.off_value);
      }
      break;
    case K::kDigitsNumber:
      if (!IsDigitText(ControlText(form, option.control))) return reject();
      [[fallthrough]];
    case K::kNumber:
      write_int(StrToInt(ControlText(form, option.control)));
      break;
    case K::kDecimal: {
      // A time is written exactly as typed once it holds only digits and points.
      const std::string text = ControlText(form, option.control);
      if (!IsDecimalText(text)) return reject();
      file.WriteText(kSettingsSection, option.key, text);
      break;
    }
    case K::kListPosition: {
      const int item = Get<QComboBox>(form, option.control)->currentIndex();
      if (item >= 0) write_int(item + 1);
      break;
    }
    case K::kText:
    case K::kRadio:
    case K::kCustom:
      break;
  }
  return std::nullopt;
}

namespace {

// Whether the save must leave every key of the row as the file holds it.
bool AllKept(const SettingsFile& file, const Option& option) {
  if (std::string(option.key) == kTransitionsSection) {
    return std::all_of(std::begin(kTransitions), std::end(kTransitions),
                       [&](const Transition& t) { return file.Kept(kTransitionsSection, t.key); });
  }
  const std::vector<std::string> keys = KeysWritten(option);
  return std::all_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return file.Kept(kSettingsSection, key); });
}

// The rows that take part on one side, by their step on that side.
std::vector<const Option*> InStepOrder(int Option::*step) {
  std::vector<const Option*> rows;
  for (const Option& option : kOptions)
    if (option.*step != 0) rows.push_back(&option);
  std::stable_sort(rows.begin(), rows.end(),
                   [step](const Option* a, const Option* b) { return a->*step < b->*step; });
  return rows;
}

}  // namespace

const std::vector<Option>& Options() {
  return kOptions;
}

QWidget* ControlOf(const TForm1& form, const Control& control) {
  return std::visit(
      [&form](auto member) -> QWidget* {
        if constexpr (std::is_same_v<decltype(member), std::monostate>) {
          return nullptr;
        } else {
          return form.*member;
        }
      },
      control);
}

void LoadOptions(TForm1& form, const SettingsFile& file) {
  static const std::vector<const Option*> order = InStepOrder(&Option::load_step);
  for (const Option* option : order) LoadOption(form, *option, file);
}

SaveResult SaveOptions(TForm1& form, SettingsFile& file,
                       const std::function<void(const Option&)>& saved) {
  static const std::vector<const Option*> order = InStepOrder(&Option::save_step);
  for (const Option* option : order) {
    if (!AllKept(file, *option)) {
      if (SaveResult rejection = SaveOption(form, *option, file)) return rejection;
    }
    if (saved) saved(*option);
  }
  return std::nullopt;
}

std::vector<std::string> KeysWritten(const Option& option) {
  std::vector<std::string> keys{option.key};
  keys.insert(keys.end(), option.companions.begin(), option.companions.end());
  return keys;
}

std::string InvalidCharacters(const char* what) {
  return std::string(what) + " contains invalid characters\n\rPlease enter a valid numeric value.";
}

}  // namespace vz::settings
