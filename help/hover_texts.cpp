#include "help/hover_texts.h"

namespace vz::help {
namespace {

using T = TForm1;

template <auto... Members>
std::vector<QWidget*> Controls(const TForm1& form) {
  return {form.*Members...};
}

// GroupBox1 and the 30 transition boxes inside it.
std::vector<QWidget*> GroupBoxAndTransitions(const TForm1& form) {
  std::vector<QWidget*> controls{form.GroupBox1};
  controls.insert(controls.end(), form.TransitionBoxes.begin(), form.TransitionBoxes.end());
  return controls;
}

}  // namespace

const std::vector<HoverTab>& HoverTabs() {
  static const std::vector<HoverTab> tabs = {
      // " Common Settings "
      {&T::LabelH,
       {
           {"Label1MouseEnter", Controls<&T::Label1, &T::ComboBoxWindowMode>,
            "Choose whether to start Vizmora in windowed mode or fullscreen mode.\n\rYou can "
            "double-click with the right mouse button anywhere on the window to switch "
            "between\n\rwindowed and fullscreen mode, or press ALT+ENTER.\n\rDefault : Window "
            "Mode."},
           {"Label2MouseEnter", Controls<&T::Label2, &T::ComboBoxAlwaysOnTop>,
            "Choose the 'Always On Top' behavior.\n\rIf set to 'Auto', 'Always On Top' will be "
            "enabled only when in borderless and fullscreen mode.\n\rAn \"Always On Top\" window "
            "stays on the screen, visible above all other windows.\n\rDefault : Auto."},
           {"Label3MouseEnter", Controls<&T::Label3>,
            "Choose whether to start Vizmora in Hard Cut Mode.\n\rSelect a value from 1 to 6 to "
            "automatically change presets based on beat detection.\n\rYou can activate Hard Cut "
            "Mode by pressing F8.\n\rDefault : 0."},
           {"ComboBoxHardCutModeMouseEnter", Controls<&T::ComboBoxHardCutMode>,
            "If you need more information about the hardcuts, watch my tutorial #2 on "
            "YouTube.\n\rDefault : 0."},
           {"CheckBoxESCtoexitfullscreenMouseEnter", Controls<&T::CheckBoxESCtoexitfullscreen>,
            "If this option is checked, you will be able to exit fullscreen mode by pressing the "
            "ESC key."},
           {"CheckBoxPROTECTfullscreenMouseEnter", Controls<&T::CheckBoxPROTECTfullscreen>,
            "If this option is checked,\n\rthe only way to enter or exit fullscreen will be to "
            "press the keys ALT+ENTER.\n\rDouble-clicking and pressing ESC will be disabled and "
            "won't toggle fullscreen mode.\n\rUse this option to ensure that you don't "
            "accidentally exit fullscreen mode."},
           {"CheckBoxForcePS3MouseEnter", Controls<&T::CheckBoxForcePS3>,
            "This option should always be checked unless you want to debug a preset.\n\rIn case of "
            "a shader error, Vizmora3 will automatically update the shader to a newer "
            "version.\n\rThis means you'll only see the same error no matter what went "
            "wrong.\n\rSo, deactivate this option only if you want to see the real error message "
            "and debug a preset."},
           {"CheckBoxShowMouseMouseEnter", Controls<&T::CheckBoxShowMouse>,
            "Show the mouse pointer and menus in fullscreen mode.\n\rThis is very handy if you "
            "want to create or modify presets while in fullscreen."},
           {"Label13MouseEnter", Controls<&T::Label13, &T::EditFile1, &T::Button2>,
            "Choose a file to launch with Vizmora.\n\rThis file could be another program such as "
            "Winamp, Spotify, a video game,\n\ror any other type of application or file.\n\rClick "
            "on the button 'Select' to choose the file."},
           {"Label14MouseEnter", Controls<&T::Label14, &T::EditFile2>,
            "If the program supports optional command line parameters,\n\ryou can enter them "
            "here."},
           {"RadioLaunch1MouseEnter", Controls<&T::RadioLaunch1>,
            "Select this option to launch the file when Vizmora starts."},
           {"RadioLaunch2MouseEnter", Controls<&T::RadioLaunch2>,
            "Select this option to launch the file when pressing the 'T' key while using Vizmora."},
       }},
      // " Graphics "
      {&T::LabelHH,
       {
           {"Label15MouseEnter", Controls<&T::Label15, &T::ComboBoxGraphics>,
            "Select the display adapter. If your computer has more than one graphics card,\n\ryou "
            "can choose which one to use to run Vizmora3.\n\rYou can manually change this in the "
            "file settings.ini:\n\rset VideoAdapterIndex to =0 for the default one, and =1 for the "
            "second one."},
           {"Label6MouseEnter", Controls<&T::Label6, &T::ComboBoxMeshSize>,
            "Increasing the mesh size can improve visual sharpness but also increases CPU "
            "load.\n\rHowever, the difference in visual quality may be minimal and not worth "
            "it.\n\rI do not recommend changing this value unless you have a very powerful "
            "computer.\n\rMaximum recommended: 192. Default : 64."},
           {"Label4MouseEnter", Controls<&T::Label4, &T::ComboBoxFPS>,
            "Choose the number of frames per second.\n\rA few presets may not work well on a FPS "
            "higher than 60. Default : 60."},
           {"CheckBoxShowFPSMouseEnter", Controls<&T::CheckBoxShowFPS>,
            "Show the FPS counter in the top right corner of the screen."},
           {"CheckBoxTranslucentMouseEnter", Controls<&T::CheckBoxTranslucent>,
            "Deactivate the dark translucent background for the menus\n\rfor example when pressing "
            "the keys 'M' or 'L'.\n\rThe text will become less visible, enhancing the visibility "
            "of the preset"},
           {"Label11MouseEnter", Controls<&T::Label11, &T::EditFontSizeDefault>,
            "Default font size used for the menus,\n\rfor example when pressing the keys 'M' or "
            "'L'."},
           {"Label12MouseEnter", Controls<&T::Label12, &T::EditFontSizeInfo>,
            "Default font size used for the information screen when pressing the key 'N'."},
       }},
      // " Presets "
      {&T::LabelHHH,
       {
           {"CheckBoxActivatePresetRatingMouseEnter", Controls<&T::CheckBoxActivatePresetRating>,
            "Activate the Vizmora presets rating from 0 to 5.\n\rThe ratings determine how often "
            "the presets will be randomly loaded.\n\rEnabling this option could cause Vizmora to "
            "freeze for a few seconds\n\rwhile loading a large collection of presets, depending on "
            "your system's performance."},
           {"CheckBoxPresetLockMouseEnter", Controls<&T::CheckBoxPresetLock>,
            "Set Vizmora to lock the current preset,\n\rmeaning it won't randomly transition to a "
            "new preset unless manually changed."},
           {"CheckBoxShowPresetNameMouseEnter", Controls<&T::CheckBoxShowPresetName>,
            "Show the preset's name in the top right corner of the screen.\n\rDisplayed names for "
            "normal .vorn presets will be in white color,\n\rand names for double .vorn2 presets "
            "will be in yellow color.\n\rPress F4 in Vizmora to toggle this setting."},
           {"CheckBoxShowPresetRatingMouseEnter", Controls<&T::CheckBoxShowPresetRating>,
            "Show the preset rating in the top right corner of the screen.\n\rPress the plus (+) "
            "or minus (-) keys to change the rating.\n\rPress F6 in Vizmora to toggle this "
            "setting."},
           {"CheckBoxShowInformationsMouseEnter", Controls<&T::CheckBoxShowInformations>,
            "Show the information screen (normally shown when pressing the 'N' key).\n\rThis "
            "screen gathers useful information for creating or modifying presets,\n\rincluding "
            "debug info, double-presets settings, and sprite controls."},
           {"CheckBoxSequentialPresetOrderMouseEnter", Controls<&T::CheckBoxSequentialPresetOrder>,
            "Load the presets in alphabetical order.\n\rPress the key 'R' in Vizmora to toggle "
            "this setting."},
           {"CheckBoxDoublePresetModeMouseEnter", Controls<&T::CheckBoxDoublePresetMode>,
            "Activate the double preset mode :\n\rA double preset will be created when pressing "
            "the space bar between 2 normal .vorn presets.\n\rThis means the transition will stop "
            "around halfway through the blending of the 2 presets.\n\rWatch my tutorail #3 on "
            "YouTube for more info. Press F9 in Vizmora to toggle this setting."},
           {"Label5MouseEnter", Controls<&T::Label5, &T::ComboBoxFilterVornFiles>,
            "Choose to display all the presets (.vorn + .vorn2),\n\ror display only the "
            "double-presets (.vorn2),\n\ror only the classic-presets (.vorn).\n\rPress the key 'F' "
            "in Vizmora to toggle between the filters."},
           {"CheckBoxStartPresetMouseEnter",
            Controls<&T::CheckBoxStartPreset, &T::EditFile3, &T::Button3>,
            "Select the first preset to be displayed when Vizmora3 starts."},
           {"Label9MouseEnter", Controls<&T::Label9, &T::EditTimeBetweenPresets>,
            "The automatic interval, in seconds, between two presets when the preset lock is "
            "disabled.\n\rThe time value must be a valid float number (e.g., 20.0 for 20 seconds, "
            "26.5 for 26.5 seconds).\n\rDefault : 16.0."},
           {"Label10MouseEnter", Controls<&T::Label10, &T::EditTimeBetweenPresetsRand>, nullptr},
           {"CheckBoxNOREPEATMouseEnter", Controls<&T::CheckBoxNOREPEAT>,
            "Force Vizmora3 to load the entire preset list only once.\n\rThe preset list will be "
            "randomized and read in sequential order.\n\rIf you activate this option, make sure "
            "your preset folder does not contain any subfolders.\n\rNote : you won't be able to "
            "load another folder if this option is activated."},
       }},
      // "Transitions"
      {&T::LabelHHHH,
       {
           {"Label7MouseEnter", Controls<&T::Label7, &T::EditBlendTimeAuto>,
            "Automatic transition time between two presets,\n\rspecified in seconds as a valid "
            "float number (e.g., 2.0 for 2 seconds, 13.5 for 13.5 seconds).\n\rNote: Transitions "
            "do not occur with a double-preset, only between 2 classic .vorn presets.\n\rDefault : "
            "2.7."},
           {"Label8MouseEnter", Controls<&T::Label8, &T::EditBlendTimeUser>,
            "Transition time between two presets manually triggered by pressing the "
            "spacebar.\n\rThe time value must be a valid float number (e.g., 2.0 for 2 seconds, "
            "13.5 for 13.5 seconds).\n\rNote: Transitions do not occur with a double-preset, only "
            "between 2 classic .vorn presets.\n\rYou can change this time by pressing 'B' "
            "(Shift+b). Default : 1.7."},
           {"CheckBoxDisableBOXMouseEnter", Controls<&T::CheckBoxDisableBOX>,
            "Disable the original border zoom effect while transitioning between two presets.\n\rI "
            "believe the transitions look better without this effect."},
           {"GroupBox1MouseEnter", GroupBoxAndTransitions,
            "Choose the transition to use for auto mode and when pressing the spacebar.\n\rSome "
            "transitions are specifically designed for creating double-presets only.\n\rFor "
            "instance, 'cross2' does not fully blend and should not be used as a soft "
            "transition.\n\rIn Vizmora, press 'P' to choose a transition pattern."},
       }},
      // "Help": the red note; the links are in troubleshooting.cpp
      {&T::LabelHHHHH,
       {
           {"Label16MouseEnter", Controls<&T::Label16>,
            "Also, click on File > New to see the full waveform."},
       }},
  };
  return tabs;
}

std::string Label10Text(std::string_view random_time, std::string_view time_between) {
  std::string text =
      "Additional random time added to the time between two presets.\n\rHere, the value is ";
  text += random_time;
  text += " seconds,";
  text += "\n\r";
  text += "meaning a random number of seconds between 0 and ";
  text += random_time;
  text += " will be added to ";
  text += time_between;
  return text;
}

}  // namespace vz::help
