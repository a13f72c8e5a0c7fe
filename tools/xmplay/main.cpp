// xmplay [--once] [--seconds N] FILE
//
// Plays an XM file through the panel's player (file source) and prints the
// position being heard as order:row ten times a second. Ends when a play-once
// song has ended, after N seconds, or on Ctrl-C, stopping the song cleanly.

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>

#include "player/player.h"

namespace {

std::atomic<bool> g_interrupted{false};

extern "C" void OnSignal(int) {
  g_interrupted.store(true);
}

int Usage() {
  std::fprintf(stderr, "usage: xmplay [--once] [--seconds N] FILE\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  bool once = false;
  double seconds = -1;
  const char* file = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--once") == 0) {
      once = true;
    } else if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
      char* end = nullptr;
      seconds = std::strtod(argv[++i], &end);
      if (end == argv[i] || *end != '\0' || !(seconds >= 0)) return Usage();
    } else if (argv[i][0] == '-' && argv[i][1] != '\0') {
      return Usage();
    } else if (file == nullptr) {
      file = argv[i];
    } else {
      return Usage();
    }
  }
  if (file == nullptr) return Usage();

  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);

  uint32_t flags = vz::player::kSongFile;
  if (once) flags |= vz::player::kPlayOnce;
  if (vz::player::PlaySong(file, 0, flags) == 0) {
    std::fprintf(stderr, "xmplay: cannot play %s\n", file);
    return 1;
  }

  using Clock = std::chrono::steady_clock;
  const Clock::time_point start = Clock::now();
  Clock::time_point next = start;
  for (;;) {
    if (g_interrupted.load()) break;
    if (!vz::player::IsSongPlaying()) break;  // a play-once song has ended
    if (seconds >= 0 && Clock::now() - start >= std::chrono::duration<double>(seconds)) break;
    const uint32_t position = vz::player::GetSongPosition();
    std::printf("%u:%u\n", position >> 16, position & 0xFFFFu);
    std::fflush(stdout);
    next += std::chrono::milliseconds(100);
    std::this_thread::sleep_until(next);
  }
  vz::player::StopSong();
  return 0;
}
