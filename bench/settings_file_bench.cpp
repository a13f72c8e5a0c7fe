// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The settings file at 50 MB: what a load and a save of the panel cost in time and memory,
// against the budget of at least 20 MB/s and a peak of at most 3 times the file's size.
//
// Each shape of file is written once to a temporary folder; every measurement then runs in
// a child process of its own, so that its peak memory is its own. Speed is the file's size
// over the CPU time (user + system) that the operation took, so other processes' load on
// the machine does not count; the wall time is printed beside it.
//
// Usage: settings_file_bench [megabytes](default 50). Exits 1 when a budget is missed.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "settings/settings_file.h"
#include "settings/transitions.h"

namespace {

namespace fs = std::filesystem;
using vz::settings::SettingsFile;

constexpr double kMinMegabytesPerSecond = 20;
constexpr double kMaxPeakPerSize = 3;

// The keys of the section "settings" that the panel reads or writes.
const char* const kSettingsKeys[] = {"Fullscreen",
                                     "ShowMenu",
                                     "DisableESCtoExitFS",
                                     "AlwaysOnTop",
                                     "DisableAlwaysOnTop",
                                     "ForcePS3Shaders",
                                     "ProtectFullscreen",
                                     "ShowMouse",
                                     "AutoHardCutMode",
                                     "LaunchFilePath",
                                     "LaunchFileParam",
                                     "StartPreset",
                                     "LaunchFileStart",
                                     "LaunchFileKey",
                                     "VideoAdapterName",
                                     "VideoAdapterIndex",
                                     "FontSizeDefault",
                                     "FontSizeInfo",
                                     "ShowFPS",
                                     "HideMenusBackground",
                                     "ActivatePresetRating",
                                     "PresetLockOnAtStartup",
                                     "ShowPresetName",
                                     "ShowPresetRating",
                                     "ShowInformations",
                                     "SequentialPresetOrder",
                                     "DoublePresetMode",
                                     "FilterVornFiles",
                                     "TimeBetweenPresets",
                                     "TimeBetweenPresetsRand",
                                     "NoRepeatPreset",
                                     "BlendTimeAuto",
                                     "BlendTimeUser",
                                     "DisableBox",
                                     "MaxFPS",
                                     "MeshSize",
                                     "Configured"};

std::string PanelSections() {
  std::string text = "[settings]\r\n";
  for (const char* key : kSettingsKeys) text += std::string(key) + "=0\r\n";
  text += "\r\n[transitions]\r\n";
  for (const auto& transition : vz::settings::kTransitions)
    text += std::string(transition.key) + "=1\r\n";
  return text;
}

// The shapes a large settings file takes: the visualizer's own keys in a section of their
// own, the same keys inside [settings], or millions of small sections.
struct Shape {
  const char* name;
  std::function<std::string(size_t)> make;
};

std::string Fill(size_t size, std::string text, const std::function<std::string(long)>& line) {
  for (long i = 0; text.size() < size; ++i) text += line(i);
  return text;
}

const Shape kShapes[] = {
    {"many keys in a section of the visualizer",
     [](size_t size) {
       return Fill(size, PanelSections() + "\r\n[ratings]\r\n", [](long i) {
         return "Presets\\Set " + std::to_string(i % 97) + "\\preset_" + std::to_string(i) +
                ".milk=" + std::to_string(i % 6) + "\r\n";
       });
     }},
    {"many keys inside [settings]",
     [](size_t size) {
       return Fill(size, PanelSections() + "\r\n[settings]\r\n", [](long i) {
         return "Visualizer" + std::to_string(i) + "=" + std::to_string(i * 7) + "\r\n";
       });
     }},
    {"millions of sections",
     [](size_t size) {
       return Fill(size, PanelSections(),
                   [](long i) { return "\r\n[s" + std::to_string(i) + "]\r\n"; });
     }},
};

// What the panel does with the file: a load reads every key, a save writes them all.
void Load(const std::string& path) {
  const SettingsFile file(path);
  for (const char* key : kSettingsKeys) file.ReadText("settings", key, "");
  for (const auto& transition : vz::settings::kTransitions)
    file.ReadInt(vz::settings::kTransitionsSection, transition.key, 0);
}

void Save(const std::string& path) {
  SettingsFile file(path);
  for (const char* key : kSettingsKeys) file.WriteInt("settings", key, 1);
  for (const auto& transition : vz::settings::kTransitions)
    file.WriteInt(vz::settings::kTransitionsSection, transition.key, 0);
  file.Commit();
}

long ResidentKilobytes(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atol(line.c_str() + std::string(field).size());
  return 0;
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Measure {
  double cpu_seconds = 0;
  double wall_seconds = 0;
  double peak_bytes = 0;  // above what the process held before the operation
};

// Runs `operation` in a child process and returns what it cost there.
bool MeasureInChild(const std::function<void()>& operation, Measure* measure) {
  int pipe_ends[2];
  if (pipe(pipe_ends) != 0) return false;
  const pid_t child = fork();
  if (child == 0) {
    close(pipe_ends[0]);
    const long before = ResidentKilobytes("VmRSS:");
    const double cpu = CpuSeconds();
    const auto wall = std::chrono::steady_clock::now();
    Measure m;
    try {
      operation();
    } catch (const std::exception& error) {
      std::fprintf(stderr, "%s\n", error.what());
      _exit(1);
    }
    m.cpu_seconds = CpuSeconds() - cpu;
    m.wall_seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall).count();
    m.peak_bytes = static_cast<double>(ResidentKilobytes("VmHWM:") - before) * 1024;
    const bool sent = write(pipe_ends[1], &m, sizeof m) == static_cast<ssize_t>(sizeof m);
    _exit(sent ? 0 : 1);
  }
  close(pipe_ends[1]);
  const bool received = read(pipe_ends[0], measure, sizeof *measure) == sizeof *measure;
  close(pipe_ends[0]);
  int status = 0;
  waitpid(child, &status, 0);
  return received && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const double megabytes = argc > 1 ? std::atof(argv[1]) : 50;
  const auto size = static_cast<size_t>(megabytes * 1e6);
  const fs::path folder =
      fs::temp_directory_path() / ("vz-settings-bench-" + std::to_string(getpid()));
  fs::create_directories(folder);
  const std::string path = (folder / "settings.ini").string();
  std::printf("budget: at least %.0f MB/s, peak memory at most %.0f x the file's size\n",
              kMinMegabytesPerSecond, kMaxPeakPerSize);
  bool within = true;
  for (const Shape& shape : kShapes) {
    const std::string original = shape.make(size);
    const double file_megabytes = static_cast<double>(original.size()) / 1e6;
    std::printf("%s (%.1f MB):\n", shape.name, file_megabytes);
    for (const auto& [what, operation] :
         {std::pair<const char*, std::function<void()>>{"load", [&] { Load(path); }},
          std::pair<const char*, std::function<void()>>{"save", [&] { Save(path); }}}) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << original;
      Measure m;
      if (!MeasureInChild(operation, &m)) {
        std::printf("  %s: failed\n", what);
        within = false;
        continue;
      }
      const double speed = file_megabytes / std::max(m.cpu_seconds, 1e-9);
      const double peak = m.peak_bytes / static_cast<double>(original.size());
      const double speed_ratio = speed / kMinMegabytesPerSecond;
      const double peak_ratio = peak / kMaxPeakPerSize;
      std::printf(
          "  %s: %7.1f MB/s (%.2f s CPU, %.2f s wall) = %5.1f x budget;"
          "  peak %.2f x size = %.2f of budget\n",
          what, speed, m.cpu_seconds, m.wall_seconds, speed_ratio, peak, peak_ratio);
      within = within && speed_ratio >= 1 && peak_ratio <= 1;
    }
  }
  fs::remove_all(folder);
  std::printf("%s\n", within ? "within budget" : "OVER BUDGET");
  return within ? 0 : 1;
}
