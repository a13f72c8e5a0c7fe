// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings window, the application's main window.
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <array>
#include <string>
#include <vector>

#include "platform/click_label.h"
#include "platform/file_dialog.h"
#include "platform/form.h"
#include "settings/baseline.h"
#include "settings/screen_arguments.h"
#include "settings/settings_file.h"
#include "settings/transitions.h"

class TForm1 : public vz::platform::Form {
 public:
  // `arguments` are the command-line arguments after the program name.
  explicit TForm1(std::vector<std::string> arguments);
  ~TForm1() override;

  // Runs once, when the window is created: empties the help labels, fills the adapter list
  // and gives every option its designed state.
  void FormCreate();
  // Runs when the application shows its main window: decides which window the user sees.
  void FormShow();

  // Lists the display devices attached to the desktop in ComboBoxGraphics, the primary
  // one first and selected, and records its name in PrimaryAdapterName.
  void FillAdapterList();
  // Sets the controls from settings.ini; a missing file gives every control its default.
  void LoadSettings();
  // The state of a window without settings.ini: the notice shown, Save off, the folder
  // looked in named and a choice of the file offered.
  void ShowSettingsNotFound();
  // Lets the user choose the visualizer's settings.ini, loads it and remembers it.
  void ChooseSettingsFile();
  // Shows or hides LabelEditing for the file edited now.
  void ShowEditedFile();
  // LabelLookedIn's text: the folder looked in, and the choice in the theme's link colour.
  void ShowLookedIn();

  // The settings file the window edits: settings.ini in the current folder, the file named
  // with --settings, or the one chosen before (settings/settings_location.h).
  std::string SettingsPath = vz::settings::kSettingsFileName;

  // "Save": checks the fields and writes them into settings.ini.
  void Button1Click();
  // The two "Select" buttons.
  void Button2Click();
  void Button3Click();

  // Change reactions; they run for changes by the program as for changes by the user.
  void EditFile1Change();
  void EditFile3Change();
  void CheckBoxStartPresetChange();
  void CheckBoxPROTECTfullscreenChange();
  void ComboBoxFPSChange();
  void ComboBoxMeshSizeChange();
  void TimeFieldChange(QLineEdit* field);

  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QWidget* TabSheet3;
  QWidget* TabSheet5;
  QWidget* TabSheet4;
  QLabel* LabelH;
  QLabel* LabelHH;
  QLabel* LabelHHH;
  QLabel* LabelHHHH;
  QLabel* LabelHHHHH;
  QPushButton* Button1;
  QLabel* LabelNotFound;
  // Shown instead when settings.ini exists but cannot be read: why, and that Save is off.
  QLabel* LabelNotRead;
  // Under LabelNotFound: the folder looked in and a link to choose the file.
  QLabel* LabelLookedIn;
  // In the notices' place while none shows: the file edited, when it is not settings.ini in
  // the current folder (chosen before, or named with --settings).
  QLabel* LabelEditing = nullptr;
  QLabel* LabelSaved;

  // " Common Settings "
  QLabel* Label1;
  QComboBox* ComboBoxWindowMode;
  QLabel* Label2;
  QComboBox* ComboBoxAlwaysOnTop;
  QLabel* Label3;
  QComboBox* ComboBoxHardCutMode;
  QCheckBox* CheckBoxESCtoexitfullscreen;
  QCheckBox* CheckBoxPROTECTfullscreen;
  QCheckBox* CheckBoxForcePS3;
  QCheckBox* CheckBoxShowMouse;
  QLabel* Label13;
  QLineEdit* EditFile1;
  QPushButton* Button2;
  QLabel* Label14;
  QLineEdit* EditFile2;
  QRadioButton* RadioLaunch1;
  QRadioButton* RadioLaunch2;

  // " Graphics "
  QLabel* Label15;
  QComboBox* ComboBoxGraphics;
  QLabel* Label6;
  QComboBox* ComboBoxMeshSize;
  QLabel* Label4;
  QComboBox* ComboBoxFPS;
  QCheckBox* CheckBoxShowFPS;
  QCheckBox* CheckBoxTranslucent;
  QLabel* Label11;
  QLineEdit* EditFontSizeDefault;
  QLabel* Label12;
  QLineEdit* EditFontSizeInfo;

  // " Presets "
  QCheckBox* CheckBoxActivatePresetRating;
  QCheckBox* CheckBoxPresetLock;
  QCheckBox* CheckBoxShowPresetName;
  QCheckBox* CheckBoxShowPresetRating;
  QCheckBox* CheckBoxShowInformations;
  QCheckBox* CheckBoxSequentialPresetOrder;
  QCheckBox* CheckBoxDoublePresetMode;
  QLabel* Label5;
  QComboBox* ComboBoxFilterVornFiles;
  QCheckBox* CheckBoxStartPreset;
  QLineEdit* EditFile3;
  QPushButton* Button3;
  QLabel* Label9;
  QLineEdit* EditTimeBetweenPresets;
  QLabel* Label10;
  QLineEdit* EditTimeBetweenPresetsRand;
  QCheckBox* CheckBoxNOREPEAT;

  // "Transitions"
  QLabel* Label7;
  QLineEdit* EditBlendTimeAuto;
  QLabel* Label8;
  QLineEdit* EditBlendTimeUser;
  QCheckBox* CheckBoxDisableBOX;
  QGroupBox* GroupBox1;
  // CheckBoxTRzoom ... CheckBoxTRcross2, in the order of vz::settings::kTransitions.
  std::array<QCheckBox*, vz::settings::kTransitionCount> TransitionBoxes;

  // "Help": the heading, the ten troubleshooting links (item 1 is LabelH0, items 2 to 10
  // are LabelH2 to LabelH10) and the red note. What a link does is the help's (help/).
  QLabel* LabelH1;
  vz::platform::ClickLabel* LabelH0;
  vz::platform::ClickLabel* LabelH2;
  vz::platform::ClickLabel* LabelH3;
  vz::platform::ClickLabel* LabelH4;
  vz::platform::ClickLabel* LabelH5;
  vz::platform::ClickLabel* LabelH6;
  vz::platform::ClickLabel* LabelH7;
  vz::platform::ClickLabel* LabelH8;
  vz::platform::ClickLabel* LabelH9;
  vz::platform::ClickLabel* LabelH10;
  QLabel* Label16;

  // The window and settings.ini as they last agreed (after the load, then each save).
  vz::settings::Baseline SettingsBaseline;

  vz::platform::OpenDialog OpenDialog1;
  vz::platform::OpenDialog OpenDialog2;
  vz::platform::OpenDialog OpenDialogSettings;

 protected:
  void FormClose() override;
  // With unsaved changes, asks whether to save them, drop them or stay.
  bool FormCloseQuery() override;

 private:
  void BuildPages();
  void BuildStrip();
  void BuildCommonTab();
  void BuildGraphicsTab();
  void BuildPresetsTab();
  void BuildTransitionsTab();
  void BuildHelpTab();
  void ConnectReactions();

  std::vector<std::string> arguments_;
};

// The description of the primary display device; empty when the system reports none. It
// is what VideoAdapterName means when the key is missing.
extern std::string PrimaryAdapterName;

// The four windows, created hidden at start in this order; each reaches the others here
// (Form2, Form3 and Form4 with the arguments that open them, in screen_arguments.h).
extern TForm1* Form1;
