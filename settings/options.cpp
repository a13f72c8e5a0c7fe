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
// the table's order. Custom rows keep their defaults in their code.
const std::vector<Option> kOptions = {
    {1, 6, "Fullscreen", K::kCustom, &T::ComboBoxWindowMode, nullptr, 0, nullptr, kCommonTab,
     LoadWindowMode, SaveWindowMode},
    {2, 7, "DisableESCtoExitFS", K::kInvertedFlag, &T::CheckBoxESCtoexitfullscreen, "0", 1},
    {3, 8, "AlwaysOnTop", K::kCustom, &T::ComboBoxAlwaysOnTop, nullptr, 0, nullptr, kCommonTab,
     LoadAlwaysOnTop, SaveAlwaysOnTop},
    {5, 9, "ForcePS3Shaders", K::kFlagUnlessZero, &T::CheckBoxForcePS3, "1"},
    {6, 10, "ProtectFullscreen", K::kFlagOrRemove, &T::CheckBoxPROTECTfullscreen, "0"},
    {7, 11, "ShowMouse", K::kFlagOrRemove, &T::CheckBoxShowMouse, "0"},
    {8, 12, "AutoHardCutMode", K::kNumber, &T::ComboBoxHardCutMode, "0"},
    {9, 3, "LaunchFilePath", K::kText, &T::EditFile1, "", 0, nullptr, kCommonTab, nullptr,
     SaveLaunchFile},
    {10, 0, "LaunchFileParam", K::kText, &T::EditFile2, ""},
    {11, 4, "StartPreset", K::kCustom, &T::EditFile3, nullptr, 0, nullptr, kPresetsTab,
     LoadStartPreset, SaveStartPreset},
    {12, 0, "LaunchFileStart", K::kRadio, &T::RadioLaunch1, "0"},
    {13, 0, "LaunchFileKey", K::kRadio, &T::RadioLaunch2, "0"},
    {14, 14, "VideoAdapterName", K::kCustom, &T::ComboBoxGraphics, nullptr, 0, nullptr,
     kGraphicsTab, LoadAdapter, SaveAdapter},
    {15, 13, "FontSizeDefault", K::kNumber, &T::EditFontSizeDefault, "24"},
    {16, 13, "FontSizeInfo", K::kNumber, &T::EditFontSizeInfo, "48"},
    {17, 15, "ShowFPS", K::kFlag, &T::CheckBoxShowFPS, "0"},
    {18, 15, "HideMenusBackground", K::kFlagOrRemove, &T::CheckBoxTranslucent, "0"},
    {19, 15, "ActivatePresetRating", K::kFlag, &T::CheckBoxActivatePresetRating, "0"},
    {20, 15, "PresetLockOnAtStartup", K::kFlag, &T::CheckBoxPresetLock, "0"},
    {21, 15, "ShowPresetName", K::kFlag, &T::CheckBoxShowPresetName, "0"},
    {22, 15, "ShowPresetRating", K::kFlag, &T::CheckBoxShowPresetRating, "0"},
    {23, 15, "ShowInformations", K::kFlag, &T::CheckBoxShowInformations, "0"},
    {24, 15, "SequentialPresetOrder", K::kFlag, &T::CheckBoxSequentialPresetOrder, "0"},
    {25, 15, "DoublePresetMode", K::kFlag, &T::CheckBoxDoublePresetMode, "0"},
    {26, 16, "FilterVornFiles", K::kListPosition, &T::ComboBoxFilterVornFiles, "0"},
    {27, 17, "TimeBetweenPresets", K::kDecimal, &T::EditTimeBetweenPresets, "16.0", 0,
     "Time between auto preset changes", kPresetsTab},
    {28, 18, "TimeBetweenPresetsRand", K::kDecimal, &T::EditTimeBetweenPresetsRand, "10.0", 0,
     "Addditional random time", kPresetsTab},
    {29, 19, "NoRepeatPreset", K::kFlagOrRemove, &T::CheckBoxNOREPEAT, "0"},
    {30, 20, "BlendTimeAuto", K::kDecimal, &T::EditBlendTimeAuto, "2.7", 0,
     "Auto preset blend time", kTransitionsTab},
    {31, 21, "BlendTimeUser", K::kDecimal, &T::EditBlendTimeUser, "1.7", 0,
     "User preset blend time", kTransitionsTab},
    {32, 22, "DisableBox", K::kInvertedFlag, &T::CheckBoxDisableBOX, "1", 0},
    {33, 23, kTransitionsSection, K::kCustom, std::monostate(), nullptr, 0, nullptr,
     kTransitionsTab, LoadTransitions, SaveTransitions},
    {34, 25, "MaxFPS", K::kCustom, &T::ComboBoxFPS, nullptr, 0, nullptr, kGraphicsTab,
     LoadFrameRate, SaveFrameRate},
    {35, 24, "MeshSize", K::kDigitsNumber, &T::ComboBoxMeshSize, "64", 0, "Mesh Size",
     kGraphicsTab},
    {0, 5, "Configured", K::kCustom, std::monostate(), nullptr, 0, nullptr, kCommonTab, nullptr,
     SaveConfigured},
};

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
    option.load(form, file);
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

namespace {

SaveResult SaveOption(TForm1& form, const Option& option, SettingsFile& file) {
  if (option.save != nullptr) return option.save(form, file);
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
  // The rules that write more than their row's own key.
  static const std::vector<std::vector<std::string>> kGroups = {
      {"Fullscreen", "ShowMenu"},
      {"AlwaysOnTop", "DisableAlwaysOnTop"},
      {"LaunchFilePath", "LaunchFileParam", "LaunchFileStart", "LaunchFileKey"},
      {"VideoAdapterName", "VideoAdapterIndex"},
  };
  for (const auto& group : kGroups) {
    if (group.front() == option.key) return group;
  }
  return {option.key};
}

std::string InvalidCharacters(const char* what) {
  return std::string(what) + " contains invalid characters\n\rPlease enter a valid numeric value.";
}

}  // namespace vz::settings
