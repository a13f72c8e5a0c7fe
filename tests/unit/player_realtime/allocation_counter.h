#pragma once

#include <cstdint>

namespace vz::player::testing {

// Number of operator new calls in the whole process so far.
uint64_t AllocationCount();

}  // namespace vz::player::testing
