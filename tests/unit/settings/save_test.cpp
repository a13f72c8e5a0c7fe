// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Saving: control states to the bytes of settings.ini, and every check that stops a save.
#include <functional>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using SaveTest = SettingsWindowTest;
using vz::settings::IsTextRed;
using vz::settings::SetListText;

// Drives the settings window through Button1Click and compares what reaches settings.ini, along
// with the messages, red marks, open tab and "Saved!" notice. A test writes the file first, since
// LoadWindow reads it, then changes controls, saves, and reads back through StoredValue or
// ReadSettings. The save handles its keys in a fixed order, and a failed check keeps what came
// before it. The stop tests rely on that order: each names a key that must be present and a later
// one that must be absent, so reordering the save means revisiting their tables.
constexpr const char* kForeignFile =
    "; Vizmora settings\r\n"
    "[settings]\r\n"
    "SomeVisualizerKey=abc\r\n"
    "fullscreen=1\r\n"
    "ShowMenu=1\r\n"
    "; a comment\r\n"
    "MaxFPS=0090\r\n"
    "VideoAdapterIndex=3\r\n"
    "FontSizeDefault=30\r\n"
    "\r\n"
    "[Other]\r\n"
    "x = 1\r\n"
    "\r\n"
    "[transitions]\r\n"
    "zoom=0\r\n"
    "custom=5\r\n";

// The expected bytes show the merge rules at work. Known keys are updated on their own line
// (MaxFPS=0090 becomes 90, FontSizeDefault 30 becomes 24), VideoAdapterIndex goes, and unknown
// keys, comments and sections stay put. Keys the file lacked follow the last stored key of their
// section, in the order they are saved. Spacing is normalised too: "x = 1" becomes "x=1", and a
// blank line appears before [settings].
TEST_F(SaveTest, WritesEveryKeyAndKeepsWhatItDoesNotKnowInPlace) {
  WriteSettings(kForeignFile);
  TForm1& w = LoadWindow();
  SetListText(w.ComboBoxAlwaysOnTop, "Always ON");
  w.EditFontSizeDefault->setText("24");
  w.CheckBoxTranslucent->setChecked(true);
  // Two dots pass, because the check on the time fields accepts this text and stores it as typed
  // rather than as a converted number.
  w.EditTimeBetweenPresets->setText("1.2.3");
  // Starts counting just before the save, so that only renames made by Button1Click are seen.
  ReplacementCounter replacements(folder);
  w.Button1Click();

  // All the changed keys must arrive in one replacement of the file, not one per key.
  EXPECT_EQ(replacements.Count(), 1);
  EXPECT_TRUE(messages.empty());
  // The window is never shown here, so isVisible() would be false whatever the label's state;
  // isVisibleTo asks whether it would show along with its window.
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  // Compares the whole file, so a moved line, a changed line ending or a lost comment fails as
  // surely as a wrong value.
  EXPECT_EQ(ReadSettings(),
            "; Vizmora settings\r\n"
            "\r\n"
            "[settings]\r\n"
            "SomeVisualizerKey=abc\r\n"
            "fullscreen=1\r\n"
            "ShowMenu=0\r\n"
            "; a comment\r\n"
            "MaxFPS=90\r\n"
            "FontSizeDefault=24\r\n"
            "StartPreset=0\r\n"
            "Configured=2\r\n"
            "AlwaysOnTop=1\r\n"
            "ForcePS3Shaders=1\r\n"
            "AutoHardCutMode=0\r\n"
            "FontSizeInfo=48\r\n"
            "ShowFPS=0\r\n"
            "HideMenusBackground=1\r\n"
            "ActivatePresetRating=0\r\n"
            "PresetLockOnAtStartup=0\r\n"
            "ShowPresetName=0\r\n"
            "ShowPresetRating=0\r\n"
            "ShowInformations=0\r\n"
            "SequentialPresetOrder=0\r\n"
            "DoublePresetMode=0\r\n"
            "FilterVornFiles=1\r\n"
            "TimeBetweenPresets=1.2.3\r\n"
            "TimeBetweenPresetsRand=10.0\r\n"
            "BlendTimeAuto=2.7\r\n"
            "BlendTimeUser=1.7\r\n"
            "MeshSize=64\r\n"
            "\r\n"
            "[Other]\r\n"
            "x=1\r\n"
            "\r\n"
            "[transitions]\r\n"
            "zoom=0\r\n"
            "custom=5\r\n"
            "side=1\r\nplasma=1\r\nplasma2=1\r\nplasma3=1\r\ncercle=1\r\nsquare=0\r\nsnail=1\r\n"
            "snail2=0\r\nsnail3=0\r\ntriangle=1\r\ndonuts=0\r\ncorner=1\r\npatches=1\r\n"
            "checkerboard=0\r\nbubbles=0\r\nstars=0\r\nstars2=0\r\nclock=1\r\nnuclear=0\r\n"
            "arrow=1\r\ncisor=0\r\nwave=0\r\ncurtain=1\r\nvertical=0\r\nhorizontal=0\r\n"
            "linesvertical=0\r\nlineshorizontal=0\r\ncross=0\r\ncross2=0\r\n");
}

