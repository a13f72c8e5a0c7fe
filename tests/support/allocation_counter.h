// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>

namespace vz::testing {

// Number of operator new calls in the whole process so far.
uint64_t AllocationCount();

}  // namespace vz::testing
