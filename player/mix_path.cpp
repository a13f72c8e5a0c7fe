// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Which of the mixer's loops run: chosen once from the processor and VZ_MIX.

#include "player/mix_path.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "player/mix_kernels.h"

namespace vz::player {
namespace {

bool Always() {
  return true;
}
#if VZ_MIX_X86
bool ProcessorHasAvx2() {
  static const bool have = __builtin_cpu_supports("avx2");
  return have;
}
#else
bool Never() {
  return false;
}
#endif

// One row a path, in the order of kMixPaths: its name (VZ_MIX's value), whether this
// build and processor run it, and its loops for each interpolation (nearest, linear,
// cubic). A path this build has no loops for is named but never supported.
struct MixPathRow {
  MixPath path;
  const char* name;
  bool (*supported)();
  const MixKernels* kernels[3];
};

#if VZ_MIX_X86
constexpr MixPathRow kRows[] = {
    {MixPath::kScalar, "scalar", Always, {&kScalarKernels, &kScalarKernels, &kScalarKernels}},
    {MixPath::kSse2,
     "sse2",
     Always,  // part of every x86-64 processor
     {&kSse2NearestKernels, &kSse2Kernels, &kSse2CubicKernels}},
    {MixPath::kAvx2,
     "avx2",
     ProcessorHasAvx2,
     {&kAvx2NearestKernels, &kAvx2Kernels, &kAvx2CubicKernels}},
};
#else
constexpr MixPathRow kRows[] = {
    {MixPath::kScalar, "scalar", Always, {&kScalarKernels, &kScalarKernels, &kScalarKernels}},
    {MixPath::kSse2, "sse2", Never, {}},
    {MixPath::kAvx2, "avx2", Never, {}},
};
#endif

constexpr bool RowsFollowThePaths() {
  if (std::size(kRows) != std::size(kMixPaths)) return false;
  for (size_t i = 0; i < std::size(kRows); ++i)
    if (kRows[i].path != kMixPaths[i]) return false;
  return true;
}
static_assert(RowsFollowThePaths(), "one row of kRows for each of kMixPaths, in its order");

const MixPathRow& RowOf(MixPath path) {
  return kRows[static_cast<size_t>(path)];
}

// The last path in the table that runs here: the table goes from the slowest to the
// fastest.
MixPath FastestPath() {
  MixPath fastest = MixPath::kScalar;
  for (const MixPathRow& row : kRows)
    if (row.supported()) fastest = row.path;
  return fastest;
}

// "scalar, sse2 or avx2"
std::string PathNames() {
  std::string names;
  for (size_t i = 0; i < std::size(kRows); ++i) {
    if (i > 0) names += i + 1 == std::size(kRows) ? " or " : ", ";
    names += kRows[i].name;
  }
  return names;
}

// VZ_MIX names the path; a name that is not a path, or a path this machine
// cannot run, is reported once and the fastest path used instead.
MixPath PathFromEnvironment() {
  const MixPath fastest = FastestPath();
  const char* name = std::getenv("VZ_MIX");
  if (!name || !*name) return fastest;
  const std::optional<MixPath> path = ParseMixPath(name);
  if (!path) {
    std::fprintf(stderr, "VZ_MIX=%s is not %s; mixing with %s\n", name, PathNames().c_str(),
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
  return RowOf(path).supported();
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
  return RowOf(path).name;
}

std::optional<MixPath> ParseMixPath(std::string_view name) {
  for (const MixPathRow& row : kRows)
    if (name == row.name) return row.path;
  return std::nullopt;
}

const MixKernels& KernelsOf(MixPath path, Interpolation interpolation) {
  const MixPathRow& row = RowOf(MixPathSupported(path) ? path : MixPath::kScalar);
  return *row.kernels[static_cast<size_t>(interpolation)];
}

}  // namespace vz::player
