// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The machine's display devices, as the adapter list of the settings window needs them:
// a description users recognise, whether the device drives the desktop and whether it is
// the primary one. Tests replace the enumeration with a fixed list.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vz::platform {

struct DisplayDevice {
  std::string description;  // the adapter's name, e.g. vendor and model of the card
  unsigned state_flags = 0;
};

inline constexpr unsigned kAttachedToDesktop = 1;
inline constexpr unsigned kPrimaryDevice = 4;

// The display devices in the system's order.
std::vector<DisplayDevice> EnumerateDisplayDevices();

#ifndef _WIN32
// The cards under a DRM class folder (normally /sys/class/drm), in the kernel's numbering:
// attached when the card has connectors (a display engine), primary when the firmware
// booted on it (boot_vga), named by the PCI ID database (vendor and model), the system's
// unless another ID file is given.
std::vector<DisplayDevice> ReadDrmDisplayDevices(const std::string& drm_folder,
                                                 const std::string& pci_ids_file = {});
#endif

// Replaces the system enumeration; an empty function restores it. Returns the previous one.
using DisplayDeviceSource = std::function<std::vector<DisplayDevice>()>;
DisplayDeviceSource SetDisplayDeviceSource(DisplayDeviceSource source);

}  // namespace vz::platform
