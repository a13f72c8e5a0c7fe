// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "settings/options.h"

#include <algorithm>

#include "platform/raw_text.h"
#include "settings/list_text.h"
#include "settings/save_checks.h"

namespace vz::settings {
namespace {

using K = OptionKind;
using T = TForm1;

// The transitions' hover text shows on their group and on each of its boxes.
std::vector<QWidget*> GroupBoxAndTransitions(const TForm1& form) {
  std::vector<QWidget*> controls{form.GroupBox1};
  // The range insert turns each box pointer into a QWidget*, so the group and its boxes can go
  // back as one list, the group first.
  controls.insert(controls.end(), form.TransitionBoxes.begin(), form.TransitionBoxes.end());
  return controls;
}

// The random time's hover text tells both times as they are typed when it is shown.
std::string RandomTimeHover(const TForm1& form) {
  // Both fields are read on each call and put in as they stand, with no check that they are
  // numbers. With "10.0" here and "16.0" in the other field, the text ends "between 0 and 10.0
  // will be added to 16.0".
  const std::string random_time = form.EditTimeBetweenPresetsRand->text().toStdString();
  return "Additional random time added to the time between two presets.\n\rHere, the value is " +
         random_time + " seconds,\n\rmeaning a random number of seconds between 0 and " +
         random_time + " will be added to " + form.EditTimeBetweenPresets->text().toStdString();
}

// Steps: the load's order of reads and the save's order of writes. Rows sharing a step keep
// the table's order.
// clang-format off
const std::vector<Option> kOptions = {
    {.key = "Fullscreen", .kind = K::kCustom, .control = &T::ComboBoxWindowMode,
     .default_value = "0", .load_step = 1, .save_step = 6, .companions = {"ShowMenu"},
     .load = LoadWindowMode, .save = SaveWindowMode,
     .hover_also = Controls<&T::Label1>,
     .hover = "Choose whether to start Vizmora in windowed mode or fullscreen mode.\n\rYou can "
              "double-click with the right mouse button anywhere on the window to switch "
              "between\n\rwindowed and fullscreen mode, or press ALT+ENTER.\n\rDefault : Window "
              "Mode."},
    {.key = "DisableESCtoExitFS", .kind = K::kInvertedFlag,
     .control = &T::CheckBoxESCtoexitfullscreen, .default_value = "0", .load_step = 2,
     .save_step = 7, .off_value = 1,
     .hover = "If this option is checked, you will be able to exit fullscreen mode by pressing "
              "the ESC key."},
    {.key = "AlwaysOnTop", .kind = K::kCustom, .control = &T::ComboBoxAlwaysOnTop,
     .default_value = "0", .load_step = 3, .save_step = 8, .companions = {"DisableAlwaysOnTop"},
     .load = LoadAlwaysOnTop, .save = SaveAlwaysOnTop,
     .hover_also = Controls<&T::Label2>,
     .hover = "Choose the 'Always On Top' behavior.\n\rIf set to 'Auto', 'Always On Top' will be "
              "enabled only when in borderless and fullscreen mode.\n\rAn \"Always On Top\" "
              "window stays on the screen, visible above all other windows.\n\rDefault : Auto."},
    {.key = "ForcePS3Shaders", .kind = K::kFlagUnlessZero, .control = &T::CheckBoxForcePS3,
     .default_value = "1", .load_step = 5, .save_step = 9,
     .hover = "This option should always be checked unless you want to debug a preset.\n\rIn case "
              "of a shader error, Vizmora3 will automatically update the shader to a newer "
              "version.\n\rThis means you'll only see the same error no matter what went "
              "wrong.\n\rSo, deactivate this option only if you want to see the real error "
              "message and debug a preset."},
    {.key = "ProtectFullscreen", .kind = K::kFlagOrRemove, .control = &T::CheckBoxPROTECTfullscreen,
     .default_value = "0", .load_step = 6, .save_step = 10,
     .hover = "If this option is checked,\n\rthe only way to enter or exit fullscreen will be to "
              "press the keys ALT+ENTER.\n\rDouble-clicking and pressing ESC will be disabled and "
              "won't toggle fullscreen mode.\n\rUse this option to ensure that you don't "
              "accidentally exit fullscreen mode."},
    {.key = "ShowMouse", .kind = K::kFlagOrRemove, .control = &T::CheckBoxShowMouse,
     .default_value = "0", .load_step = 7, .save_step = 11,
     .hover = "Show the mouse pointer and menus in fullscreen mode.\n\rThis is very handy if you "
              "want to create or modify presets while in fullscreen."},
    {.key = "AutoHardCutMode", .kind = K::kNumber, .control = &T::ComboBoxHardCutMode,
     .default_value = "0", .load_step = 8, .save_step = 12,
     .hover_also = Controls<&T::Label3>,
     .hover = "Choose whether to start Vizmora in Hard Cut Mode.\n\rSelect a value from 1 to 6 to "
              "automatically change presets based on beat detection.\n\rYou can activate Hard Cut "
              "Mode by pressing F8.\n\rDefault : 0.",
     .control_hover = "If you need more information about the hardcuts, watch my tutorial #2 on "
                      "YouTube.\n\rDefault : 0."},
    {.key = "LaunchFilePath", .kind = K::kText, .control = &T::EditFile1, .default_value = "",
     .load_step = 9, .save_step = 3,
     .companions = {"LaunchFileParam", "LaunchFileStart", "LaunchFileKey"}, .save = SaveLaunchFile,
     .hover_also = Controls<&T::Label13, &T::Button2>,
     .hover = "Choose a file to launch with Vizmora.\n\rThis file could be another program such "
              "as Winamp, Spotify, a video game,\n\ror any other type of application or "
              "file.\n\rClick on the button 'Select' to choose the file."},
    {.key = "LaunchFileParam", .kind = K::kText, .control = &T::EditFile2, .default_value = "",
     .load_step = 10,
     .hover_also = Controls<&T::Label14>,
     .hover = "If the program supports optional command line parameters,\n\ryou can enter them "
              "here."},
    {.key = "StartPreset", .kind = K::kCustom, .control = &T::EditFile3, .default_value = "",
     .load_step = 11, .save_step = 4, .load = LoadStartPreset, .save = SaveStartPreset,
     .hover_also = Controls<&T::CheckBoxStartPreset, &T::Button3>,
     .hover = "Select the first preset to be displayed when Vizmora3 starts."},
    {.key = "LaunchFileStart", .kind = K::kRadio, .control = &T::RadioLaunch1, .default_value = "0",
     .load_step = 12,
     .hover = "Select this option to launch the file when Vizmora starts."},
    {.key = "LaunchFileKey", .kind = K::kRadio, .control = &T::RadioLaunch2, .default_value = "0",
     .load_step = 13,
     .hover = "Select this option to launch the file when pressing the 'T' key while using "
              "Vizmora."},
    {.key = "VideoAdapterName", .kind = K::kCustom, .control = &T::ComboBoxGraphics,
     .load_step = 14, .save_step = 14, .companions = {"VideoAdapterIndex"}, .load = LoadAdapter,
     .save = SaveAdapter,
     .hover_also = Controls<&T::Label15>,
     .hover = "Select the display adapter. If your computer has more than one graphics "
              "card,\n\ryou can choose which one to use to run Vizmora3.\n\rYou can manually "
              "change this in the file settings.ini:\n\rset VideoAdapterIndex to =0 for the "
              "default one, and =1 for the second one."},
    {.key = "FontSizeDefault", .kind = K::kNumber, .control = &T::EditFontSizeDefault,
     .default_value = "24", .load_step = 15, .save_step = 13,
     .hover_also = Controls<&T::Label11>,
     .hover = "Default font size used for the menus,\n\rfor example when pressing the keys 'M' or "
              "'L'."},
    {.key = "FontSizeInfo", .kind = K::kNumber, .control = &T::EditFontSizeInfo,
     .default_value = "48", .load_step = 16, .save_step = 13,
     .hover_also = Controls<&T::Label12>,
     .hover = "Default font size used for the information screen when pressing the key 'N'."},
    {.key = "ShowFPS", .kind = K::kFlag, .control = &T::CheckBoxShowFPS, .default_value = "0",
     .load_step = 17, .save_step = 15,
     .hover = "Show the FPS counter in the top right corner of the screen."},
    {.key = "HideMenusBackground", .kind = K::kFlagOrRemove, .control = &T::CheckBoxTranslucent,
     .default_value = "0", .load_step = 18, .save_step = 15,
     .hover = "Deactivate the dark translucent background for the menus\n\rfor example when "
              "pressing the keys 'M' or 'L'.\n\rThe text will become less visible, enhancing the "
              "visibility of the preset"},
    {.key = "ActivatePresetRating", .kind = K::kFlag, .control = &T::CheckBoxActivatePresetRating,
     .default_value = "0", .load_step = 19, .save_step = 15,
     .hover = "Activate the Vizmora presets rating from 0 to 5.\n\rThe ratings determine how "
              "often the presets will be randomly loaded.\n\rEnabling this option could cause "
              "Vizmora to freeze for a few seconds\n\rwhile loading a large collection of "
              "presets, depending on your system's performance."},
    {.key = "PresetLockOnAtStartup", .kind = K::kFlag, .control = &T::CheckBoxPresetLock,
     .default_value = "0", .load_step = 20, .save_step = 15,
     .hover = "Set Vizmora to lock the current preset,\n\rmeaning it won't randomly transition to "
              "a new preset unless manually changed."},
    {.key = "ShowPresetName", .kind = K::kFlag, .control = &T::CheckBoxShowPresetName,
     .default_value = "0", .load_step = 21, .save_step = 15,
     .hover = "Show the preset's name in the top right corner of the screen.\n\rDisplayed names "
              "for normal .vorn presets will be in white color,\n\rand names for double .vorn2 "
              "presets will be in yellow color.\n\rPress F4 in Vizmora to toggle this setting."},
    {.key = "ShowPresetRating", .kind = K::kFlag, .control = &T::CheckBoxShowPresetRating,
     .default_value = "0", .load_step = 22, .save_step = 15,
     .hover = "Show the preset rating in the top right corner of the screen.\n\rPress the plus "
              "(+) or minus (-) keys to change the rating.\n\rPress F6 in Vizmora to toggle this "
              "setting."},
    {.key = "ShowInformations", .kind = K::kFlag, .control = &T::CheckBoxShowInformations,
     .default_value = "0", .load_step = 23, .save_step = 15,
     .hover = "Show the information screen (normally shown when pressing the 'N' key).\n\rThis "
              "screen gathers useful information for creating or modifying presets,\n\rincluding "
              "debug info, double-presets settings, and sprite controls."},
    {.key = "SequentialPresetOrder", .kind = K::kFlag, .control = &T::CheckBoxSequentialPresetOrder,
     .default_value = "0", .load_step = 24, .save_step = 15,
     .hover = "Load the presets in alphabetical order.\n\rPress the key 'R' in Vizmora to toggle "
              "this setting."},
    {.key = "DoublePresetMode", .kind = K::kFlag, .control = &T::CheckBoxDoublePresetMode,
     .default_value = "0", .load_step = 25, .save_step = 15,
     .hover = "Activate the double preset mode :\n\rA double preset will be created when pressing "
              "the space bar between 2 normal .vorn presets.\n\rThis means the transition will "
              "stop around halfway through the blending of the 2 presets.\n\rWatch my tutorail #3 "
              "on YouTube for more info. Press F9 in Vizmora to toggle this setting."},
    {.key = "FilterVornFiles", .kind = K::kListPosition, .control = &T::ComboBoxFilterVornFiles,
     .default_value = "0", .load_step = 26, .save_step = 16,
     .hover_also = Controls<&T::Label5>,
     .hover = "Choose to display all the presets (.vorn + .vorn2),\n\ror display only the "
              "double-presets (.vorn2),\n\ror only the classic-presets (.vorn).\n\rPress the key "
              "'F' in Vizmora to toggle between the filters."},
    {.key = "TimeBetweenPresets", .kind = K::kDecimal, .control = &T::EditTimeBetweenPresets,
     .default_value = "16.0", .load_step = 27, .save_step = 17,
     .what = "Time between auto preset changes", .tab = kPresetsTab,
     .hover_also = Controls<&T::Label9>,
     .hover = "The automatic interval, in seconds, between two presets when the preset lock is "
              "disabled.\n\rThe time value must be a valid float number (e.g., 20.0 for 20 "
              "seconds, 26.5 for 26.5 seconds).\n\rDefault : 16.0."},
    {.key = "TimeBetweenPresetsRand", .kind = K::kDecimal,
     .control = &T::EditTimeBetweenPresetsRand, .default_value = "10.0", .load_step = 28,
     .save_step = 18, .what = "Addditional random time", .tab = kPresetsTab,
     .hover_also = Controls<&T::Label10>,
     .hover_rule = RandomTimeHover},
    {.key = "NoRepeatPreset", .kind = K::kFlagOrRemove, .control = &T::CheckBoxNOREPEAT,
     .default_value = "0", .load_step = 29, .save_step = 19,
     .hover = "Force Vizmora3 to load the entire preset list only once.\n\rThe preset list will "
              "be randomized and read in sequential order.\n\rIf you activate this option, make "
              "sure your preset folder does not contain any subfolders.\n\rNote : you won't be "
              "able to load another folder if this option is activated."},
    {.key = "BlendTimeAuto", .kind = K::kDecimal, .control = &T::EditBlendTimeAuto,
     .default_value = "2.7", .load_step = 30, .save_step = 20, .what = "Auto preset blend time",
     .tab = kTransitionsTab,
     .hover_also = Controls<&T::Label7>,
     .hover = "Automatic transition time between two presets,\n\rspecified in seconds as a valid "
              "float number (e.g., 2.0 for 2 seconds, 13.5 for 13.5 seconds).\n\rNote: "
              "Transitions do not occur with a double-preset, only between 2 classic .vorn "
              "presets.\n\rDefault : 2.7."},
    {.key = "BlendTimeUser", .kind = K::kDecimal, .control = &T::EditBlendTimeUser,
     .default_value = "1.7", .load_step = 31, .save_step = 21, .what = "User preset blend time",
     .tab = kTransitionsTab,
     .hover_also = Controls<&T::Label8>,
     .hover = "Transition time between two presets manually triggered by pressing the "
              "spacebar.\n\rThe time value must be a valid float number (e.g., 2.0 for 2 seconds, "
              "13.5 for 13.5 seconds).\n\rNote: Transitions do not occur with a double-preset, "
              "only between 2 classic .vorn presets.\n\rYou can change this time by pressing 'B' "
              "(Shift+b). Default : 1.7."},
    {.key = "DisableBox", .kind = K::kInvertedFlag, .control = &T::CheckBoxDisableBOX,
     .default_value = "1", .load_step = 32, .save_step = 22,
     .hover = "Disable the original border zoom effect while transitioning between two "
              "presets.\n\rI believe the transitions look better without this effect."},
    {.key = kTransitionsSection, .kind = K::kCustom, .load_step = 33, .save_step = 23,
     .load = LoadTransitions, .save = SaveTransitions,
     .hover_also = GroupBoxAndTransitions,
     .hover = "Choose the transition to use for auto mode and when pressing the spacebar.\n\rSome "
              "transitions are specifically designed for creating double-presets only.\n\rFor "
              "instance, 'cross2' does not fully blend and should not be used as a soft "
              "transition.\n\rIn Vizmora, press 'P' to choose a transition pattern."},
    {.key = "MaxFPS", .kind = K::kCustom, .control = &T::ComboBoxFPS, .default_value = "60",
     .load_step = 34, .save_step = 25, .load = LoadFrameRate, .save = SaveFrameRate,
     .hover_also = Controls<&T::Label4>,
     .hover = "Choose the number of frames per second.\n\rA few presets may not work well on a "
              "FPS higher than 60. Default : 60."},
    {.key = "MeshSize", .kind = K::kDigitsNumber, .control = &T::ComboBoxMeshSize,
     .default_value = "64", .load_step = 35, .save_step = 24, .what = "Mesh Size",
     .tab = kGraphicsTab,
     .hover_also = Controls<&T::Label6>,
     .hover = "Increasing the mesh size can improve visual sharpness but also increases CPU "
              "load.\n\rHowever, the difference in visual quality may be minimal and not worth "
              "it.\n\rI do not recommend changing this value unless you have a very powerful "
              "computer.\n\rMaximum recommended: 192. Default : 64."},
    {.key = "Configured", .kind = K::kCustom, .save_step = 5, .save = SaveConfigured},
};
// clang-format on

int DefaultInt(const char* text) {
  // Starts at 0 so that the result is defined even if the parse stores nothing; what the parse
  // returns is not looked at. For a row with default_value "24" the result is 24.
  int value = 0;
  ParseStoredInt(text, &value);
  return value;
}

// Reads the widget pointer through the member pointer held in the variant. std::get throws
// std::bad_variant_access unless Widget is exactly the class the row's control was declared with,
// so a row's kind and its control must agree: a kFlag row needs a QCheckBox, a kRadio row a
// QRadioButton. A const form still gives a widget that can be changed, because only the pointer is
// const.
template <typename Widget>
Widget* Get(const TForm1& form, const Control& control) {
  return form.*std::get<Widget * TForm1::*>(control);
}

// Lets one kind serve both sorts of control: kNumber covers the list of AutoHardCutMode and the
// field of FontSizeDefault. What is not a list is taken for a line edit, so calling this for a
// check box throws from std::get.
std::string ControlText(const TForm1& form, const Control& control) {
  if (std::holds_alternative<QComboBox * TForm1::*>(control))
    return ListText(Get<QComboBox>(form, control));
  return platform::BytesFromText(Get<QLineEdit>(form, control)->text());
}

// The counterpart of ControlText, with the same split and the same limit to lists and line edits.
// The text comes as the file's bytes; a field needs it converted to a QString first, while
// SetListText takes the bytes themselves.
void SetControlText(const TForm1& form, const Control& control, const std::string& text) {
  if (std::holds_alternative<QComboBox * TForm1::*>(control)) {
    SetListText(Get<QComboBox>(form, control), text);
  } else {
    SetFieldText(Get<QLineEdit>(form, control), platform::TextFromBytes(text));
  }
}

}  // namespace

// Shows one row's stored value in its control. LoadOptions calls it for the whole table and Reload
// in merge.cpp for single options after a save, so it must also work on controls that already show
// something else.
void LoadOption(TForm1& form, const Option& option, const SettingsFile& file) {
  // A row's own load function replaces the switch entirely; its kind then has no effect on
  // loading.
  if (option.load != nullptr) {
    option.load(form, file, option);
    return;
  }
  // A lambda, so that the default is parsed as an integer just for the kinds that ask for one.
  // Text rows, with defaults such as "" or "16.0", do not come through here.
  auto stored_int = [&] {
    return file.ReadInt(kSettingsSection, option.key, DefaultInt(option.default_value));
  };
  switch (option.kind) {
    case K::kFlag:
    case K::kFlagOrRemove:
      // Exactly 1 checks the box; a stored 2 or -1 shows as unchecked.
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() == 1);
      break;
    case K::kFlagUnlessZero:
      // Here any value but 0 checks the box, so a stored 2 shows as checked, unlike for kFlag.
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() != 0);
      break;
    case K::kInvertedFlag:
      // The box is worded the other way round from the key. DisableESCtoExitFS has off_value 1: a
      // stored 1 unchecks the box, while 0, or no key and so the default "0", checks it.
      Get<QCheckBox>(form, option.control)->setChecked(stored_int() != option.off_value);
      break;
    case K::kRadio:
      // Nothing is unchecked here, since the other button of the group may be the one that was
      // just selected. When LaunchFileStart and LaunchFileKey are both 1, the one with the later
      // load step, LaunchFileKey, ends up selected. Code that loads again must clear the buttons
      // first, as Reload does.
      if (stored_int() == 1) Get<QRadioButton>(form, option.control)->setChecked(true);
      break;
    case K::kText:
    case K::kNumber:
    case K::kDigitsNumber:
    case K::kDecimal:
      // The stored text is shown unchecked, even where it is no valid number. For kDecimal and
      // kDigitsNumber it is the save that tests it, so a bad value in the file stays visible until
      // the user corrects it.
      SetControlText(form, option.control,
                     file.ReadText(kSettingsSection, option.key, option.default_value));
      break;
    case K::kListPosition: {
      // Any value that names no item leaves the first one, the designed choice.
      QComboBox* list = Get<QComboBox>(form, option.control);
      // The file counts from 1 and the list from 0: a stored 2 selects item 1. The default 0, a
      // negative number or one past the end gives item 0.
      const int position = stored_int();
      const int item = position >= 1 && position <= list->count() ? position - 1 : 0;
      // Goes by the item's text through SetListText, not by index, so that a list already showing
      // this item runs no change reaction.
      SetListText(list, list->itemText(item).toStdString());
      break;
    }
    // Reached just by a custom row without a load function. The one such row, Configured, has no
    // load step, so neither LoadOptions nor Reload gets here with it.
    case K::kCustom:
      break;
  }
}

