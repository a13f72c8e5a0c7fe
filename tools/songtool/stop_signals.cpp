// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/songtool/stop_signals.h"

#include <signal.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <initializer_list>

namespace vz::songtool {
namespace {

// Read by the render's threads as well: a lock-free atomic, which a signal
// handler may set.
std::atomic<int> g_signal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void NoteSignal(int signal) {
  g_signal.store(signal, std::memory_order_relaxed);
}

}  // namespace

void CatchStopSignals() {
  for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction old {};
    sigaction(signal, nullptr, &old);
    if (old.sa_handler == SIG_IGN) continue;
    struct sigaction action {};
    action.sa_handler = NoteSignal;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
  }
}

int StopSignal() {
  return g_signal.load(std::memory_order_relaxed);
}

void EndBySignal(int signal) {
  std::signal(signal, SIG_DFL);
  std::raise(signal);
  std::_Exit(128 + signal);  // only if the signal is blocked
}

}  // namespace vz::songtool
