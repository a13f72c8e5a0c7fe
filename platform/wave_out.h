// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The audio output the player plays through: the default output device,
// 48000 Hz, 16-bit signed little-endian, stereo, looping over one ring buffer
// that the caller owns and keeps rewriting behind the device's read position.

#include <cstdint>
#include <memory>
#include <string>

namespace vz::platform {

class WaveOut {
 public:
  static constexpr int kFrameRate = 48000;
  static constexpr int kChannels = 2;
  static constexpr int kBytesPerFrame = 4;

  virtual ~WaveOut() = default;

  // Opens the default output device for the format above. False when there
  // is none; Play then fails too.
  virtual bool Open() = 0;

  // Starts playing the ring (bytes long) from its start, in an endless loop,
  // until Reset or Close. The ring must stay valid until then. False when the
  // device is not open or refuses.
  virtual bool Play(const uint8_t* ring, uint32_t bytes) = 0;

  // Orders the caller's writes into the ring before the device's next reads.
  // Call after rewriting blocks the device has left.
  virtual void RingUpdated() = 0;

  // Bytes the device has played since it was opened (or last reset).
  virtual uint64_t BytesPlayed() const = 0;

  // Stops at once; the device no longer touches the ring when this returns.
  virtual void Reset() = 0;

  // Stops and closes the device. Safe to call when it is not open.
  virtual void Close() = 0;

  // Why the last Open failed, in a few words for the user; empty when it did not.
  virtual std::string OpenError() const { return {}; }
};

// The real device (SDL2; honours SDL_AUDIODRIVER, e.g. "disk" or "dummy").
std::unique_ptr<WaveOut> CreateSystemWaveOut();

// A device without sound: it plays nothing, but its bytes played follow the clock from
// Play on, as a real device's would, so whatever follows the song keeps its pace.
std::unique_ptr<WaveOut> CreateSilentClockWaveOut();

// Opens `device`, or, when it cannot be opened, runs a silent clock in its place and
// says once per process, in one line on standard error, that the sound is off and why.
std::unique_ptr<WaveOut> WithSilentClockFallback(std::unique_ptr<WaveOut> device);

// Creates the device the player uses: the system device (with the silent clock when it
// cannot be opened) unless a test has replaced the factory. Passing nullptr restores it.
using WaveOutFactory = std::unique_ptr<WaveOut> (*)();
std::unique_ptr<WaveOut> CreateWaveOut();
void SetWaveOutFactory(WaveOutFactory factory);

// A device that never opens, as on a machine without sound output.
std::unique_ptr<WaveOut> CreateUnavailableWaveOut();

// Gives the calling thread the highest (time-critical) scheduling priority
// when the system allows it; false leaves it at normal priority.
bool RaiseCurrentThreadPriority();

}  // namespace vz::platform