// Writes one row's control into `file`, or returns a rejection. In the kinds below the check comes
// before the write, so a rejected row leaves its key as it was. WindowWritesWhatFileHolds in
// merge.cpp also calls this on a copy of the file, just to compare the outcome, so a save must put
// its values in the `file` it is given and nowhere else.
SaveResult SaveOption(TForm1& form, const Option& option, SettingsFile& file) {
  if (option.save != nullptr) return option.save(form, file, option);
  auto checked = [&] { return Get<QCheckBox>(form, option.control)->isChecked(); };
  auto write_int = [&](int value) { file.WriteInt(kSettingsSection, option.key, value); };
  // Gathers the message, the control at fault and its tab for the caller. Rows of kind
  // kDigitsNumber and kDecimal can end here, so each needs .what and .tab in the table; .what in
  // particular is built into a std::string, which must not be done from a null pointer.
  auto reject = [&] {
    return Rejection{InvalidCharacters(option.what), ControlOf(form, option.control), option.tab};
  };
  switch (option.kind) {
    case K::kFlag:
    case K::kFlagUnlessZero:
      // The value is normalised: a ForcePS3Shaders of 2 in the file loads as checked and is saved
      // as 1.
      write_int(checked() ? 1 : 0);
      break;
    case K::kFlagOrRemove:
      if (checked()) {
        write_int(1);
      } else {
        // With the key gone the next load uses the default, so a row of this kind must have a
        // default that reads as unchecked; all of them have "0".
        file.RemoveKey(kSettingsSection, option.key);
      }
      break;
    case K::kInvertedFlag:
      if (checked()) {
        // The next load then compares the default with off_value, and the two must differ for the
        // box to come back checked. For DisableESCtoExitFS they are 0 and 1.
        file.RemoveKey(kSettingsSection, option.key);
      } else {
        write_int(option.off_value);
      }
      break;
    case K::kDigitsNumber:
      // Only this kind is checked before the conversion; it then shares the write of kNumber,
      // whose text goes to StrToInt untested. The order of the two cases matters for the fall
      // through.
      if (!IsDigitText(ControlText(form, option.control))) return reject();
      [[fallthrough]];
    case K::kNumber:
      write_int(StrToInt(ControlText(form, option.control)));
      break;
    case K::kDecimal: {
      // A time is written exactly as typed once it holds only digits and points.
      const std::string text = ControlText(form, option.control);
      // What counts as a valid time, an empty field included, is decided by IsDecimalText alone;
      // there is no conversion afterwards that would catch a bad text.
      if (!IsDecimalText(text)) return reject();
      file.WriteText(kSettingsSection, option.key, text);
      break;
    }
    case K::kListPosition: {
      const int item = Get<QComboBox>(form, option.control)->currentIndex();
      // The reverse of the load's count: item 1 is written as 2. A list with nothing selected has
      // index -1, and then the key keeps what the file holds instead of becoming 0.
      if (item >= 0) write_int(item + 1);
      break;
    }
    // These kinds have no general way of saving. LaunchFilePath and the custom rows with a save
    // step bring their own save function, and LaunchFileParam and the two launch modes have no
    // save step because they are companions of LaunchFilePath. A new row of these kinds is not
    // written unless it does one or the other.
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
  // Made into a std::string so that characters are compared, not pointers. This row's key is the
  // name of a section, so the keys to ask about are those of the transitions. They are merged one
  // by one, so some may be kept and others not; one that is not kept is enough for the row to be
  // saved.
  if (std::string(option.key) == kTransitionsSection) {
    return std::all_of(std::begin(kTransitions), std::end(kTransitions),
                       [&](const Transition& t) { return file.Kept(kTransitionsSection, t.key); });
  }
  // MergingSave::Open marks all keys of an option together, so a row and its companions, such as
  // Fullscreen and ShowMenu, are normally kept or written as one. The list holds at least the
  // row's own key, so all_of is not true merely for want of keys.
  const std::vector<std::string> keys = KeysWritten(option);
  return std::all_of(keys.begin(), keys.end(),
                     [&](const std::string& key) { return file.Kept(kSettingsSection, key); });
}

// The rows that take part on one side, by their step on that side.
std::vector<const Option*> InStepOrder(int Option::*step) {
  // A step of 0 means the row takes no part on that side. The numbers give only an order, so gaps
  // do no harm: Configured, last in the table, is the third row saved, with step 5 after 3 and 4.
  // The pointers stay valid because the table is const and lives as long as the program.
  std::vector<const Option*> rows;
  for (const Option& option : kOptions)
    if (option.*step != 0) rows.push_back(&option);
  // A plain sort could swap rows with equal steps; FontSizeDefault and FontSizeInfo both have save
  // step 13 and must stay in this order.
  std::stable_sort(rows.begin(), rows.end(),
                   [step](const Option* a, const Option* b) { return a->*step < b->*step; });
  return rows;
}

}  // namespace

