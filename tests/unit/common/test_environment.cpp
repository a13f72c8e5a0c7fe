// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Linked into every unit test binary, so that a binary started from the shell measures the
// same as under ctest.
#include <cstdlib>

namespace {

// Before main, hence before any font is looked up; a FONTCONFIG_FILE set by the caller wins.
const bool kFontsChosen = [] {
  setenv("FONTCONFIG_FILE", VZ_TEST_FONTS_CONF, 0);
  return true;
}();

}  // namespace