// One row of the load and save table: the lines placed under [settings] and what each key must
// hold after an untouched save.
struct RoundTrip {
  // May hold several lines joined by \r\n; the test adds the section header and the last line
  // ending.
  const char* stored;
  std::vector<std::pair<const char*, const char*>> after;  // value nullptr: key removed
};

// The value is 40000 digits plus ".5", 40002 characters, which is beyond the 32767 a QLineEdit
// holds by default. It lives at namespace scope because the table keeps bare pointers into it.
const std::string kLongTime = "TimeBetweenPresets=" + std::string(40000, '7') + ".5";

// Loads each row and saves it without touching a control, so any difference comes from the mapping
// between keys and controls.
TEST_F(SaveTest, LoadThenSaveMapsEachKeyBack) {
  // A nullptr row is a state the save expresses by leaving the key out, such as ShowMouse=0. Other
  // rows show values brought to one form: ForcePS3Shaders=5 becomes 1, FontSizeInfo=0060 becomes
  // 60 and MaxFPS=unlimited becomes 0. In the last row, find gives 18, the position of the equals
  // sign, so adding 1 makes the pointer start at the first digit.
  const std::vector<RoundTrip> cases = {
      {"Fullscreen=2\r\nShowMenu=1", {{"Fullscreen", nullptr}, {"ShowMenu", nullptr}}},
      {"AlwaysOnTop=1\r\nDisableAlwaysOnTop=1",
       {{"AlwaysOnTop", nullptr}, {"DisableAlwaysOnTop", "1"}}},
      {"AlwaysOnTop=0\r\nDisableAlwaysOnTop=0",
       {{"AlwaysOnTop", nullptr}, {"DisableAlwaysOnTop", nullptr}}},
      {"FilterVornFiles=0", {{"FilterVornFiles", "1"}}},
      {"FilterVornFiles=3", {{"FilterVornFiles", "3"}}},
      {"DisableBox=1", {{"DisableBox", nullptr}}},
      {"DisableBox=0", {{"DisableBox", "0"}}},
      {"ForcePS3Shaders=5", {{"ForcePS3Shaders", "1"}}},
      {"ProtectFullscreen=1", {{"ProtectFullscreen", "1"}, {"DisableESCtoExitFS", "1"}}},
      {"DisableESCtoExitFS=0", {{"DisableESCtoExitFS", nullptr}}},
      {"MaxFPS=0", {{"MaxFPS", "0"}}},
      {"MaxFPS=75", {{"MaxFPS", "75"}}},
      {"MaxFPS=unlimited", {{"MaxFPS", "0"}}},
      {"AutoHardCutMode=5", {{"AutoHardCutMode", "5"}}},
      {"FontSizeInfo=0060", {{"FontSizeInfo", "60"}}},
      {"FontSizeInfo=48", {{"FontSizeInfo", "48"}}},
      {"SHOWFPS=1\r\nshowmouse=1", {{"SHOWFPS", "1"}, {"showmouse", "1"}}},
      {"NoRepeatPreset=1\r\nHideMenusBackground=0",
       {{"NoRepeatPreset", "1"}, {"HideMenusBackground", nullptr}}},
      {"StartPreset=0", {{"StartPreset", "0"}}},
      // A hand-edited file: the first copy wins the load, and the removal takes both.
      {"ShowMouse=0\r\nShowMouse=1", {{"ShowMouse", nullptr}}},
      // Stored values pass whole through the fields, whatever their typing limits.
      {"FontSizeDefault=123456", {{"FontSizeDefault", "123456"}}},
      {kLongTime.c_str(), {{"TimeBetweenPresets", kLongTime.c_str() + kLongTime.find('=') + 1}}},
  };
  for (const RoundTrip& c : cases) {
    SCOPED_TRACE(c.stored);
    // Replaces the whole file, so no key from the previous row can leak into this one.
    WriteSettings(std::string("[settings]\r\n") + c.stored + "\r\n");
    // Each LoadWindow destroys the window of the row before, so the reference must be taken anew
    // inside the loop.
    TForm1& w = LoadWindow();
    w.Button1Click();
    // A message means the save stopped early, which would make the key checks below misleading, so
    // the test ends here.
    ASSERT_TRUE(messages.empty()) << messages.front();
    for (const auto& [key, value] : c.after) {
      const auto stored = StoredValue("settings", key);
      if (value == nullptr) {
        // The value is read only when the expectation fails, which is exactly when there is one.
        EXPECT_FALSE(stored) << key << "=" << *stored;
      } else {
        // The placeholder turns a missing key into an ordinary mismatch that prints clearly.
        EXPECT_EQ(stored.value_or("<missing>"), value) << key;
      }
    }
    // A key stored in other letter case is updated under its stored spelling.
    if (std::string(c.stored).rfind("SHOWFPS", 0) == 0) {
      // StoredValue returns only the value, so the spelling has to be looked for in the raw bytes;
      // the line endings on both sides pin the whole line.
      EXPECT_NE(ReadSettings().find("\r\nSHOWFPS=1\r\n"), std::string::npos);
    }
  }
}