// Hands out the table itself. MergeOption keeps pointers to its rows and MergingSave::Saved
// compares addresses, so callers must hold rows by reference, not copy them. The table is filled
// during static initialisation, so another file's static initialiser must not count on it.
const std::vector<Option>& Options() {
  return kOptions;
}

// Gives any control as a plain widget, or null for a row without one, such as the transitions and
// Configured. The stated return type is needed because std::visit wants the same type from every
// alternative, and if constexpr because a monostate cannot be applied to the form.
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

// Each control's change reaction runs before the next row is loaded, so a load step also decides
// which controls a reaction finds already filled. The order is worked out on the first call and
// reused.
void LoadOptions(TForm1& form, const SettingsFile& file) {
  static const std::vector<const Option*> order = InStepOrder(&Option::load_step);
  for (const Option* option : order) LoadOption(form, *option, file);
}

// Stops at the first rejection. Rows with earlier steps are then already written to `file` and
// reported through `saved`, and the later ones are not: when MeshSize, step 24, is rejected,
// MaxFPS, step 25, is not reached. MergingSave::Finish allows for such a half-done save.
SaveResult SaveOptions(TForm1& form, SettingsFile& file,
                       const std::function<void(const Option&)>& saved) {
  static const std::vector<const Option*> order = InStepOrder(&Option::save_step);
  for (const Option* option : order) {
    // A row whose keys are all kept skips its checks too, so an invalid text in the window does
    // not stop the save when the file's value is the one that stays. It still counts as passed and
    // is reported below.
    if (!AllKept(file, *option)) {
      if (SaveResult rejection = SaveOption(form, *option, file)) return rejection;
    }
    // The callback is optional, and calling an empty std::function would throw. It gets the
    // table's own row, which Saved recognises by address.
    if (saved) saved(*option);
  }
  return std::nullopt;
}

// The row's own key comes first, and NameOf in merge.cpp relies on that when it falls back to
// keys.front(). LaunchFilePath gives four keys: itself and its three companions. For the
// transitions row the result would be the section's name, so callers handle that row before they
// ask.
std::vector<std::string> KeysWritten(const Option& option) {
  std::vector<std::string> keys{option.key};
  keys.insert(keys.end(), option.companions.begin(), option.companions.end());
  return keys;
}

// `what` starts the sentence, so the table words it as the user should read it: "Mesh Size
// contains invalid characters".
std::string InvalidCharacters(const char* what) {
  return std::string(what) + " contains invalid characters\n\rPlease enter a valid numeric value.";
}

}  // namespace vz::settings
