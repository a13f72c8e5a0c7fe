// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The one generator behind the screens' random draws.
#include "platform/random.h"

#include <gtest/gtest.h>

#include <array>

namespace vz::platform {
namespace {

TEST(RandomBelow, StaysInRangeAndReachesEveryValue) {
  for (int32_t n : {-3, 0, 1}) EXPECT_EQ(RandomBelow(n), 0) << n;
  std::array<int, 10> seen{};
  for (int i = 0; i < 5000; ++i) {
    const int32_t value = RandomBelow(10);
    ASSERT_GE(value, 0);
    ASSERT_LT(value, 10);
    ++seen[static_cast<size_t>(value)];
  }
  for (int count : seen) EXPECT_GT(count, 300);
}

}  // namespace
}  // namespace vz::platform
