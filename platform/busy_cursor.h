// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The wait cursor while the GUI thread reads or writes a large settings.ini, so the user
// sees the window is busy rather than hung. Nests; without a widget application (tools,
// tests of the file alone) it does nothing.
#pragma once

namespace vz::platform {

class BusyCursor {
 public:
  BusyCursor();
  ~BusyCursor();
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;

 private:
  bool shown_ = false;
};

}  // namespace vz::platform