// No file is written first, so the window loads from an empty folder. Keys whose state is
// expressed by absence must stay out of the new file, while cross2, the last transition in the
// full listing above, must be there.
TEST_F(SaveTest, SavingIntoAMissingFileCreatesItWithTheWrittenKeysOnly) {
  TForm1& w = LoadWindow();
  w.Button1Click();
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_EQ(StoredValue("settings", "Configured"), "2");
  EXPECT_FALSE(StoredValue("settings", "Fullscreen"));
  EXPECT_FALSE(StoredValue("settings", "LaunchFilePath"));
  EXPECT_EQ(StoredValue("transitions", "cross2"), "0");
}

TEST_F(SaveTest, LaunchFileIsWrittenTrimmedWithItsMode) {
  // The file has to exist, or the save would stop at the launch file check before writing
  // anything.
  const std::string program = MakeFile("player");
  // Plants the other launch mode and an old parameter, so the test can see one removed and the
  // other overwritten.
  WriteSettings("[settings]\r\nLaunchFileKey=1\r\nLaunchFileParam=old\r\n");
  TForm1& w = LoadWindow();
  w.EditFile1->setText(QString::fromStdString("  " + program + "\t "));
  w.EditFile2->setText("  --fast ");
  w.RadioLaunch1->setChecked(true);
  w.Button1Click();
  ASSERT_TRUE(messages.empty()) << messages.front();
  EXPECT_EQ(StoredValue("settings", "LaunchFilePath"), program);
  EXPECT_EQ(StoredValue("settings", "LaunchFileParam"), "--fast");
  EXPECT_EQ(StoredValue("settings", "LaunchFileStart"), "1");
  EXPECT_FALSE(StoredValue("settings", "LaunchFileKey"));
  EXPECT_EQ(w.EditFile1->text().toStdString(), "  " + program + "\t ");  // the field keeps it

  // Saves again from the same window without loading: an emptied field must remove its key, not
  // store an empty value.
  w.EditFile2->setText("");
  w.Button1Click();
  EXPECT_FALSE(StoredValue("settings", "LaunchFileParam"));
  // Without a path the launch mode has no meaning, so its key goes too, although nothing here
  // unchecks the radio button.
  w.EditFile1->setText("");
  w.Button1Click();
  EXPECT_FALSE(StoredValue("settings", "LaunchFilePath"));
  EXPECT_FALSE(StoredValue("settings", "LaunchFileStart"));
}

