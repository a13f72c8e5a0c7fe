// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The field reactions, the file pickers and the list text rules they rest on.
#include <QApplication>
#include <QTest>

#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using ReactionsTest = SettingsWindowTest;
using vz::settings::IsTextRed;
using vz::settings::ListText;
using vz::settings::SetListText;
using vz::settings::SetTextRed;

TEST_F(ReactionsTest, PickingAPresetFillsTheFieldChecksTheBoxAndClearsTheMark) {
  TForm1& w = LoadWindow();
  SetTextRed(w.EditFile3, true);
  dialog_answers = {"/presets/a b.vorn"};
  w.Button3Click();
  ASSERT_EQ(dialogs_shown.size(), 1u);
  EXPECT_EQ(dialogs_shown[0].title, "Select the preset you want to launch on startup");
  EXPECT_EQ(dialogs_shown[0].filter, "vorn files|*.vorn;*.vorn2;");
  EXPECT_EQ(w.EditFile3->text().toStdString(), "/presets/a b.vorn");
  EXPECT_TRUE(w.CheckBoxStartPreset->isChecked());
  EXPECT_FALSE(IsTextRed(w.EditFile3));

  // The dialog opens where the field's path is (the file chosen last stays known); a
  // cancel leaves the field as the user left it.
  w.EditFile3->setText("/typed/by/hand.vorn");
  dialog_answers = {std::nullopt};
  w.Button3Click();
  EXPECT_EQ(dialogs_shown[1].start_path, "/typed/by/hand.vorn");
  EXPECT_EQ(dialogs_shown[1].file_name, "/presets/a b.vorn");
  EXPECT_EQ(w.EditFile3->text().toStdString(), "/typed/by/hand.vorn");
}

TEST_F(ReactionsTest, PickingALaunchFileAndCancelling) {
  TForm1& w = LoadWindow();
  w.EditFile1->setText("/keep/me");
  SetTextRed(w.EditFile1, true);
  dialog_answers = {std::nullopt, "/usr/bin/player"};
  w.Button2Click();
  EXPECT_EQ(dialogs_shown[0].start_path, "/keep/me");
  EXPECT_EQ(w.EditFile1->text().toStdString(), "/keep/me");
  EXPECT_TRUE(IsTextRed(w.EditFile1));
  w.Button2Click();
  EXPECT_EQ(w.EditFile1->text().toStdString(), "/usr/bin/player");
  EXPECT_FALSE(IsTextRed(w.EditFile1));
  EXPECT_TRUE(dialogs_shown[0].title.empty());
  EXPECT_TRUE(dialogs_shown[0].filter.empty());
}

TEST_F(ReactionsTest, StartPresetBoxAndFieldFollowEachOther) {
  TForm1& w = LoadWindow();
  w.EditFile3->setText("/p.vorn");
  EXPECT_TRUE(w.CheckBoxStartPreset->isChecked());
  w.CheckBoxStartPreset->setChecked(false);
  EXPECT_EQ(w.EditFile3->text(), "");
  EXPECT_FALSE(w.CheckBoxStartPreset->isChecked());
  // Checking over an empty field changes nothing else.
  w.CheckBoxStartPreset->setChecked(true);
  EXPECT_EQ(w.EditFile3->text(), "");
  EXPECT_TRUE(w.CheckBoxStartPreset->isChecked());
  w.EditFile3->setText("x");
  w.EditFile3->setText("");
  EXPECT_FALSE(w.CheckBoxStartPreset->isChecked());
}

TEST_F(ReactionsTest, ProtectFullscreenLocksAndReleasesTheEscBox) {
  TForm1& w = LoadWindow();
  ASSERT_TRUE(w.CheckBoxESCtoexitfullscreen->isChecked());
  w.CheckBoxPROTECTfullscreen->setChecked(true);
  EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isChecked());
  EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isEnabled());
  w.CheckBoxPROTECTfullscreen->setChecked(false);
  EXPECT_FALSE(w.CheckBoxESCtoexitfullscreen->isChecked());
  EXPECT_TRUE(w.CheckBoxESCtoexitfullscreen->isEnabled());
}

