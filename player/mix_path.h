// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The mixer's inner loops exist once per instruction set and all give the same
// bytes. The fastest one the processor runs is used unless VZ_MIX in the
// environment ("scalar", "sse2" or "avx2") names another, for diagnosis and
// for the bench.

#include <cstdint>
#include <optional>
#include <string_view>

namespace vz::player {

enum class MixPath : uint8_t { kScalar, kSse2, kAvx2 };

inline constexpr MixPath kMixPaths[] = {MixPath::kScalar, MixPath::kSse2, MixPath::kAvx2};

// Whether this build and this processor can run the path.
bool MixPathSupported(MixPath path);

// The path the mixer uses now.
MixPath ActiveMixPath();

// Makes the mixer use the path from now on (tests and the bench); an
// unsupported path is refused and the active one kept.
bool SetMixPath(MixPath path);

const char* MixPathName(MixPath path);
std::optional<MixPath> ParseMixPath(std::string_view name);

}  // namespace vz::player