// The fields and lists of the window (not their inner parts).
std::vector<QWidget*> InputFields(TForm1& w) {
  std::vector<QWidget*> fields;
  for (QWidget* widget : w.findChildren<QWidget*>()) {
    const QString name = widget->objectName();
    // Inner widgets, such as the line edit inside an editable list, do not carry these name
    // prefixes and drop out here.
    if (name.startsWith("Edit") || name.startsWith("ComboBox")) fields.push_back(widget);
  }
  // Nine Edit fields and seven ComboBox lists. The count guards the callers' loops, which would
  // otherwise pass while looking at fewer widgets after a rename.
  EXPECT_EQ(fields.size(), 16u);
  return fields;
}

// One way to make the save stop at a check, with everything the window and the file must show
// afterwards.
struct StopCase {
  const char* name;
  // Also receives the fixture, for rows that need its folder or MakeFile.
  std::function<void(TForm1&, SettingsWindowTest&)> arrange;
  std::string message;
  std::function<QWidget*(TForm1&)> marked;  // nullptr: no field marked
  // Page index after the stop: 0 common settings, 1 graphics, 2 presets, 3 transitions.
  int tab;
  const char* last_written;  // settings key the stop leaves written ("" none)
  const char* not_written;   // settings key the stop leaves out
};

