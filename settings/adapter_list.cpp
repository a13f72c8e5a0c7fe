// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/display_devices.h"
#include "settings/Unit1.h"

std::string PrimaryAdapterName;

void TForm1::FillAdapterList() {
  ComboBoxGraphics->clear();
  PrimaryAdapterName.clear();
  for (const vz::platform::DisplayDevice& device : vz::platform::EnumerateDisplayDevices()) {
    if ((device.state_flags & vz::platform::kAttachedToDesktop) == 0) continue;
    // The description is at most 128 characters, up to its first zero.
    std::string name = device.description.substr(0, device.description.find('\0')).substr(0, 128);
    if ((device.state_flags & vz::platform::kPrimaryDevice) != 0) {
      PrimaryAdapterName = name;
    } else {
      ComboBoxGraphics->addItem(QString::fromStdString(name));
    }
  }
  if (!PrimaryAdapterName.empty()) {
    ComboBoxGraphics->insertItem(0, QString::fromStdString(PrimaryAdapterName));
    ComboBoxGraphics->setCurrentIndex(0);
  } else {
    ComboBoxGraphics->setCurrentIndex(-1);  // the list selects its first item by itself
  }
}
