// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/random.h"

#include <chrono>
#include <random>

namespace vz::platform {

int32_t RandomBelow(int32_t n) {
  static std::mt19937 generator(
      static_cast<uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  // Returning early leaves the sequence where it was and keeps the upper bound n - 1 from falling
  // below 0.
  if (n <= 1) return 0;
  return std::uniform_int_distribution<int32_t>(0, n - 1)(generator);
}

}  // namespace vz::platform