// Runs the rows in the order the save meets its checks. For "random time", TimeBetweenPresets has
// been written and TimeBetweenPresetsRand has not, which places the stop between the two.
TEST_F(SaveTest, EveryCheckStopsWithItsMessageMarkAndTab) {
  const std::string kInvalid =
      " contains invalid characters\r\nPlease enter a valid numeric value.";
  // The launch file rows show that the path is trimmed before it is tested and quoted, and that a
  // field of blanks still counts as filled in. The number rows get no such trimming: " 1" is
  // refused, and so is "unlimited " with its trailing space, although "unlimited" itself is a list
  // item.
  const std::vector<StopCase> cases = {
      {"launch file missing", [](TForm1& w, auto&) { w.EditFile1->setText(" /no/such/file "); },
       "File not exists: /no/such/file", [](TForm1& w) { return w.EditFile1; }, 0, "",
       "LaunchFilePath"},
      {"launch file of blanks", [](TForm1& w, auto&) { w.EditFile1->setText("   "); },
       "File not exists: ", [](TForm1& w) { return w.EditFile1; }, 0, "", "LaunchFilePath"},
      {"launch file is a folder",
       [](TForm1& w, SettingsWindowTest& t) {
         // The folder exists, so this row shows that existence is not enough: the path must not be
         // a directory.
         w.EditFile1->setText(QString::fromStdString(t.folder.string()));
       },
       "File not exists: " + folder.string(), [](TForm1& w) { return w.EditFile1; }, 0, "",
       "LaunchFilePath"},
      {"launch mode not chosen",
       [](TForm1& w, SettingsWindowTest& t) {
         // A real file gets past the existence check, so the missing launch mode is what stops the
         // save.
         w.EditFile1->setText(QString::fromStdString(t.MakeFile("run")));
         // Moves away from page 0, where a new window opens, so that the jump back to it can be
         // seen.
         w.PageControl1->setCurrentIndex(3);
       },
       "Please select if you want the file to be launched at startup or by pressing T", nullptr, 0,
       "", "LaunchFilePath"},
      {"start preset missing", [](TForm1& w, auto&) { w.EditFile3->setText("/no/preset.vorn "); },
       "Startup preset does not exists: /no/preset.vorn", [](TForm1& w) { return w.EditFile3; }, 2,
       "StartPreset", "Configured"},
      {"time between presets", [](TForm1& w, auto&) { w.EditTimeBetweenPresets->setText("16,0"); },
       "Time between auto preset changes" + kInvalid,
       [](TForm1& w) { return w.EditTimeBetweenPresets; }, 2, "FilterVornFiles",
       "TimeBetweenPresets"},
      {"random time", [](TForm1& w, auto&) { w.EditTimeBetweenPresetsRand->setText(" 1"); },
       "Addditional random time" + kInvalid, [](TForm1& w) { return w.EditTimeBetweenPresetsRand; },
       2, "TimeBetweenPresets", "TimeBetweenPresetsRand"},
      {"auto blend time", [](TForm1& w, auto&) { w.EditBlendTimeAuto->setText("-1"); },
       "Auto preset blend time" + kInvalid, [](TForm1& w) { return w.EditBlendTimeAuto; }, 3,
       "TimeBetweenPresetsRand", "BlendTimeAuto"},
      {"user blend time", [](TForm1& w, auto&) { w.EditBlendTimeUser->setText("1.7s"); },
       "User preset blend time" + kInvalid, [](TForm1& w) { return w.EditBlendTimeUser; }, 3,
       "BlendTimeAuto", "BlendTimeUser"},
      {"mesh size", [](TForm1& w, auto&) { SetListText(w.ComboBoxMeshSize, "64x"); },
       "Mesh Size" + kInvalid, [](TForm1& w) { return w.ComboBoxMeshSize; }, 1, "BlendTimeUser",
       "MeshSize"},
      {"fps", [](TForm1& w, auto&) { SetListText(w.ComboBoxFPS, "unlimited "); }, "FPS" + kInvalid,
       [](TForm1& w) { return w.ComboBoxFPS; }, 1, "MeshSize", "MaxFPS"},
  };
  for (const StopCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string before = "[settings]\r\nShowFPS=1\r\n";
    WriteSettings(before);
    TForm1& w = LoadWindow();
    w.LabelSaved->setVisible(true);  // as after an earlier save
    c.arrange(w, *this);
    // Messages pile up in the fixture across rows; clearing them lets the count below cover this
    // save alone.
    messages.clear();
    ReplacementCounter replacements(folder);
    w.Button1Click();
    // A stop before the first key leaves the file alone; a later one still writes what was
    // gathered, in a single replacement.
    EXPECT_EQ(replacements.Count(), *c.last_written == '\0' ? 0 : 1);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(w.PageControl1->currentIndex(), c.tab);
    EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
    QWidget* marked = c.marked ? c.marked(w) : nullptr;
    // Compares every field with the one expected mark, so a second red field fails as well; when
    // no mark is expected, all must be unmarked.
    for (QWidget* field : InputFields(w))
      EXPECT_EQ(IsTextRed(field), field == marked) << field->objectName().toStdString();
    if (*c.last_written == '\0') {
      EXPECT_EQ(ReadSettings(), before);
    } else {
      EXPECT_TRUE(StoredValue("settings", c.last_written)) << c.last_written;
    }
    EXPECT_FALSE(StoredValue("settings", c.not_written)) << c.not_written;
  }
  // The start preset that does not exist is replaced by "none" before the stop.
  WriteSettings("[settings]\r\nStartPreset=/no/preset.vorn\r\n");
  // Here the bad path comes from the file instead of being typed, and the stopped save must still
  // have stored the replacement.
  LoadWindow().Button1Click();
  EXPECT_EQ(StoredValue("settings", "StartPreset"), "0");
}

// One text that gets past the character checks, or has none, and then fails to become an integer.
// Such a stop has no mark or tab of its own, hence no fields for them.
struct ConversionCase {
  const char* name;
  std::function<void(TForm1&)> arrange;
  std::string message;      // the one message shown
  const char* written;      // the key saved before the stop
  const char* not_written;  // the key whose conversion failed
};

