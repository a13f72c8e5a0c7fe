// "Save": writes the controls into settings.ini in the order of the table of options,
// checking paths and numbers on the way. The changes reach the disk together when the save
// ends or a check stops it, so a stopped save leaves the keys before the stop written;
// nothing is undone.
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/list_text.h"
#include "settings/options.h"
#include "settings/save_checks.h"

using vz::platform::ShowMessage;

void TForm1::Button1Click() {
  LabelSaved->setVisible(false);
  vz::settings::SaveResult rejection;
  try {
    vz::settings::SettingsFile file(vz::settings::kSettingsFileName);
    try {
      rejection = vz::settings::SaveOptions(*this, file);
    } catch (const std::runtime_error&) {
      // What was written before the failure stays written, as after a stopping check. When
      // the file cannot take it, that is the failure the user hears about.
      file.Commit();
      throw;
    }
    file.Commit();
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
