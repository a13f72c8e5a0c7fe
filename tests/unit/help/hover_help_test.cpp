// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>
#include <string>
#include <vector>

#include "help/hover_texts.h"
#include "help/troubleshooting.h"
#include "help_fixture.h"
#include "platform/line_breaks.h"

namespace vz::help::testing {
namespace {

// Checks the help texts that controls show in a label of their tab while the pointer or the
// keyboard focus is on them. ExpectedTexts() lists by object name which control writes into which
// label, with a piece of the text, and the table tests walk that list. Other tests take their rows
// from HoverTexts() and check length, line breaks and fit. Events come in two ways: Enter and
// Leave send them directly to a widget, while ShowPage followed by MoveTo lets Qt produce them
// from real moves. Controls of a tab share one label, so leaving a control has to empty it before
// the next one writes.
struct Expected {
  // Passed to findChild as the object name. The row does not own its strings, so they must outlive
  // it.
  const char* control;
  const char* help_label;
  const char* text_part;  // a piece of the text that tells it apart from its neighbours
};

// Every control with a hover text, the label it writes into and what the text says.
std::vector<Expected> ExpectedTexts() {
  // The pieces are compared with the text as shown, so a break inside one is a single '\n',
  // although the source texts write "\n\r". Pieces that span a break also check that the lines are
  // joined correctly.
  std::vector<Expected> rows = {
      {"Label1", "LabelH", "windowed mode or fullscreen mode.\nYou can double-click"},
      {"ComboBoxWindowMode", "LabelH", "Default : Window Mode."},
      {"Label2", "LabelH", "An \"Always On Top\" window stays"},
      {"ComboBoxAlwaysOnTop", "LabelH", "Choose the 'Always On Top' behavior."},
      {"Label3", "LabelH", "You can activate Hard Cut Mode by pressing F8."},
      {"ComboBoxHardCutMode", "LabelH", "watch my tutorial #2 on YouTube.\nDefault : 0."},
      {"CheckBoxESCtoexitfullscreen", "LabelH", "exit fullscreen mode by pressing the ESC key."},
      {"CheckBoxPROTECTfullscreen", "LabelH", "you don't accidentally exit fullscreen mode."},
      {"CheckBoxForcePS3", "LabelH", "see the real error message and debug a preset."},
      {"CheckBoxShowMouse", "LabelH", "create or modify presets while in fullscreen."},
      {"Label13", "LabelH", "Choose a file to launch with Vizmora."},
      {"EditFile1", "LabelH", "Click on the button 'Select' to choose the file."},
      {"Button2", "LabelH", "or any other type of application or file."},
      {"Label14", "LabelH", "optional command line parameters,\nyou can enter them here."},
      {"EditFile2", "LabelH", "you can enter them here."},
      {"RadioLaunch1", "LabelH", "launch the file when Vizmora starts."},
      {"RadioLaunch2", "LabelH", "when pressing the 'T' key while using Vizmora."},
      {"Label15", "LabelHH", "Select the display adapter."},
      {"ComboBoxGraphics", "LabelHH", "set VideoAdapterIndex to =0 for the default one"},
      {"Label6", "LabelHH", "Increasing the mesh size"},
      {"ComboBoxMeshSize", "LabelHH", "Maximum recommended: 192. Default : 64."},
      {"Label4", "LabelHH", "Choose the number of frames per second."},
      {"ComboBoxFPS", "LabelHH", "higher than 60. Default : 60."},
      {"CheckBoxShowFPS", "LabelHH", "Show the FPS counter"},
      {"CheckBoxTranslucent", "LabelHH", "enhancing the visibility of the preset"},
      {"Label11", "LabelHH", "Default font size used for the menus,\nfor example"},
      {"EditFontSizeDefault", "LabelHH", "pressing the keys 'M' or 'L'."},
      {"Label12", "LabelHH", "information screen when pressing the key 'N'."},
      {"EditFontSizeInfo", "LabelHH", "Default font size used for the information screen"},
      {"CheckBoxActivatePresetRating", "LabelHHH", "depending on your system's performance."},
      {"CheckBoxPresetLock", "LabelHHH", "lock the current preset"},
      {"CheckBoxShowPresetName", "LabelHHH", "Press F4 in Vizmora to toggle this setting."},
      {"CheckBoxShowPresetRating", "LabelHHH", "Press F6 in Vizmora to toggle this setting."},
      {"CheckBoxShowInformations", "LabelHHH", "double-presets settings, and sprite controls."},
      {"CheckBoxSequentialPresetOrder", "LabelHHH", "Load the presets in alphabetical order."},
      {"CheckBoxDoublePresetMode", "LabelHHH", "Watch my tutorail #3 on YouTube"},
      {"Label5", "LabelHHH", "or only the classic-presets (.vorn)."},
      {"ComboBoxFilterVornFiles", "LabelHHH", "toggle between the filters."},
      {"CheckBoxStartPreset", "LabelHHH", "Select the first preset to be displayed"},
      {"EditFile3", "LabelHHH", "when Vizmora3 starts."},
      {"Button3", "LabelHHH", "Select the first preset"},
      {"Label9", "LabelHHH", "The automatic interval, in seconds, between two presets"},
      {"EditTimeBetweenPresets", "LabelHHH", "(e.g., 20.0 for 20 seconds"},
      {"Label10", "LabelHHH", "Additional random time added"},
      {"EditTimeBetweenPresetsRand", "LabelHHH", "will be added to "},
      {"CheckBoxNOREPEAT", "LabelHHH", "does not contain any subfolders."},
      {"Label7", "LabelHHHH", "Automatic transition time between two presets,"},
      {"EditBlendTimeAuto", "LabelHHHH", "Default : 2.7."},
      {"Label8", "LabelHHHH", "manually triggered by pressing the spacebar."},
      {"EditBlendTimeUser", "LabelHHHH", "(Shift+b). Default : 1.7."},
      {"CheckBoxDisableBOX", "LabelHHHH", "Disable the original border zoom effect"},
      {"GroupBox1", "LabelHHHH", "press 'P' to choose a transition pattern."},
      {"Label16", "LabelHHHHH", "Also, click on File > New to see the full waveform."},
  };
  // Suffixes of the check box names: "zoom" becomes "CheckBoxTRzoom".
  static const char* const kTransitions[] = {
      "zoom",     "side",       "plasma",        "plasma2",         "plasma3",  "cercle",
      "square",   "snail",      "snail2",        "snail3",          "triangle", "donuts",
      "corner",   "patches",    "checkerboard",  "bubbles",         "stars",    "stars2",
      "clock",    "nuclear",    "arrow",         "cisor",           "wave",     "curtain",
      "vertical", "horizontal", "linesvertical", "lineshorizontal", "cross",    "cross2"};
  // The rows keep c_str() pointers into these strings, so the strings must outlive the returned
  // vector, which a local list would not. The list is filled completely before the first pointer
  // is taken, because growing the vector moves the strings and can leave earlier pointers
  // dangling.
  static std::vector<std::string> names;
  // Filling once keeps a second call from adding the names again and moving strings that earlier
  // rows point to.
  if (names.empty()) {
    for (const char* t : kTransitions) names.push_back(std::string("CheckBoxTR") + t);
  }
  for (const std::string& name : names) {
    // The transition boxes have no text of their own to tell apart; they show the one of
    // GroupBox1, so one piece serves them all.
    rows.push_back({name.c_str(), "LabelHHHH", "'cross2' does not fully blend"});
  }
  return rows;
}

class HoverHelpTest : public HelpFixture {};

// AttachHelp filled missing_ in SetUp; comparing with an empty list makes a failure print the
// names.
TEST_F(HoverHelpTest, EveryListedControlIsFound) {
  EXPECT_EQ(missing_, std::vector<std::string>{}) << "controls the window does not have";
}

// The start-up check: a row that shows on a control but has no text, a control the window
// has not made and one outside the tabs are reported by their keys; a sound row is not.
TEST_F(HoverHelpTest, TheCheckReportsRowsWhoseTextCannotShow) {
  using T = TForm1;
  using K = settings::OptionKind;
  // Keys are expected back in row order. CaptionNoText has two controls without text but is
  // reported once, by its key. NoControl has neither control nor text, so nothing is left unshown
  // and it is not reported.
  const std::vector<settings::Option> rows = {
      {.key = "NoText", .kind = K::kFlag, .control = &T::CheckBoxShowFPS},
      {.key = "CaptionNoText",
       .kind = K::kText,
       .control = &T::EditFile2,
       .hover_also = settings::Controls<&T::Label14>},
      {.key = "NotMade",
       .kind = K::kCustom,
       .hover_also = [](const TForm1&) { return std::vector<QWidget*>{nullptr}; },
       .hover = "text"},
      {.key = "OffTheTabs",
       .kind = K::kCustom,
       .hover_also = settings::Controls<&T::Button1>,
       .hover = "text"},
      {.key = "Sound",
       .kind = K::kFlag,
       .control = &T::CheckBoxShowMouse,
       .hover_also = settings::Controls<&T::Label13>,
       .hover = "text"},
      {.key = "NoControl", .kind = K::kCustom},
  };
  EXPECT_EQ(Unshowable(HoverTexts(*form_, rows)),
            (std::vector<std::string>{"NoText", "CaptionNoText", "NotMade", "OffTheTabs"}));
}

TEST_F(HoverHelpTest, EnterShowsTheTextOfTheControlAndLeaveEmptiesTheLabel) {
  for (const Expected& row : ExpectedTexts()) {
    SCOPED_TRACE(row.control);
    QWidget* control = Find(row.control);
    // Goes on with the next row, so one run names every missing control instead of stopping at the
    // first.
    if (control == nullptr) {
      ADD_FAILURE() << "no control " << row.control;
      continue;
    }
    Enter(control);
    const QString shown = LabelText(row.help_label);
    EXPECT_TRUE(shown.contains(QString::fromUtf8(row.text_part))) << shown.toStdString();
    // A '\r' left over would mean that a "\n\r" pair was not turned into one line break.
    EXPECT_FALSE(shown.contains('\r'));
    EXPECT_FALSE(shown.endsWith('\n'));
    // Every other tab's label stays as it was: empty.
    for (const char* other : {"LabelH", "LabelHH", "LabelHHH", "LabelHHHH", "LabelHHHHH"}) {
      // Compared as std::string, since comparing the two pointers would not compare the names.
      if (std::string(other) != row.help_label) {
        EXPECT_EQ(LabelText(other), "") << other;
      }
    }
    Leave(control);
    // This also sets up the next row, whose check of the other labels relies on this one being
    // empty again.
    EXPECT_EQ(LabelText(row.help_label), "");
  }
}

// A screen reader speaks a control's description after its name and state: it is the
// help text, in one line, the same before the pointer or the focus ever came by.
TEST_F(HoverHelpTest, EveryControlHasItsHelpTextAsItsAccessibleDescription) {
  for (const Expected& row : ExpectedTexts()) {
    SCOPED_TRACE(row.control);
    QWidget* control = Find(row.control);
    ASSERT_NE(control, nullptr);
    // The description is a single line, so the piece is folded in the same way: "fullscreen
    // mode.\nYou can" becomes "fullscreen mode. You can".
    const QString part = QString::fromUtf8(row.text_part).simplified();
    // No Enter has been sent in this test so far, so the description must have been set when the
    // help was attached.
    EXPECT_TRUE(control->accessibleDescription().contains(part))
        << control->accessibleDescription().toStdString();
    EXPECT_FALSE(control->accessibleDescription().contains('\n'));
  }
  // An editable list has the focus in its field, which is named and described as the list.
  for (const char* name : {"ComboBoxGraphics", "ComboBoxMeshSize", "ComboBoxFPS"}) {
    SCOPED_TRACE(name);
    auto* list = Find<QComboBox>(name);
    ASSERT_NE(list, nullptr);
    // A list that is not editable has no line edit and returns null here.
    ASSERT_NE(list->lineEdit(), nullptr);
    EXPECT_FALSE(list->lineEdit()->accessibleName().isEmpty());
    EXPECT_EQ(list->lineEdit()->accessibleName(), list->accessibleName());
    EXPECT_EQ(list->lineEdit()->accessibleDescription(), list->accessibleDescription());
  }
  // A text made at each showing is told as it was last shown.
  auto* random_time = Find<QLineEdit>("EditTimeBetweenPresetsRand");
  ASSERT_NE(random_time, nullptr);
  random_time->setText("3.5");
  // The description set at attach time cannot know 3.5; entering composes the text anew and has to
  // update the description with it.
  Enter(random_time);
  EXPECT_TRUE(random_time->accessibleDescription().contains("the value is 3.5 seconds"))
      << random_time->accessibleDescription().toStdString();
}

TEST_F(HoverHelpTest, KeyboardFocusShowsTheHelpAsThePointerDoes) {
  ShowPage(form_->TabSheet3);
  form_->activateWindow();
  // Qt delivers focus events only within the active window, so without this wait the setFocus()
  // calls below could leave the label unchanged.
  ASSERT_TRUE(QTest::qWaitForWindowActive(form_.get()));
  form_->EditTimeBetweenPresets->setFocus();
  EXPECT_TRUE(form_->LabelHHH->text().startsWith("The automatic interval"));
  form_->CheckBoxNOREPEAT->setFocus();
  EXPECT_TRUE(form_->LabelHHH->text().startsWith("Force Vizmora3"));
  // The tab bar has no help text, so moving the focus there has to empty the label.
  form_->PageControl1->tabBar()->setFocus();
  EXPECT_EQ(form_->LabelHHH->text(), "");
}

TEST_F(HoverHelpTest, ControlsOfOneOptionShowTheSameTextExceptTheHardCutPair) {
  const auto shown = [&](const char* control) {
    QWidget* widget = Find(control);
    // The name in the result keeps two missing controls from comparing equal, as two empty strings
    // would.
    if (widget == nullptr) return QString("<no %1>").arg(control);
    Enter(widget);
    // The controls compared write into one of these two labels and the other stays empty, so
    // joining them gives the text without having to know the tab.
    QString text = form_->LabelH->text() + form_->LabelHHHH->text();
    Leave(widget);
    return text;
  };
  EXPECT_EQ(shown("Label13"), shown("EditFile1"));
  EXPECT_EQ(shown("Label13"), shown("Button2"));
  EXPECT_EQ(shown("GroupBox1"), shown("CheckBoxTRcross2"));
  EXPECT_EQ(shown("Label7"), shown("EditBlendTimeAuto"));
  EXPECT_NE(shown("Label3"), shown("ComboBoxHardCutMode"));
}

TEST_F(HoverHelpTest, TextsKeepTheirLineBreaksAndTheLongestHas335Characters) {
  size_t longest = 0;
  for (const HoverText& hover : HoverTexts(*form_, settings::Options())) {
    // A row may have no fixed text, and building a std::string from a null pointer is undefined.
    if (hover.text == nullptr) continue;
    const std::string text = hover.text;
    longest = std::max(longest, text.size());
    // The source texts break lines with "\n\r". This catches a reversed pair and also two pairs in
    // a row, because "\n\r\n\r" contains "\r\n".
    EXPECT_EQ(text.find("\r\n"), std::string::npos) << hover.name;
    EXPECT_NE(text.back(), '\r') << hover.name;
  }
  // Measured on the source text, where each line break counts as two characters.
  EXPECT_EQ(longest, 335u);
  // Shown, each pair is one line break: the Label1 text has four lines.
  Enter(Find("Label1"));
  // Three pairs give three breaks; taking '\n' and '\r' as a break each would give six.
  EXPECT_EQ(form_->LabelH->text().count('\n'), 3);
}

// Every text, the composed one and the links' included, is read whole: its label lies inside
// its tab and is tall enough for the wrapped text. ctest runs this again with fonts at 144
// dots per inch and at scale factor 2.
TEST_F(HoverHelpTest, EveryTextShowsWholeInsideItsTab) {
  auto check = [](QWidget* control, QLabel* label) {
    // The text has to be in the label before it is measured, because the height needed depends on
    // how it wraps.
    Enter(control);
    SCOPED_TRACE(label->text().toStdString());
    EXPECT_FALSE(label->text().isEmpty());
    // geometry() is in the parent's coordinates, as is the parent's rect(), so the two can be
    // compared directly.
    EXPECT_TRUE(label->parentWidget()->rect().contains(label->geometry()));
    EXPECT_LE(label->heightForWidth(label->width()), label->height());
    Leave(control);
  };
  for (const HoverText& text : HoverTexts(*form_, settings::Options())) {
    // The label's parent is the tab page itself. Showing it first gives the label its final size,
    // on which the wrapping below depends.
    ShowPage(text.help_label->parentWidget());
    // One control per row is enough, since the controls of a row show the same text in the same
    // label.
    check(text.controls.front(), text.help_label);
  }
  // link.link is a pointer to a member of TForm1, so it is applied to this window to get the label
  // that is hovered.
  for (const TroubleshootingLink& link : TroubleshootingLinks())
    check((*form_).*link.link, form_->LabelHHHHH);
}

TEST_F(HoverHelpTest, Label10TextIsComposedFromBothEditsAsTyped) {
  auto* random_time = Find<QLineEdit>("EditTimeBetweenPresetsRand");
  auto* between = Find<QLineEdit>("EditTimeBetweenPresets");
  ASSERT_NE(random_time, nullptr);
  ASSERT_NE(between, nullptr);
  // The typed strings are inserted unchanged, the random time twice and the other one at the end.
  // An empty random time therefore leaves two spaces in "is  seconds", and " 1.2.3x" keeps its
  // leading space and is not read as a number.
  const struct {
    const char* random_time;
    const char* between;
    const char* expected;
  } cases[] = {
      {"10.0", "16.0",
       "Additional random time added to the time between two presets.\nHere, the value is 10.0 "
       "seconds,\nmeaning a random number of seconds between 0 and 10.0 will be added to 16.0"},
      {"", "16.0",
       "Additional random time added to the time between two presets.\nHere, the value is  "
       "seconds,\nmeaning a random number of seconds between 0 and  will be added to 16.0"},
      {" 1.2.3x", "<b>abc</b>",
       "Additional random time added to the time between two presets.\nHere, the value is  1.2.3x "
       "seconds,\nmeaning a random number of seconds between 0 and  1.2.3x will be added to "
       "<b>abc</b>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.random_time);
    random_time->setText(c.random_time);
    between->setText(c.between);
    // The caption and the edit are both tried, as either one has to compose the text from the
    // current contents.
    for (QWidget* control : {Find("Label10"), static_cast<QWidget*>(random_time)}) {
      ASSERT_NE(control, nullptr);
      Enter(control);
      EXPECT_EQ(form_->LabelHHH->text().toStdString(), c.expected);
      Leave(control);
    }
  }
  // Typed text shows as typed, never as markup.
  EXPECT_EQ(form_->LabelHHH->textFormat(), Qt::PlainText);

  // The text is built on entry only: typing while the pointer stays changes nothing.
  random_time->setText("5.0");
  Enter(random_time);
  random_time->setText("7.0");
  EXPECT_TRUE(form_->LabelHHH->text().contains("is 5.0 seconds"));
  // The row's rule keeps the text's own line breaks; the label converts them.
  between->setText("16.0");
  const auto& options = settings::Options();
  // Looks the row up by key, so the test does not depend on its position in the options.
  const auto row = std::find_if(options.begin(), options.end(), [](const settings::Option& o) {
    return std::string(o.key) == "TimeBetweenPresetsRand";
  });
  ASSERT_NE(row, options.end());
  ASSERT_NE(row->hover_rule, nullptr);
  // Calling the rule reads the edits at this moment: it yields 7.0, although the label still shows
  // the 5.0 from the last entry.
  EXPECT_EQ(row->hover_rule(*form_),
            "Additional random time added to the time between two presets.\n\rHere, the value is "
            "7.0 seconds,\n\rmeaning a random number of seconds between 0 and 7.0 will be added "
            "to 16.0");
}

TEST_F(HoverHelpTest, LeavingEditBlendTimeAutoEmptiesTheLabel) {
  QWidget* edit = Find("EditBlendTimeAuto");
  ASSERT_NE(edit, nullptr);
  Enter(edit);
  // Without this the check after leaving would also pass if the text had never been shown.
  EXPECT_NE(form_->LabelHHHH->text(), "");
  Leave(edit);
  EXPECT_EQ(form_->LabelHHHH->text(), "");
}

TEST_F(HoverHelpTest, RealPointerLeavesOneControlBeforeEnteringTheNext) {
  QWidget* show_fps = Find("CheckBoxShowFPS");
  QWidget* translucent = Find("CheckBoxTranslucent");
  ASSERT_NE(show_fps, nullptr);
  ASSERT_NE(translucent, nullptr);
  ShowPage(form_->TabSheet2);

  // Records what Qt delivers, independent of the help's own handling.
  struct Recorder : QObject {
    // In order of arrival, as "enter" or "leave" followed by the object name.
    std::vector<std::string> events;
    bool eventFilter(QObject* watched, QEvent* event) override {
      if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        events.push_back((event->type() == QEvent::Enter ? "enter " : "leave ") +
                         watched->objectName().toStdString());
      }
      // False passes the event on, so the help and the control still receive it.
      return false;
    }
  } recorder;
  // The recorder is destroyed at the end of the test, before the window, and Qt drops a destroyed
  // object from the filters of others.
  show_fps->installEventFilter(&recorder);
  translucent->installEventFilter(&recorder);

  MoveTo(show_fps);
  EXPECT_TRUE(form_->LabelHH->text().startsWith("Show the FPS counter"));
  MoveTo(translucent);
  // The order matters because both boxes write into LabelHH: a Leave arriving last would wipe the
  // text just shown. The move to the free corner comes after this check, so its Leave is not in
  // the list.
  EXPECT_EQ(recorder.events,
            (std::vector<std::string>{"enter CheckBoxShowFPS", "leave CheckBoxShowFPS",
                                      "enter CheckBoxTranslucent"}));
  EXPECT_TRUE(form_->LabelHH->text().startsWith("Deactivate the dark translucent background"));
  MoveTo(form_->TabSheet2, QPoint(1, 1));
  EXPECT_EQ(form_->LabelHH->text(), "");
}

TEST_F(HoverHelpTest, FreeAreaOfGroupBox1ShowsItsTextAfterLeavingATransitionBox) {
  auto* group = Find<QGroupBox>("GroupBox1");
  QWidget* zoom = Find("CheckBoxTRzoom");
  ASSERT_NE(group, nullptr);
  ASSERT_NE(zoom, nullptr);
  ShowPage(form_->TabSheet5);
  // The whole text is compared here, whereas the table checks a piece of it. It passes through the
  // same line break conversion as a label's text.
  const QString group_text = QString::fromUtf8(platform::LabelLineBreaks(
      "Choose the transition to use for auto mode and when pressing the spacebar.\n\rSome "
      "transitions are specifically designed for creating double-presets only.\n\rFor instance, "
      "'cross2' does not fully blend and should not be used as a soft transition.\n\rIn Vizmora, "
      "press 'P' to choose a transition pattern."));

  MoveTo(zoom);
  EXPECT_EQ(form_->LabelHHHH->text(), group_text);
  // Below the last transition box, still inside the group box.
  MoveTo(group, QPoint(group->width() / 2, group->height() - 3));
  // childAt() returns null where no child widget lies. Over a child the text would prove nothing,
  // as the transition boxes show the same one.
  ASSERT_EQ(group->childAt(group->width() / 2, group->height() - 3), nullptr)
      << "the point chosen is not free area";
  EXPECT_EQ(form_->LabelHHHH->text(), group_text);
  // Now the pointer leaves the group box itself, so the label has to end up empty.
  MoveTo(form_->TabSheet5, QPoint(1, 1));
  EXPECT_EQ(form_->LabelHHHH->text(), "");
}

}  // namespace
}  // namespace vz::help::testing
