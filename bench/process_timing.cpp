// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "bench/process_timing.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <sstream>

// Runs a renderer as a child process, measures its time and works out the length of the audio it
// wrote. RunRenderer prepares arguments and environment, forks, waits, then turns clock readings,
// kernel usage and WAV size into a Run. Its execve call does no PATH search, so a bare program
// name must first be resolved, which FindProgram can do. Median condenses a list of figures into
// one.
extern char** environ;

namespace vz::bench {
namespace {

std::string Substituted(const std::string& arg, const std::string& in, const std::string& out) {
  // Only a whole argument is replaced: "--out={out}" would pass through unchanged.
  if (arg == "{in}") return in;
  if (arg == "{out}") return out;
  return arg;
}

double Seconds(const timeval& t) {
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
}

}  // namespace

Run RunRenderer(const Renderer& renderer, const std::string& song, const std::string& folder) {
  const std::string out = renderer.writes_beside_song
                              ? song + ".wav"
                              : (std::filesystem::path(folder) / "out.wav").string();
  std::vector<std::string> args;
  args.reserve(renderer.args.size());
  for (const std::string& a : renderer.args) args.push_back(Substituted(a, song, out));
  // These pointers refer to the strings in args, which must stay alive and unmodified until
  // execve.
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) environment.emplace_back(*e);
  environment.insert(environment.end(), renderer.environment.begin(), renderer.environment.end());
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& e : environment) envp.push_back(e.data());
  envp.push_back(nullptr);

  Run run;
  timespec start{};
  clock_gettime(CLOCK_MONOTONIC, &start);
  const pid_t pid = fork();
  if (pid < 0) return run;
  if (pid == 0) {
    // The child works in the folder and says nothing.
    const int null = open("/dev/null", O_WRONLY);
    if (null >= 0) {
      dup2(null, STDOUT_FILENO);
      dup2(null, STDERR_FILENO);
    }
    // Relative paths in argv, the program's included, resolve against this folder from here on.
    if (chdir(folder.c_str()) != 0) _exit(126);
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  // wait4 reports this child's own usage, not a total over earlier runs.
  const bool exited = wait4(pid, &status, 0, &usage) == pid;
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  if (!exited || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return run;
  std::error_code ec;
  const auto bytes = std::filesystem::file_size(out, ec);
  std::filesystem::remove(out, ec);
  if (bytes <= 44) return run;
  // The nanosecond part may be negative: 1.9 s to 3.1 s gives 2 - 0.8 = 1.2.
  run.wall_seconds = static_cast<double>(end.tv_sec - start.tv_sec) +
                     static_cast<double>(end.tv_nsec - start.tv_nsec) / 1e9;
  run.cpu_seconds = Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
  // A stereo 16-bit frame takes 4 bytes, so 192044 bytes give 192000 / 192000 = 1 second.
  run.audio_seconds = static_cast<double>(bytes - 44) / (4.0 * 48000);
  return run;
}

std::string FindProgram(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::stringstream folders(path ? path : "/usr/bin:/bin");
  std::string folder;
  while (std::getline(folders, folder, ':')) {
    std::string candidate = (std::filesystem::path(folder) / name).string();
    // The first match in PATH order wins; empty entries are skipped.
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// Sorts its own copy; {4, 1, 3, 2} gives (2 + 3) / 2 = 2.5, and an empty list -1.
double Median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace vz::bench
