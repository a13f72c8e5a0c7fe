// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmplay/playback.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace vz::xmplay {

namespace st = vz::songtool;
using vz::player::Engine;

SoundDevice::~SoundDevice() {
  if (device_) SDL_CloseAudioDevice(device_);
  if (sdl_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SoundDevice::Open(const char* program) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours end the program cleanly
  sdl_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  if (sdl_) {
    SDL_AudioSpec want{};
    want.freq = Engine::kFrameRate;
    want.format = AUDIO_S16SYS;
    want.channels = 2;
    want.samples = Engine::kBlockFrames;
    want.callback = &SoundDevice::Callback;
    want.userdata = this;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &spec_, 0);  // opened paused
  }
  if (device_ == 0) {
    std::fprintf(stderr, "%s: cannot open the sound device: %s\n", program, SDL_GetError());
    return false;
  }
  SDL_PauseAudioDevice(device_, 0);
  return true;
}

void SoundDevice::Attach(Playback* playback) {
  SDL_LockAudioDevice(device_);
  playback_ = playback;
  SDL_UnlockAudioDevice(device_);
}

void SoundDevice::Pause(bool paused) {
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

std::string SoundDevice::Details() const {
  char text[160];
  std::snprintf(text, sizeof text, "sound: SDL's %s driver, %d Hz, %u frames a block",
                SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "unknown", spec_.freq,
                static_cast<unsigned>(spec_.samples));
  return text;
}

void SDLCALL SoundDevice::Callback(void* self, Uint8* stream, int length) {
  SoundDevice* d = static_cast<SoundDevice*>(self);
  const uint32_t frames = static_cast<uint32_t>(length) / 4;
  if (d->playback_)
    d->playback_->Fill(reinterpret_cast<int16_t*>(stream), frames);
  else
    std::memset(stream, 0, static_cast<size_t>(length));
}

Playback::Playback(SoundDevice& device, st::Song& song, int64_t frames, int volume)
    : device_(device), song_(song), volume_(volume), engine_(*song.engine), planned_(frames) {}

Playback::~Playback() {
  // Off the device first: once detached, its callback no longer touches the ring.
  device_.Attach(nullptr);
  if (paused_) device_.Pause(false);  // the silence between songs goes on
  if (renderer_.joinable()) {
    ring_.Stop();
    renderer_.join();
  }
}

void Playback::Start() {
  // The whole ring before the first sound, so the device never starts on an empty queue.
  while (RenderOne()) {
  }
  renderer_ = std::thread(&Playback::RenderLoop, this);
  device_.Attach(this);
}

void Playback::Fill(int16_t* out, uint32_t frames) {
  ring_.Take(out, frames, volume_.load(std::memory_order_relaxed));
}

bool Playback::RenderInto(vz::xmplay::SoundBlock& block) {
  uint32_t n = engine_.RenderFrames(block.values);
  if (planned_ >= 0) n = static_cast<uint32_t>(std::min<int64_t>(n, planned_ - played_));
  if (n == 0) return false;
  played_ += n;
  song_time_ += n;
  const uint32_t position = engine_.BlockPosition();
  // Looping or repeating, the song goes back to an earlier entry: its clock with it.
  if (rendered_ && (position >> 16) < (last_position_ >> 16))
    song_time_ = OrderTime(static_cast<int>(position >> 16));
  rendered_ = true;
  last_position_ = position;
  block.frames = n;
  block.position = position;
  block.song_time = song_time_;
  return true;
}

bool Playback::RenderOne() {
  std::lock_guard<std::mutex> engine(engine_mutex_);
  vz::xmplay::SoundBlock* slot = ring_.FreeSlot();
  if (!slot) return false;
  if (!RenderInto(*slot)) {
    ring_.EndOfSong();
    return false;
  }
  ring_.Commit();
  return true;
}

void Playback::RenderLoop() {
  do {
    while (RenderOne()) {
    }
  } while (ring_.WaitForSpace());
}

bool Playback::Finished() {
  return ring_.State().finished;
}

void Playback::TogglePause() {
  paused_ = !paused_;
  device_.Pause(paused_);
}

void Playback::Jump(int step) {
  const int order = static_cast<int>(HeardOrder()) + step;
  if (order < 0 || order >= song_.info.orders) return;
  {
    std::lock_guard<std::mutex> engine(engine_mutex_);
    engine_.JumpToOrder(order);
    song_time_ = OrderTime(order);
    last_position_ = static_cast<uint32_t>(order) << 16;
    // What is queued belongs to the old place: drop it so the jump is heard now.
    ring_.Clear(last_position_, song_time_);
  }
  RenderOne();
}

void Playback::ChangeVolume(int step) {
  volume_.store(std::clamp(volume_.load() + step, 0, kMaxVolume));
}

std::string Playback::Status() {
  const vz::xmplay::RingState heard = ring_.State();
  char gaps[48] = "";
  if (heard.underruns > 0)
    std::snprintf(gaps, sizeof gaps, "  under-runs %llu",
                  static_cast<unsigned long long>(heard.underruns));
  char text[320];
  std::snprintf(text, sizeof text, "%s / %s  %02u:%02u  %s  vol %d%%%s%s",
                st::FormatTime(heard.song_time).c_str(),
                st::FormatTime(song_.timing.frames).c_str(), heard.position >> 16,
                heard.position & 0xFFFF, Name().c_str(), volume_.load(),
                paused_ ? "  [paused]" : "", gaps);
  return text;
}

// A list of songs without titles would otherwise show none of them by name.
std::string Playback::Name() const {
  std::string title = st::PrintableTitle(song_.info.title);
  if (title.find_first_not_of(' ') != std::string::npos) return title;
  const size_t slash = song_.name.find_last_of('/');
  return st::PrintableTitle(slash == std::string::npos ? song_.name : song_.name.substr(slash + 1));
}

uint32_t Playback::HeardOrder() {
  return ring_.State().position >> 16;
}

uint64_t Playback::Underruns() {
  return ring_.State().underruns;
}

// The song's time at the start of an order entry (as played once through); entries
// never reached that way keep the clock where it is.
uint64_t Playback::OrderTime(int order) const {
  const uint64_t start = song_.timing.order_start[order & 0xFF];
  return start == vz::player::SongTiming::kNever ? song_time_ : start;
}

}  // namespace vz::xmplay