TEST_F(SaveTest, FailedConversionsQuoteTheTextAndStopUnmarked) {
  // An empty mesh size holds no invalid character, so it fails only at conversion, with empty
  // quotes in the message. 99999999999 is all digits but lies above 2147483647, the largest 32-bit
  // signed value. "abc" can be put in the font size field because setText does not consult the
  // validator.
  const std::vector<ConversionCase> cases = {
      {"hard cut mode with no selection",
       [](TForm1& w) { w.ComboBoxHardCutMode->setCurrentIndex(-1); }, "\"\" is an invalid integer",
       "ForcePS3Shaders", "AutoHardCutMode"},
      {"empty font size", [](TForm1& w) { w.EditFontSizeDefault->setText(""); },
       "\"\" is an invalid integer", "AutoHardCutMode", "FontSizeDefault"},
      {"font size from the file", [](TForm1& w) { w.EditFontSizeInfo->setText("abc"); },
       "\"abc\" is an invalid integer", "FontSizeDefault", "FontSizeInfo"},
      {"empty mesh size", [](TForm1& w) { SetListText(w.ComboBoxMeshSize, ""); },
       "\"\" is an invalid integer", "BlendTimeUser", "MeshSize"},
      {"fps beyond 32 bits", [](TForm1& w) { SetListText(w.ComboBoxFPS, "99999999999"); },
       "\"99999999999\" is an invalid integer", "MeshSize", "MaxFPS"},
  };
  for (const ConversionCase& c : cases) {
    SCOPED_TRACE(c.name);
    const char* written = c.written;
    const char* not_written = c.not_written;
    WriteSettings("[settings]\r\n");
    TForm1& w = LoadWindow();
    c.arrange(w);
    // None of the field checks leads to the Help page, so still being there shows that the stop
    // did not switch tabs.
    w.PageControl1->setCurrentIndex(4);
    messages.clear();
    w.Button1Click();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], c.message);
    EXPECT_EQ(w.PageControl1->currentIndex(), 4);
    EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
    for (QWidget* field : InputFields(w))
      EXPECT_FALSE(IsTextRed(field)) << field->objectName().toStdString();
    EXPECT_TRUE(StoredValue("settings", written)) << written;
    EXPECT_FALSE(StoredValue("settings", not_written)) << not_written;
  }
}

// Covers a failure raised by the file side instead of a field check. The launch path comes before
// the parameter and is kept; Configured comes after it and must be missing.
TEST_F(SaveTest, AFileThatCannotTakeAValueIsReportedAndTheSaveStops) {
  WriteSettings("[settings]\r\n");
  TForm1& w = LoadWindow();
  w.EditFile1->setText(QString::fromStdString(MakeFile("run")));
  w.RadioLaunch2->setChecked(true);
  // The line break is inside the text, so trimming the ends does not remove it, and an ini value
  // cannot span two lines.
  w.EditFile2->setText("a\nb");
  w.Button1Click();
  ASSERT_EQ(messages.size(), 1u);
  // Looks only for the file name, leaving the rest of the wording free to change.
  EXPECT_NE(messages[0].find("settings.ini"), std::string::npos) << messages[0];
  EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_TRUE(StoredValue("settings", "LaunchFilePath"));
  EXPECT_FALSE(StoredValue("settings", "Configured"));
}

// Saves three times from one window: a good save, a stopped one and a corrected one, showing that
// a stop leaves nothing behind that blocks the next save.
TEST_F(SaveTest, SavedNoticeHidesAtEachStartAndShowsOnlyAtTheEnd) {
  WriteSettings("[settings]\r\n");
  TForm1& w = LoadWindow();
  w.Button1Click();
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  w.EditBlendTimeAuto->setText("x");
  w.Button1Click();
  EXPECT_FALSE(w.LabelSaved->isVisibleTo(&w));
  w.EditBlendTimeAuto->setText("2.5");
  w.Button1Click();
  EXPECT_TRUE(w.LabelSaved->isVisibleTo(&w));
  EXPECT_EQ(StoredValue("settings", "BlendTimeAuto"), "2.5");
}

}  // namespace
