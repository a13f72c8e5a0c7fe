// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The Linux display-device service over a DRM class folder built by the test.
#include "platform/display_devices.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

namespace fs = std::filesystem;
using vz::platform::DisplayDevice;

// Lays out one card as the reader expects it: the ID files under device, each ending in a newline,
// and, if asked, a connector folder named after the card, such as card10/card10-DP-1.
void Card(const fs::path& root, const std::string& card, const char* vendor, const char* model,
          const char* boot_vga, bool connectors) {
  const fs::path device = root / card / "device";
  fs::create_directories(device);
  std::ofstream(device / "vendor") << vendor << "\n";
  std::ofstream(device / "device") << model << "\n";
  std::ofstream(device / "boot_vga") << boot_vga << "\n";
  if (connectors) fs::create_directories(root / card / (card + "-DP-1"));
}

TEST(DisplayDevicesTest, DrmCardsInKernelOrderNamedByVendorAndModel) {
  const fs::path root = fs::temp_directory_path() / ("drm_test_" + std::to_string(::getpid()));
  fs::remove_all(root);
  // Made first and expected last: the order goes by number, 1, 2, 3, 10, where sorting the names
  // as text would put card10 before card2.
  Card(root, "card10", "0x10de", "0x1c82", "0", true);
  Card(root, "card1", "0x8086", "0x3e92", "1", true);
  Card(root, "card2", "0x10de", "0x1c82", "0", false);  // render only: no display engine
  Card(root, "card3", "0x1234", "0xfff1", "0", true);   // not in the ID database
  fs::create_directories(root / "drivers" / "bochs-drm");
  // With no database name for card3, the last part of this link's target, "bochs-drm", becomes its
  // description.
  fs::create_directory_symlink(root / "drivers" / "bochs-drm",
                               root / "card3" / "device" / "driver");
  // A render node and a connector beside the cards are not cards: the count below stays at four.
  fs::create_directories(root / "renderD128");
  fs::create_directories(root / "card1-HDMI-A-1");

  const std::vector<DisplayDevice> devices = vz::platform::ReadDrmDisplayDevices(root.string());
  // Removed before the assertions, since a failing ASSERT leaves the test at once and would leave
  // the folder behind.
  fs::remove_all(root);

  ASSERT_EQ(devices.size(), 4u);
  EXPECT_EQ(devices[0].description, "Intel Corporation CoffeeLake-S GT2 [UHD Graphics 630]");
  // A connector folder gives the attached flag and a boot_vga of 1 the primary one. Card2 has
  // neither, so it is listed with flags 0.
  EXPECT_EQ(devices[0].state_flags,
            vz::platform::kAttachedToDesktop | vz::platform::kPrimaryDevice);
  EXPECT_EQ(devices[1].description, "NVIDIA Corporation GP107 [GeForce GTX 1050 Ti]");
  EXPECT_EQ(devices[1].state_flags, 0u);
  EXPECT_EQ(devices[2].description, "bochs-drm");
  EXPECT_EQ(devices[2].state_flags, vz::platform::kAttachedToDesktop);
  // This is card10: the same IDs as card2 give the same name, and only the flags tell them apart.
  EXPECT_EQ(devices[3].description, devices[1].description);
  EXPECT_EQ(devices[3].state_flags, vz::platform::kAttachedToDesktop);
}

// libpci's error handler must never return; a broken ID file leaves the lookup instead and
// the driver's name stands in.
TEST(DisplayDevicesTest, BrokenIdFileFallsBackToTheDriverName) {
  const fs::path root = fs::temp_directory_path() / ("drm_ids_" + std::to_string(::getpid()));
  fs::remove_all(root);
  Card(root, "card0", "0x10de", "0x1c82", "1", true);
  fs::create_directories(root / "drivers" / "nouveau");
  fs::create_directory_symlink(root / "drivers" / "nouveau", root / "card0" / "device" / "driver");
  // The vendor line is well formed and matches the card, but the indented line below it cannot be
  // read as a device entry. The vendor's name alone is not used: the description must be the
  // driver's.
  std::ofstream(root / "pci.ids") << "10de  NVIDIA Corporation\n\tnot an id line\n";

  const std::vector<DisplayDevice> devices =
      vz::platform::ReadDrmDisplayDevices(root.string(), (root / "pci.ids").string());
  fs::remove_all(root);

  ASSERT_EQ(devices.size(), 1u);
  EXPECT_EQ(devices[0].description, "nouveau");
}

// A missing folder gives an empty list rather than an exception.
TEST(DisplayDevicesTest, NoDrmFolderMeansNoDevices) {
  EXPECT_TRUE(vz::platform::ReadDrmDisplayDevices("/no/such/drm").empty());
}

}  // namespace
