// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Which of the mixer's loops run: chosen once from the processor and VZ_MIX.

#include "player/mix_path.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "player/mix_kernels.h"

namespace vz::player {
namespace {

MixPath FastestPath() {
  if (MixPathSupported(MixPath::kAvx2)) return MixPath::kAvx2;
  if (MixPathSupported(MixPath::kSse2)) return MixPath::kSse2;
  return MixPath::kScalar;
}

// VZ_MIX names the path; a name that is not a path, or a path this machine
// cannot run, is reported once and the fastest path used instead.
MixPath PathFromEnvironment() {
  const MixPath fastest = FastestPath();
  const char* name = std::getenv("VZ_MIX");
  if (!name || !*name) return fastest;
  const std::optional<MixPath> path = ParseMixPath(name);
  if (!path) {
    std::fprintf(stderr, "VZ_MIX=%s is not scalar, sse2 or avx2; mixing with %s\n", name,
                 MixPathName(fastest));
    return fastest;
  }
  if (!MixPathSupported(*path)) {
    std::fprintf(stderr, "VZ_MIX=%s: this processor cannot run it; mixing with %s\n", name,
                 MixPathName(fastest));
    return fastest;
  }
  return *path;
}

std::atomic<MixPath>& Active() {
  static std::atomic<MixPath> path{PathFromEnvironment()};
  return path;
}

}  // namespace

bool MixPathSupported(MixPath path) {
  switch (path) {
#if VZ_MIX_X86
    case MixPath::kAvx2: {
      static const bool have = __builtin_cpu_supports("avx2");
      return have;
    }
    case MixPath::kSse2:  // part of every x86-64 processor
#endif
    case MixPath::kScalar:
      return true;
    default:
      return false;
  }
}

MixPath ActiveMixPath() {
  return Active().load(std::memory_order_relaxed);
}

bool SetMixPath(MixPath path) {
  if (!MixPathSupported(path)) return false;
  Active().store(path, std::memory_order_relaxed);
  return true;
}

const char* MixPathName(MixPath path) {
  switch (path) {
    case MixPath::kSse2:
      return "sse2";
    case MixPath::kAvx2:
      return "avx2";
    default:
      return "scalar";
  }
}

std::optional<MixPath> ParseMixPath(std::string_view name) {
  for (MixPath path : kMixPaths)
    if (name == MixPathName(path)) return path;
  return std::nullopt;
}

}  // namespace vz::player