TEST_F(ReactionsTest, EditingAMarkedFieldTurnsItBlack) {
  TForm1& w = LoadWindow();
  for (QLineEdit* field : {w.EditTimeBetweenPresets, w.EditTimeBetweenPresetsRand,
                           w.EditBlendTimeAuto, w.EditBlendTimeUser}) {
    SetTextRed(field, true);
    field->setText(field->text() + "1");
    EXPECT_FALSE(IsTextRed(field)) << field->objectName().toStdString();
  }
  for (QComboBox* list : {w.ComboBoxFPS, w.ComboBoxMeshSize}) {
    SetTextRed(list, true);
    list->lineEdit()->setText("7");  // typed by the user
    EXPECT_FALSE(IsTextRed(list)) << list->objectName().toStdString();
    SetTextRed(list, true);
    list->setCurrentIndex(1);  // picked from the list
    EXPECT_FALSE(IsTextRed(list)) << list->objectName().toStdString();
  }
  // Setting the value a field already has is no change.
  SetTextRed(w.ComboBoxFPS, true);
  SetListText(w.ComboBoxFPS, ListText(w.ComboBoxFPS));
  EXPECT_TRUE(IsTextRed(w.ComboBoxFPS));
}

TEST_F(ReactionsTest, ListTextRulesPerKind) {
  TForm1& w = MakeWindow();
  int changes = 0;
  QObject::connect(w.ComboBoxFilterVornFiles, &QComboBox::currentTextChanged, [&] { ++changes; });
  SetListText(w.ComboBoxFilterVornFiles, ".vorn only");
  EXPECT_EQ(w.ComboBoxFilterVornFiles->currentIndex(), 2);
  SetListText(w.ComboBoxFilterVornFiles, ".vorn only");
  EXPECT_EQ(changes, 1);
  SetListText(w.ComboBoxFilterVornFiles, ".VORN ONLY");  // no item: nothing selected
  EXPECT_EQ(w.ComboBoxFilterVornFiles->currentIndex(), -1);
  EXPECT_EQ(ListText(w.ComboBoxFilterVornFiles), "");

  SetListText(w.ComboBoxMeshSize, "100");
  EXPECT_EQ(w.ComboBoxMeshSize->currentIndex(), -1);
  EXPECT_EQ(ListText(w.ComboBoxMeshSize), "100");
  SetListText(w.ComboBoxMeshSize, "128");
  EXPECT_EQ(w.ComboBoxMeshSize->currentIndex(), 5);
  EXPECT_EQ(w.ComboBoxMeshSize->count(), 10);  // a typed text never becomes an item
}

TEST(FileFilterTest, TurnsIntoQtForm) {
  EXPECT_EQ(vz::platform::QtFileFilter("vorn files|*.vorn;*.vorn2;"),
            "vorn files (*.vorn *.vorn2)");
  EXPECT_EQ(vz::platform::QtFileFilter("a|*.a|b|*.b;*.c"), "a (*.a);;b (*.b *.c)");
  EXPECT_EQ(vz::platform::QtFileFilter(""), "");
}

// A click on the text of a list that is not typed into opens it, and it stays open once
// the button is released (the popup receives that release, as it holds the pointer).
TEST_F(ReactionsTest, AClickOnAPickListsTextOpensItForGood) {
  devices = {{"Primary Card", 5}, {"Second Card", 1}};
  TForm1& w = LoadWindow();
  w.PageControl1->setCurrentWidget(w.TabSheet2);
  w.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
  QWidget* text = w.ComboBoxGraphics->lineEdit();
  const QPoint point(5, text->height() / 2);
  QTest::mousePress(text, Qt::LeftButton, {}, point);
  QWidget* popup = QApplication::activePopupWidget();
  ASSERT_NE(popup, nullptr) << "the press opened nothing";
  QTest::mouseRelease(popup, Qt::LeftButton, {}, popup->mapFromGlobal(text->mapToGlobal(point)));
  EXPECT_TRUE(popup->isVisible());
  w.ComboBoxGraphics->hidePopup();
}

}  // namespace
