// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The transition effects of the section "transitions": one key per effect, in the order
// in which they are read and written. Each key is also the caption of its check box.
#pragma once

#include <cstddef>

namespace vz::settings {

inline constexpr const char* kTransitionsSection = "transitions";

struct Transition {
  const char* key;
  bool enabled_by_default;
};

// The first 15 make the left column of the "Transitions" group, the others the right one.
inline constexpr Transition kTransitions[] = {
    {"zoom", true},           {"side", true},
    {"plasma", true},         {"plasma2", true},
    {"plasma3", true},        {"cercle", true},
    {"square", false},        {"snail", true},
    {"snail2", false},        {"snail3", false},
    {"triangle", true},       {"donuts", false},
    {"corner", true},         {"patches", true},
    {"checkerboard", false},  {"bubbles", false},
    {"stars", false},         {"stars2", false},
    {"clock", true},          {"nuclear", false},
    {"arrow", true},          {"cisor", false},
    {"wave", false},          {"curtain", true},
    {"vertical", false},      {"horizontal", false},
    {"linesvertical", false}, {"lineshorizontal", false},
    {"cross", false},         {"cross2", false},
};

inline constexpr std::size_t kTransitionCount = sizeof kTransitions / sizeof kTransitions[0];
static_assert(kTransitionCount == 30);

}  // namespace vz::settings
