// Fills the controls from settings.ini in the order of the table of options. Setting a
// control runs its change reaction, which the start preset and the ESC lock rely on.
#include "platform/file_system.h"
#include "platform/message_box.h"
#include "settings/Unit1.h"
#include "settings/merge.h"

void TForm1::LoadSettings() {
  // What a save killed half-way left behind (several MB each, for ever otherwise).
  vz::platform::RemoveStaleTemporaries(vz::settings::kSettingsFileName);
  std::optional<vz::settings::SettingsFile> opened;
  try {
    opened.emplace(vz::settings::kSettingsFileName);
  } catch (const vz::platform::FileError& error) {
    // The controls keep their designed state; the user learns why.
    vz::platform::ShowMessage(error.what());
    return;
  }
  vz::settings::LoadOptions(*this, *opened);
  vz::settings::TakeBaseline(*this, *opened);
}
