// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/wave_out.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <pthread.h>
#include <sched.h>
#endif

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>

namespace vz::platform {
namespace {

// Picks the audio output and supplies a soundless one for when no real device opens. CreateWaveOut
// uses a replacement factory if one is set, otherwise the system device wrapped in a fallback that
// passes playback calls to the device it owns. If that device fails to open, the fallback swaps in
// one driven by the steady clock, so Play and BytesPlayed keep working. Open must come before
// Play, which the clock refuses otherwise.
std::atomic<WaveOutFactory> g_factory{nullptr};

class UnavailableWaveOut final : public WaveOut {
 public:
  bool Open() override { return false; }
  bool Play(const uint8_t*, uint32_t) override { return false; }
  void RingUpdated() override {}
  uint64_t BytesPlayed() const override { return 0; }
  void Reset() override {}
  void Close() override {}
};

// Counts the frames that a device playing since Play would have played by now.
class SilentClockWaveOut final : public WaveOut {
 public:
  bool Open() override {
    open_ = true;
    return true;
  }
  bool Play(const uint8_t* ring, uint32_t bytes) override {
    if (!open_ || ring == nullptr || bytes == 0) return false;
    // The ring is checked but never read or kept; only the start time matters. A second Play
    // restarts the count from zero.
    start_.store(Now(), std::memory_order_release);
    return true;
  }
  void RingUpdated() override {}
  uint64_t BytesPlayed() const override {
    const int64_t start = start_.load(std::memory_order_acquire);
    if (start < 0) return 0;
    const int64_t elapsed = std::max<int64_t>(Now() - start, 0);
    // Whole seconds apart, so that the product cannot overflow however long it runs.
    constexpr int64_t kNanos = 1'000'000'000;
    // With 1.5 s elapsed, the whole second gives 48000 frames and the remaining 500,000,000 ns
    // give 24000: 72000 frames, or 288000 bytes.
    const uint64_t frames =
        uint64_t(elapsed / kNanos) * kFrameRate + uint64_t(elapsed % kNanos) * kFrameRate / kNanos;
    return frames * kBytesPerFrame;
  }
  void Reset() override { start_.store(-1, std::memory_order_release); }
  void Close() override {
    Reset();
    open_ = false;
  }

 private:
  static int64_t Now() {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }

  bool open_ = false;
  std::atomic<int64_t> start_{-1};  // steady clock at Play, in ns; -1 while not playing
};

// Shared by all fallbacks in the process, so a later failure stays quiet even on another instance.
std::atomic<bool> g_soundOffSaid{false};

class SilentClockFallback final : public WaveOut {
 public:
  explicit SilentClockFallback(std::unique_ptr<WaveOut> device) : device_(std::move(device)) {}

  bool Open() override {
    if (device_->Open()) return true;
    // Copied out before the failed device is closed and destroyed by the assignment below.
    std::string why = device_->OpenError();
    if (why.empty()) why = "no audio device could be opened";
    device_->Close();
    // The swap is lasting: a later Open on this object reopens the clock and does not try the real
    // device again.
    device_ = CreateSilentClockWaveOut();
    // exchange returns the old value, so if two threads fail together only one prints.
    if (!g_soundOffSaid.exchange(true)) {
      std::fprintf(stderr, "vizmora-panel: sound is off: %s\n", why.c_str());
      std::fflush(stderr);
    }
    return device_->Open();
  }
  bool Play(const uint8_t* ring, uint32_t bytes) override { return device_->Play(ring, bytes); }
  void RingUpdated() override { device_->RingUpdated(); }
  uint64_t BytesPlayed() const override { return device_->BytesPlayed(); }
  void Reset() override { device_->Reset(); }
  void Close() override { device_->Close(); }

 private:
  std::unique_ptr<WaveOut> device_;
};

}  // namespace

std::unique_ptr<WaveOut> CreateSilentClockWaveOut() {
  return std::make_unique<SilentClockWaveOut>();
}

std::unique_ptr<WaveOut> WithSilentClockFallback(std::unique_ptr<WaveOut> device) {
  return std::make_unique<SilentClockFallback>(std::move(device));
}

std::unique_ptr<WaveOut> CreateWaveOut() {
  const WaveOutFactory factory = g_factory.load();
  return factory != nullptr ? factory() : WithSilentClockFallback(CreateSystemWaveOut());
}

void SetWaveOutFactory(WaveOutFactory factory) {
  g_factory.store(factory);
}

std::unique_ptr<WaveOut> CreateUnavailableWaveOut() {
  return std::make_unique<UnavailableWaveOut>();
}

bool RaiseCurrentThreadPriority() {
#ifdef _WIN32
  return SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_TIME_CRITICAL) != 0;
#else
  // Real-time scheduling needs a privilege ordinary users usually lack; the
  // caller then simply stays at normal priority.
  sched_param param{};
  param.sched_priority = sched_get_priority_max(SCHED_FIFO);
  // pthread_setschedparam returns the error number itself, with 0 for success.
  return pthread_setschedparam(pthread_self(), SCHED_FIFO, &param) == 0;
#endif
}

}  // namespace vz::platform
