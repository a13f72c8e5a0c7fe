// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tests/unit/player_realtime/fake_wave_out.h"

#include <chrono>
#include <cstdio>
#include <thread>

namespace vz::player::testing {

// Gives the player three kinds of fake device built from one class, whose kind decides whether
// opening succeeds and where the played-byte count comes from. Each device takes a shared record
// from a process-wide log, counts its calls there and appends lines such as "open 1" to a single
// event list, so a test can check the order of calls across devices. Tests steer the devices
// through these atomics while the player thread reads them.
std::atomic<uint64_t> g_manualBytes{0};
std::atomic<int> g_wedgedDevice{0};
std::atomic<bool> g_announceClose{false};

// Ids count from 1 and start over after Clear, which leaves 0 free to mean that no device is
// wedged.
std::shared_ptr<DeviceRecord> DeviceLog::Add() {
  std::lock_guard<std::mutex> lock(mutex_);
  auto record = std::make_shared<DeviceRecord>();
  record->id = static_cast<int>(devices_.size()) + 1;
  devices_.push_back(record);
  return record;
}

void DeviceLog::Event(const std::string& what) {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.push_back(what);
}

// Hands back a copy made under the lock, so a test can walk it while the player thread adds
// events.
std::vector<std::string> DeviceLog::Events() {
  std::lock_guard<std::mutex> lock(mutex_);
  return events_;
}

std::vector<std::shared_ptr<DeviceRecord>> DeviceLog::Devices() {
  std::lock_guard<std::mutex> lock(mutex_);
  return devices_;
}

void DeviceLog::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  events_.clear();
  devices_.clear();
}

DeviceLog& Log() {
  // Never destroyed: a song still playing at exit releases its device after
  // the statics of this file are gone.
  static DeviceLog* log = new DeviceLog;
  return *log;
}

namespace {

enum class Kind { kManual, kFast, kUnopenable };

class FakeWaveOut final : public platform::WaveOut {
 public:
  explicit FakeWaveOut(Kind kind) : kind_(kind), record_(Log().Add()) {}
  ~FakeWaveOut() override {
    record_->destroyed = true;
    Note("destroy");
  }

  bool Open() override {
    ++record_->opens;
    Note("open");
    open_ = kind_ != Kind::kUnopenable;
    return open_;
  }
  bool Play(const uint8_t* ring, uint32_t bytes) override {
    // The call and its ring are recorded before the refusal, so a test can inspect what an
    // unopenable device was given.
    ++record_->plays;
    record_->ring_at_play.assign(ring, ring + bytes);
    if (!open_) return false;
    start_ = std::chrono::steady_clock::now();
    Note("play");
    return true;
  }
  void RingUpdated() override {}
  uint64_t BytesPlayed() const override {
    if (kind_ == Kind::kFast) {
      const auto elapsed = std::chrono::steady_clock::now() - start_;
      const double seconds = std::chrono::duration<double>(elapsed).count();
      // Frames are truncated before the multiplication by 4, so the count stays on a frame
      // boundary: half a second gives 480000 frames, 1920000 bytes.
      return static_cast<uint64_t>(seconds * kFastFactor * 48000) * 4;
    }
    while (g_wedgedDevice.load() == record_->id)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return g_manualBytes.load();
  }
  void Reset() override {
    ++record_->resets;
    Note("reset");
  }
  void Close() override {
    ++record_->closes;
    Note("close");
    if (g_announceClose) std::fprintf(stderr, "device closed\n");
    open_ = false;
  }

 private:
  void Note(const char* what) {
    Log().Event(std::string(what) + " " + std::to_string(record_->id));
  }

  Kind kind_;
  std::shared_ptr<DeviceRecord> record_;
  bool open_ = false;
  std::chrono::steady_clock::time_point start_{};
};

}  // namespace

std::unique_ptr<platform::WaveOut> CreateManualWaveOut() {
  return std::make_unique<FakeWaveOut>(Kind::kManual);
}
std::unique_ptr<platform::WaveOut> CreateFastWaveOut() {
  return std::make_unique<FakeWaveOut>(Kind::kFast);
}
std::unique_ptr<platform::WaveOut> CreateUnopenableWaveOut() {
  return std::make_unique<FakeWaveOut>(Kind::kUnopenable);
}

}  // namespace vz::player::testing
