// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The adapter list from the display devices, and what load and save make of it.
#include "settings/list_text.h"
#include "settings_fixture.h"

namespace {

using AdapterListTest = SettingsWindowTest;
using vz::platform::kAttachedToDesktop;
using vz::platform::kPrimaryDevice;
using vz::settings::ListText;

// Collects the entry texts in list order, so that one comparison covers number, order and repeats.
// An empty list gives an empty vector, which is what the row without devices expects.
std::vector<std::string> Entries(const QComboBox* list) {
  std::vector<std::string> texts;
  texts.reserve(size_t(list->count()));
  for (int i = 0; i < list->count(); ++i) texts.push_back(list->itemText(i).toStdString());
  return texts;
}

// One row: the devices in the order they are enumerated, and what the window must make of them. An
// empty primary and a selected of -1 go together: no device is both attached and primary.
struct AdapterCase {
  const char* name;
  std::vector<vz::platform::DisplayDevice> devices;
  std::vector<std::string> entries;
  std::string primary;
  int selected;
};

TEST_F(AdapterListTest, AttachedDevicesPrimaryFirst) {
  // Both bits are needed. The device with kPrimaryDevice alone is left out of the list, and one
  // with kAttachedToDesktop alone is listed but neither selected nor moved to the front.
  const unsigned kPrimary = kAttachedToDesktop | kPrimaryDevice;
  // The last row gives its first name a length of 11 (6 characters, the zero, 4 more), because a
  // plain literal would already end at the zero. Its second name has 200 characters, of which 128
  // must remain.
  const std::vector<AdapterCase> cases = {
      {"no device", {}, {}, "", -1},
      {"only a primary", {{"Card A", kPrimary}}, {"Card A"}, "Card A", 0},
      {"secondary enumerated first",
       {{"Card B", kAttachedToDesktop}, {"Card A", kPrimary}},
       {"Card A", "Card B"},
       "Card A",
       0},
      {"equal names stay apart",
       {{"Card A", kPrimary}, {"Card A", kAttachedToDesktop}},
       {"Card A", "Card A"},
       "Card A",
       0},
      {"unattached devices are left out",
       {{"Card A", kPrimary}, {"Idle", 0}, {"Detached primary", kPrimaryDevice}},
       {"Card A"},
       "Card A",
       0},
      {"no primary: nothing selected",
       {{"Card B", kAttachedToDesktop}, {"Card C", kAttachedToDesktop}},
       {"Card B", "Card C"},
       "",
       -1},
      {"description ends at its first zero and at 128 characters",
       {{std::string("Card A\0junk", 11), kPrimary}, {std::string(200, 'x'), kAttachedToDesktop}},
       {"Card A", std::string(128, 'x')},
       "Card A",
       0},
  };
  for (const AdapterCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Set before the window is made: the list is compared right after MakeWindow, with no load in
    // between.
    devices = c.devices;
    TForm1& w = MakeWindow();
    EXPECT_EQ(Entries(w.ComboBoxGraphics), c.entries);
    // This name is not read through w, so one left over from the row before would show: the row
    // without a primary expects "" straight after a row that expects "Card A".
    EXPECT_EQ(PrimaryAdapterName, c.primary);
    EXPECT_EQ(w.ComboBoxGraphics->currentIndex(), c.selected);
  }
}

// Each row loads a file, may select an entry, saves, and looks at both adapter keys. They stay for
// a secondary adapter and go for the primary. An entry with the primary's name counts as the
// primary even at index 1. A stored name that matches nothing is kept with index -1, but only
// while the list has more than the primary.
TEST_F(AdapterListTest, SaveWritesOnlyAChosenSecondaryAdapter) {
  const unsigned kPrimary = kAttachedToDesktop | kPrimaryDevice;
  struct Case {
    const char* name;
    std::vector<vz::platform::DisplayDevice> devices;
    const char* stored;  // VideoAdapterName in the file, or nullptr
    int choose;          // entry to select before saving, -1: leave as loaded
    // An empty optional means that the key must be gone from the file, not that its value is
    // empty.
    std::optional<std::string> name_after;
    std::optional<std::string> index_after;
  };
  const std::vector<Case> cases = {
      {"only a primary", {{"Card A", kPrimary}}, nullptr, -1, {}, {}},
      {"secondary chosen",
       {{"Card A", kPrimary}, {"Card B", kAttachedToDesktop}},
       nullptr,
       1,
       "Card B",
       "1"},
      {"secondary loaded",
       {{"Card A", kPrimary}, {"Card B", kAttachedToDesktop}},
       "Card B",
       -1,
       "Card B",
       "1"},
      {"primary chosen",
       {{"Card A", kPrimary}, {"Card B", kAttachedToDesktop}},
       "Card B",
       0,
       {},
       {}},
      {"second of two equal names",
       {{"Card A", kPrimary}, {"Card A", kAttachedToDesktop}},
       nullptr,
       1,
       {},
       {}},
      {"stored name matches nothing",
       {{"Card A", kPrimary}, {"Card B", kAttachedToDesktop}},
       "Old Card",
       -1,
       "Old Card",
       "-1"},
      {"stored name, one entry", {{"Card A", kPrimary}}, "Old Card", -1, {}, {}},
      {"no device", {}, "Old Card", -1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    devices = c.devices;
    // No row expects an index of 7, so a save that left the old key alone would fail in each of
    // them.
    WriteSettings(std::string("[settings]\r\nVideoAdapterIndex=7\r\n") +
                  (c.stored ? std::string("VideoAdapterName=") + c.stored + "\r\n" : ""));
    TForm1& w = LoadWindow();
    // Only the row "stored name matches nothing" gets in here: its name is shown as text while no
    // entry is selected. c.stored is tested first because the comparison after it must not get a
    // null pointer.
    if (c.stored && c.name_after == c.stored && c.index_after == "-1") {
      EXPECT_EQ(w.ComboBoxGraphics->currentIndex(), -1);
      EXPECT_EQ(ListText(w.ComboBoxGraphics), c.stored);
    }
    // A choose of -1 must not be passed on: setCurrentIndex(-1) would clear the selection that the
    // load made, and "secondary loaded" is about that selection.
    if (c.choose >= 0) w.ComboBoxGraphics->setCurrentIndex(c.choose);
    w.Button1Click();
    ASSERT_TRUE(messages.empty()) << messages.front();
    EXPECT_EQ(StoredValue("settings", "VideoAdapterName"), c.name_after);
    EXPECT_EQ(StoredValue("settings", "VideoAdapterIndex"), c.index_after);
  }
  // Both keys are removed and written anew, so they move behind the keys added before them.
  devices = {{"Card A", kPrimary}, {"Card B", kAttachedToDesktop}};
  // VideoAdapterName starts in front of ShowFPS here. Overwritten in place it would stay there,
  // and the run of three lines searched for below would not exist.
  WriteSettings("[settings]\r\nVideoAdapterName=Card B\r\nShowFPS=1\r\n");
  LoadWindow().Button1Click();
  EXPECT_NE(
      ReadSettings().find("FontSizeInfo=48\r\nVideoAdapterName=Card B\r\nVideoAdapterIndex=1\r\n"),
      std::string::npos)
      << ReadSettings();
}

}  // namespace
