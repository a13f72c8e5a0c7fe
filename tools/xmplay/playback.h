// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// xmplay's sound: a thread keeps the ring of rendered blocks filled and SDL's
// callback takes from it on the device's own thread, so neither a busy machine nor
// the key loop can starve the device. The ring is full before the song is handed to
// the device; the volume is applied as the device takes the sound, so it is heard at
// once; a jump drops what is queued; pausing pauses the device. The device stays open
// from song to song, so a list plays as one stream (and the sound server sees one).

#include <SDL.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>

#include "player/engine.h"
#include "tools/songtool/song_input.h"
#include "tools/xmplay/sound_ring.h"

namespace vz::xmplay {

class Playback;

// The sound device, open for the whole program. Between songs it plays silence.
class SoundDevice {
 public:
  SoundDevice() = default;
  ~SoundDevice();
  SoundDevice(const SoundDevice&) = delete;
  SoundDevice& operator=(const SoundDevice&) = delete;

  // Opens and starts the device; false (with the reason printed) when it fails.
  bool Open(const char* program);
  // The song the device takes its sound from from now on (nullptr: silence). Once
  // this returns, the callback no longer touches the one before.
  void Attach(Playback* playback);
  void Pause(bool paused);

  // The sound driver and the device's format, for --verbose.
  std::string Details() const;

 private:
  static void SDLCALL Callback(void* self, Uint8* stream, int length);

  SDL_AudioDeviceID device_ = 0;
  SDL_AudioSpec spec_{};
  bool sdl_ = false;
  Playback* playback_ = nullptr;  // changed only with the device locked
};

class Playback {
 public:
  static constexpr int kMaxVolume = 200;

  // Plays `frames` frames of the song, with its loaded engine (-1: until it ends by
  // itself) at a volume in percent, on the device.
  Playback(SoundDevice& device, vz::songtool::Song& song, int64_t frames, int volume);
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // Fills the ring and hands the song to the device, which plays it at once.
  void Start();

  // The device's callback: frames of sound into out.
  void Fill(int16_t* out, uint32_t frames);

  // True once everything has been handed to the device.
  bool Finished();

  void TogglePause();
  void Jump(int step);  // to the previous or next order entry from the one heard
  void ChangeVolume(int step);
  int volume() const { return volume_.load(); }

  // "elapsed / total  order:row  title  vol N%", with the pause and the under-runs;
  // the file's name stands in for a blank title.
  std::string Status();
  uint32_t HeardOrder();
  // Times the device found the ring empty before the end (each gap counted once).
  uint64_t Underruns();

 private:
  bool RenderOne();
  bool RenderInto(vz::xmplay::SoundBlock& block);
  void RenderLoop();
  uint64_t OrderTime(int order) const;
  std::string Name() const;

  SoundDevice& device_;
  const vz::songtool::Song& song_;
  bool paused_ = false;  // the key loop's alone
  std::atomic<int> volume_;
  vz::xmplay::SoundRing ring_;

  // Guards the engine and the renderer's own state. Rendering a block (from taking the
  // ring's free slot to counting it in) and a jump (which empties the ring) hold it,
  // so a jump never falls between the two.
  std::mutex engine_mutex_;
  vz::player::Engine& engine_;
  int64_t planned_;     // frames to play; -1 without end
  int64_t played_ = 0;  // frames rendered
  uint64_t song_time_ = 0;
  uint32_t last_position_ = 0;
  bool rendered_ = false;  // a block has been rendered since the start or the last jump

  std::thread renderer_;
};

}  // namespace vz::xmplay
