// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Devices the player tests install through the wave-out factory: one whose
// read position the test moves by hand, one that plays many times faster than
// real time, and one that cannot be opened. Every device records what was
// done to it.

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/wave_out.h"

namespace vz::player::testing {

struct DeviceRecord {
  int id = 0;
  std::atomic<int> opens{0}, plays{0}, resets{0}, closes{0};
  std::atomic<bool> destroyed{false};
  std::vector<uint8_t> ring_at_play;  // the ring as handed to Play
};

class DeviceLog {
 public:
  std::shared_ptr<DeviceRecord> Add();
  void Event(const std::string& what);
  std::vector<std::string> Events();
  std::vector<std::shared_ptr<DeviceRecord>> Devices();
  void Clear();

 private:
  std::mutex mutex_;
  std::vector<std::string> events_;
  std::vector<std::shared_ptr<DeviceRecord>> devices_;
};

DeviceLog& Log();

// Bytes played reported by manual devices.
extern std::atomic<uint64_t> g_manualBytes;
// BytesPlayed of the manual device with this id blocks until it is cleared
// (a wedged device); 0 wedges none.
extern std::atomic<int> g_wedgedDevice;

// When set, devices say "device closed" on standard error as they close.
extern std::atomic<bool> g_announceClose;

std::unique_ptr<platform::WaveOut> CreateManualWaveOut();
// Plays `kFastFactor` times faster than real time from its Play call on.
inline constexpr int kFastFactor = 20;
std::unique_ptr<platform::WaveOut> CreateFastWaveOut();
// Never opens; records the ring it was asked to play.
std::unique_ptr<platform::WaveOut> CreateUnopenableWaveOut();

}  // namespace vz::player::testing
