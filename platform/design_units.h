// The windows are designed at 144 pixels per inch; Qt lays out in logical pixels of 96 per
// inch and scales to the screen itself. This is the one place where design units turn
// into logical pixels.
#pragma once

namespace vz::platform {

constexpr int Dp(int design_units) {
  return design_units * 2 / 3;
}

}  // namespace vz::platform
