// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include <SDL.h>

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

#include <atomic>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/wave_out.h"

namespace vz::platform {
namespace {

// The sound libraries behind SDL print their own diagnostics while a device is looked
// for (ALSA alone gives eight lines when there is no card); the program says what
// matters in its own words, so standard error goes nowhere while SDL opens the device.
class QuietStandardError {
 public:
  QuietStandardError() {
#ifndef _WIN32
    std::fflush(stderr);
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
    if (null >= 0) close(null);
#endif
  }
  ~QuietStandardError() {
#ifndef _WIN32
    std::fflush(stderr);
    if (saved_ >= 0) {
      dup2(saved_, STDERR_FILENO);
      close(saved_);
    }
#endif
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  int saved_ = -1;
};

// SDL pulls audio through a callback on its own thread. The callback copies
// from the ring at the device's read position and counts what it copied; that
// count is the "bytes played" the player polls.
class SdlWaveOut final : public WaveOut {
 public:
  ~SdlWaveOut() override { Close(); }

  bool Open() override {
    Close();
    open_error_.clear();
    // SDL would otherwise catch SIGINT and SIGTERM for an event queue nobody reads, and
    // the program could no longer be ended with Ctrl-C or kill.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      open_error_ = SDL_GetError();
      return false;
    }
    subsystem_ = true;
    SDL_AudioSpec want{};
    want.freq = kFrameRate;
    want.format = AUDIO_S16LSB;
    want.channels = kChannels;
    want.samples = 1024;
    want.callback = &SdlWaveOut::Callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    // No allowed changes: SDL converts to whatever the hardware wants.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device_ == 0) {
      open_error_ = SDL_GetError();
      Close();
      return false;
    }
    // What SDL has fetched but not yet handed on is not heard yet.
    queued_bytes_ = have.size;
    return true;
  }

  bool Play(const uint8_t* ring, uint32_t bytes) override {
    if (device_ == 0 || ring == nullptr || bytes == 0) return false;
    SDL_LockAudioDevice(device_);
    ring_ = ring;
    ring_bytes_ = bytes;
    read_pos_ = 0;
    fetched_.store(0, std::memory_order_relaxed);
    SDL_UnlockAudioDevice(device_);
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  std::string OpenError() const override { return open_error_; }

  void RingUpdated() override { updates_.fetch_add(1, std::memory_order_release); }

  uint64_t BytesPlayed() const override {
    const uint64_t fetched = fetched_.load(std::memory_order_acquire);
    return fetched > queued_bytes_ ? fetched - queued_bytes_ : 0;
  }

  void Reset() override {
    if (device_ == 0) return;
    SDL_PauseAudioDevice(device_, 1);
    // SDL holds this lock while the callback runs: once we have it, the
    // callback has finished and will not see the ring again.
    SDL_LockAudioDevice(device_);
    ring_ = nullptr;
    ring_bytes_ = 0;
    fetched_.store(0, std::memory_order_relaxed);
    SDL_UnlockAudioDevice(device_);
  }

  void Close() override {
    if (device_ != 0) {
      SDL_CloseAudioDevice(device_);  // waits for SDL's audio thread
      device_ = 0;
    }
    ring_ = nullptr;
    if (subsystem_) {
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      subsystem_ = false;
    }
  }

 private:
  static void SDLCALL Callback(void* userdata, Uint8* stream, int len) {
    auto* self = static_cast<SdlWaveOut*>(userdata);
    if (self->ring_ == nullptr || len <= 0) {
      std::memset(stream, 0, len > 0 ? static_cast<size_t>(len) : 0);
      return;
    }
    self->updates_.load(std::memory_order_acquire);  // pairs with RingUpdated
    uint32_t left = static_cast<uint32_t>(len);
    while (left > 0) {
      const uint32_t n = std::min(left, self->ring_bytes_ - self->read_pos_);
      std::memcpy(stream, self->ring_ + self->read_pos_, n);
      stream += n;
      left -= n;
      self->read_pos_ = (self->read_pos_ + n) % self->ring_bytes_;
    }
    self->fetched_.fetch_add(static_cast<uint64_t>(len), std::memory_order_release);
  }

  SDL_AudioDeviceID device_ = 0;
  bool subsystem_ = false;
  std::string open_error_;
  uint64_t queued_bytes_ = 0;
  // Used by the callback; changed only while the SDL device lock is held.
  const uint8_t* ring_ = nullptr;
  uint32_t ring_bytes_ = 0;
  uint32_t read_pos_ = 0;
  std::atomic<uint64_t> fetched_{0};
  std::atomic<uint32_t> updates_{0};
};

}  // namespace

std::unique_ptr<WaveOut> CreateSystemWaveOut() {
  return std::make_unique<SdlWaveOut>();
}

}  // namespace vz::platform
