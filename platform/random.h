// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The program's one pseudo-random generator, seeded from the clock at its first use. The
// About and Donate screens draw from it in the orders their code fixes.
#pragma once

#include <cstdint>

namespace vz::platform {

// A random integer uniform in 0 .. n - 1; 0 for n <= 1.
int32_t RandomBelow(int32_t n);

}  // namespace vz::platform
