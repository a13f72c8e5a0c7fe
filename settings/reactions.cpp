// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The controls that react at once when they change, by the user or by the program (the
// loading of the settings relies on the latter), and the two "Select" buttons.
#include "settings/Unit1.h"
#include "settings/list_text.h"
#include "settings/merge.h"

using vz::settings::SetTextRed;

void TForm1::ConnectReactions() {
  connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
  connect(EditFile1, &QLineEdit::textChanged, this, [this] { EditFile1Change(); });
  connect(EditFile3, &QLineEdit::textChanged, this, [this] { EditFile3Change(); });
  connect(CheckBoxStartPreset, &QCheckBox::toggled, this, [this] { CheckBoxStartPresetChange(); });
  connect(CheckBoxPROTECTfullscreen, &QCheckBox::toggled, this,
          [this] { CheckBoxPROTECTfullscreenChange(); });
  connect(ComboBoxFPS, &QComboBox::currentTextChanged, this, [this] { ComboBoxFPSChange(); });
  connect(ComboBoxMeshSize, &QComboBox::currentTextChanged, this,
          [this] { ComboBoxMeshSizeChange(); });
  // "Saved!" stays only while the window shows what was saved.
  for (QWidget* control : vz::settings::OptionControls(*this)) {
    auto hide_saved = [this] { LabelSaved->setVisible(false); };
    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
      connect(button, &QAbstractButton::toggled, this, hide_saved);
    } else if (auto* field = qobject_cast<QLineEdit*>(control)) {
      connect(field, &QLineEdit::textChanged, this, hide_saved);
    } else if (auto* list = qobject_cast<QComboBox*>(control)) {
      connect(list, &QComboBox::currentTextChanged, this, hide_saved);
      connect(list, &QComboBox::currentIndexChanged, this, hide_saved);
    }
  }
  // A rejected time turns black again once edited, like every other marked field.
  for (QLineEdit* time :
       {EditTimeBetweenPresets, EditTimeBetweenPresetsRand, EditBlendTimeAuto, EditBlendTimeUser}) {
    connect(time, &QLineEdit::textChanged, this, [this, time] { TimeFieldChange(time); });
  }
}

// A cancelled dialog leaves the field as it was: copying the dialog's stale or empty name
// would throw away what the user had.
void TForm1::Button2Click() {
  OpenDialog1.start_path = EditFile1->text().toStdString();
  if (OpenDialog1.Execute(this))
    vz::settings::SetFieldText(EditFile1, QString::fromStdString(OpenDialog1.file_name));
}

void TForm1::Button3Click() {
  OpenDialog2.start_path = EditFile3->text().toStdString();
  if (OpenDialog2.Execute(this))
    vz::settings::SetFieldText(EditFile3, QString::fromStdString(OpenDialog2.file_name));
}

void TForm1::EditFile1Change() {
  SetTextRed(EditFile1, false);
}

void TForm1::EditFile3Change() {
  SetTextRed(EditFile3, false);
  CheckBoxStartPreset->setChecked(!EditFile3->text().isEmpty());
}

void TForm1::CheckBoxStartPresetChange() {
  if (!CheckBoxStartPreset->isChecked()) EditFile3->setText("");
}

void TForm1::CheckBoxPROTECTfullscreenChange() {
  if (CheckBoxPROTECTfullscreen->isChecked()) {
    CheckBoxESCtoexitfullscreen->setChecked(false);
    CheckBoxESCtoexitfullscreen->setEnabled(false);
  } else {
    CheckBoxESCtoexitfullscreen->setEnabled(true);
  }
}

void TForm1::ComboBoxFPSChange() {
  SetTextRed(ComboBoxFPS, false);
}

void TForm1::ComboBoxMeshSizeChange() {
  SetTextRed(ComboBoxMeshSize, false);
}

void TForm1::TimeFieldChange(QLineEdit* field) {
  SetTextRed(field, false);
}
