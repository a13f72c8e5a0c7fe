// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/display_devices.h"

#ifdef _WIN32
#include <windows.h>

#include <cstring>
#else
extern "C" {
#include <pci/pci.h>
}

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#endif

namespace vz::platform {
namespace {

DisplayDeviceSource& Source() {
  static DisplayDeviceSource source;
  return source;
}

#ifdef _WIN32

std::vector<DisplayDevice> SystemDisplayDevices() {
  std::vector<DisplayDevice> devices;
  for (DWORD number = 0;; ++number) {
    DISPLAY_DEVICEA record;
    ZeroMemory(&record, sizeof record);
    record.cb = sizeof record;
    if (!EnumDisplayDevicesA(nullptr, number, &record, 0)) break;
    const char* text = record.DeviceString;
    devices.push_back({std::string(text, strnlen(text, sizeof record.DeviceString)),
                       static_cast<unsigned>(record.StateFlags)});
  }
  return devices;
}

#else

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& path) {
  std::ifstream in(path);
  std::string line;
  std::getline(in, line);
  return line;
}

// "0x10de" -> 0x10de; -1 when the file is missing or holds no number.
long HexNumber(const fs::path& path) {
  const std::string text = FirstLine(path);
  try {
    return text.empty() ? -1 : std::stol(text, nullptr, 16);
  } catch (const std::exception&) {
    return -1;
  }
}

void IgnorePciMessage(char*, ...) {}

// libpci reports a broken ID file (or memory running out) through its error handler and
// relies on it never returning, so the handler leaves the lookup for the one below. Only C
// frames of libpci lie between the two.
thread_local std::jmp_buf* pci_lookup_exit = nullptr;

// The GNU spelling: libpci's handler pointer carries noreturn in its type, which clang
// matches only against the attribute of that spelling, not against [[noreturn]].
__attribute__((noreturn)) void LeavePciLookup(char*, ...) {
  if (pci_lookup_exit == nullptr) std::abort();  // only lookups read the ID file
  std::longjmp(*pci_lookup_exit, 1);
}

// nullptr when the database does not know the device or cannot be read. No object with a
// destructor may live in this frame: the error handler jumps back into it.
const char* LookupPciName(pci_access* pci, char* buffer, int size, int vendor, int model) {
  std::jmp_buf escape;
  pci_lookup_exit = &escape;
  const char* name = nullptr;
  if (setjmp(escape) == 0) {
    name = pci_lookup_name(
        pci, buffer, size,
        PCI_LOOKUP_VENDOR | PCI_LOOKUP_DEVICE | PCI_LOOKUP_NO_NUMBERS | PCI_LOOKUP_NO_HWDB, vendor,
        model);
  }
  pci_lookup_exit = nullptr;
  return name;
}

// "card0", "card1" ... but not the connectors ("card0-HDMI-A-1") nor render nodes.
bool IsCardName(const std::string& name) {
  return name.size() > 4 && name.compare(0, 4, "card") == 0 &&
         std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A card with a display engine lists its connectors beside it ("card0-DP-1").
bool HasConnectors(const fs::path& card) {
  std::error_code error;
  const std::string prefix = card.filename().string() + "-";
  for (const auto& entry : fs::directory_iterator(card, error)) {
    if (entry.path().filename().string().rfind(prefix, 0) == 0) return true;
  }
  return false;
}

// Vendor and model as the PCI ID database knows them; the kernel driver's name for devices
// that are not on the PCI bus or not in the database.
std::string DeviceName(const fs::path& device, pci_access* pci) {
  const long vendor = HexNumber(device / "vendor");
  const long model = HexNumber(device / "device");
  if (pci != nullptr && vendor >= 0 && model >= 0) {
    char buffer[256] = {};
    const char* name = LookupPciName(pci, buffer, sizeof buffer, static_cast<int>(vendor),
                                     static_cast<int>(model));
    if (name != nullptr && *name != '\0') return name;
  }
  std::error_code error;
  const fs::path driver = fs::read_symlink(device / "driver", error);
  return error ? std::string("Display adapter") : driver.filename().string();
}

std::vector<DisplayDevice> SystemDisplayDevices() {
  return ReadDrmDisplayDevices("/sys/class/drm");
}

#endif

}  // namespace

#ifndef _WIN32

std::vector<DisplayDevice> ReadDrmDisplayDevices(const std::string& drm_folder,
                                                 const std::string& pci_ids_file) {
  const fs::path root = drm_folder;
  std::vector<fs::path> cards;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(root, error)) {
    if (IsCardName(entry.path().filename().string())) cards.push_back(entry.path());
  }
  // The kernel's numbering is the system's order.
  std::sort(cards.begin(), cards.end(), [](const fs::path& a, const fs::path& b) {
    return std::stoul(a.filename().string().substr(4)) <
           std::stoul(b.filename().string().substr(4));
  });

  // Only the ID database is needed, so the library is not initialised for device access
  // (which needs privileges and ends the process when it fails).
  pci_access* pci = pci_alloc();
  if (pci != nullptr) {
    // The handlers that pci_init would install; a broken ID file only leaves names unknown.
    pci->error = LeavePciLookup;
    pci->warning = IgnorePciMessage;
    pci->debug = IgnorePciMessage;
    // libpci keeps the pointer; the caller's string outlives it.
    if (!pci_ids_file.empty()) {
      pci_set_name_list_path(pci, const_cast<char*>(pci_ids_file.c_str()), 0);
    }
  }
  std::vector<DisplayDevice> devices;
  for (const fs::path& card : cards) {
    const fs::path device = card / "device";
    unsigned flags = 0;
    if (HasConnectors(card)) flags |= kAttachedToDesktop;
    if (FirstLine(device / "boot_vga") == "1") flags |= kPrimaryDevice;
    devices.push_back({DeviceName(device, pci), flags});
  }
  if (pci != nullptr) pci_cleanup(pci);
  return devices;
}

#endif

std::vector<DisplayDevice> EnumerateDisplayDevices() {
  return Source() ? Source()() : SystemDisplayDevices();
}

DisplayDeviceSource SetDisplayDeviceSource(DisplayDeviceSource source) {
  DisplayDeviceSource previous = std::move(Source());
  Source() = std::move(source);
  return previous;
}

}  // namespace vz::platform
