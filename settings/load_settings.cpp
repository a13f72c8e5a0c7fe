// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Fills the controls from settings.ini in the order of the table of options. Setting a
// control runs its change reaction, which the start preset and the ESC lock rely on.
#include "platform/busy_cursor.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/merge.h"

void TForm1::LoadSettings() {
  // What a save killed half-way left behind (several MB each, for ever otherwise).
  vz::platform::RemoveStaleTemporaries(SettingsPath);
  std::optional<vz::settings::SettingsFile> opened;
  try {
    vz::platform::BusyCursor busy;
    opened.emplace(SettingsPath);
  } catch (const vz::platform::FileError& error) {
    // The controls keep their designed state; the user learns why. A save would replace
    // every setting the file holds with these, so Save stays off as for a missing file.
    vz::platform::ShowMessage(error.what());
    LabelNotRead->setText(QString::fromUtf8(error.what()) +
                          ".\nSave is off, so that the file is not overwritten.");
    LabelNotRead->setVisible(true);
    Button1->setEnabled(false);
    return;
  }
  vz::platform::BusyCursor busy;
  vz::settings::LoadOptions(*this, *opened);
  vz::settings::TakeBaseline(*this, *opened);
}
