// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// "Save": writes the controls into settings.ini in the order of the table of options,
// checking paths and numbers on the way, and keeps what others changed in the file since
// it was loaded (merge.h). The changes reach the disk together when the save
// ends or a check stops it, so a stopped save leaves the keys before the stop written;
// nothing is undone.
#include "platform/busy_cursor.h"
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"
#include "settings/merge.h"
#include "settings/save_checks.h"

using vz::platform::ShowMessage;

void TForm1::Button1Click() {
  LabelSaved->setVisible(false);
  vz::settings::SaveResult rejection;
  try {
    vz::settings::MergingSave save(*this);
    if (!save.Open()) return;
    vz::settings::SettingsFile& file = save.File();
    auto saved = [&save](const vz::settings::Option& row) { save.Saved(row); };
    try {
      rejection = vz::settings::SaveOptions(*this, file, saved);
    } catch (const std::runtime_error&) {
      // What was written before the failure stays written, as after a stopping check. When
      // the file cannot take it, that is the failure the user hears about.
      file.Commit();
      save.Finish();
      throw;
    }
    {
      vz::platform::BusyCursor busy;
      file.Commit();
    }
    save.Finish();
  } catch (const vz::platform::FileError& error) {
    ShowMessage(error.what());
    return;
  } catch (const vz::settings::ConversionError& error) {
    ShowMessage(error.what());
    return;
  }
  if (rejection) {
    ShowMessage(rejection->message);
    if (rejection->field != nullptr) vz::settings::SetTextRed(rejection->field, true);
    PageControl1->setCurrentIndex(rejection->page);
    return;
  }
  LabelSaved->setVisible(true);
}
