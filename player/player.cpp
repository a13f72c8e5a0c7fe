// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/player.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>

#include "platform/wave_out.h"
#include "player/engine.h"
#include "player/song_source.h"

namespace vz::player {
namespace {

constexpr int kRingBlocks = 16;
constexpr uint32_t kRingBytes = kRingBlocks * Engine::kBlockBytes;  // 65536
constexpr auto kPollInterval = std::chrono::milliseconds(5);
constexpr auto kThreadWaitLimit = std::chrono::seconds(1);

// Everything one song takes: the device, the loaded song (the engine and its
// arena), the ring the device loops over and the thread that refills it. A
// session is released once, by whoever stops it.
struct Session {
  std::unique_ptr<platform::WaveOut> device;
  Engine engine;
  alignas(16) std::array<int16_t, kRingBytes / 2> ring{};
  int write_index = 0;  // the block RenderBlock fills next
  bool play_once = false;
  bool paused = false;
  std::atomic<bool> stop{false};
  std::thread thread;

  std::mutex done_mutex;
  std::condition_variable done_signal;
  bool done = false;  // the thread has left its loop

  // Stops the device at once and frees the song. Idempotent.
  void Release() {
    if (device) {
      std::unique_ptr<platform::WaveOut> taken = std::move(device);
      taken->Reset();
      taken->Close();
    }
    engine.Unload();
  }

  ~Session() {
    // Normally released already; this covers a thread that outlived the
    // bounded wait and dropped the last reference on its way out.
    Release();
  }

  const uint8_t* ringBytes() const { return reinterpret_cast<const uint8_t*>(ring.data()); }
};

// Guards g_session and the release of a session. Never held while waiting
// for the player thread, which takes it when a play-once song ends.
std::mutex g_lock;
std::shared_ptr<Session> g_session;

// Read by GetSongPosition without a lock.
std::atomic<uint8_t> g_playIndex{0};
std::array<std::atomic<uint32_t>, kRingBlocks> g_positions{};

std::atomic<ResourceLookup> g_resourceLookup{nullptr};

void ClearPositions() {
  g_playIndex.store(0, std::memory_order_release);
  for (auto& word : g_positions) word.store(0, std::memory_order_release);
}

// Renders the block at the write index into the ring. False when a play-once
// song has ended: the block is abandoned.
bool RenderBlock(Session& s) {
  int16_t* out = s.ring.data() + s.write_index * Engine::kBlockValues;
  if (s.paused) {
    Engine::SilentBlock(out);
  } else {
    if (!s.engine.RenderBlock(out)) return false;
    if (!s.stop.load(std::memory_order_acquire))
      g_positions[s.write_index].store(s.engine.BlockPosition(), std::memory_order_release);
  }
  s.write_index = (s.write_index + 1) % kRingBlocks;
  return true;
}

// The end of a play-once song, on the player thread: the stop sequence runs
// here unless the GUI thread has already claimed the session.
void EndOfSongOnThread(const std::shared_ptr<Session>& s) {
  std::lock_guard<std::mutex> lock(g_lock);
  if (g_session != s) return;  // StopSong or PlaySong is stopping it
  g_session.reset();
  s->stop.store(true, std::memory_order_release);
  s->thread.detach();  // nobody will wait for us
  s->Release();
  ClearPositions();
}

// The thread holds its own reference to the session for as long as it runs.
void PlayerThread(std::shared_ptr<Session> s) {  // NOLINT(performance-unnecessary-value-param)
  platform::RaiseCurrentThreadPriority();
  bool running = true;
  while (running) {
    const int device_block =
        static_cast<int>((s->device->BytesPlayed() / Engine::kBlockBytes) % kRingBlocks);
    for (;;) {
      std::this_thread::sleep_for(kPollInterval);
      if (s->stop.load(std::memory_order_acquire)) {
        running = false;
        break;
      }
      if (s->write_index == device_block) break;
      if (!s->paused)
        g_playIndex.store(static_cast<uint8_t>((g_playIndex.load() + 1) % kRingBlocks),
                          std::memory_order_release);
      if (!RenderBlock(*s)) {
        EndOfSongOnThread(s);
        running = false;
        break;
      }
      s->device->RingUpdated();
    }
  }
  {
    std::lock_guard<std::mutex> lock(s->done_mutex);
    s->done = true;
  }
  s->done_signal.notify_all();
}

// Waits a bounded time for the thread to leave; true when it has and has
// been joined. Otherwise it is left to finish (and release) on its own.
bool WaitForThread(Session& s) {
  if (!s.thread.joinable()) return true;
  bool ended;
  {
    std::unique_lock<std::mutex> lock(s.done_mutex);
    ended = s.done_signal.wait_for(lock, kThreadWaitLimit, [&] { return s.done; });
  }
  if (ended) {
    s.thread.join();
    return true;
  }
  std::fprintf(stderr,
               "player: the playback thread did not end within a second; "
               "it will release the song itself\n");
  s.thread.detach();
  return false;
}

// The stop sequence on the GUI thread. Runs at most once per session: the
// session is taken out of g_session under the lock, so the player thread
// finds nothing left to stop.
void StopSequence() {
  std::shared_ptr<Session> s;
  {
    std::lock_guard<std::mutex> lock(g_lock);
    s = std::move(g_session);
  }
  if (!s) return;
  s->stop.store(true, std::memory_order_release);
  const bool joined = WaitForThread(*s);
  std::lock_guard<std::mutex> lock(g_lock);
  if (joined) s->Release();
  ClearPositions();
}

std::unique_ptr<SongSource> MakeSource(const void* data, uint32_t size, uint32_t flags) {
  if (flags & kSongInMemory) return std::make_unique<MemorySongSource>(data, size);
  if (flags & kSongFile) return std::make_unique<FileSongSource>(static_cast<const char*>(data));
  // A resource: the size argument names no module here; the application's
  // lookup finds the embedded file by name. One that is not found reads as
  // an empty song, which the loader rejects.
  const void* resource = nullptr;
  uint32_t resource_size = 0;
  const ResourceLookup lookup = g_resourceLookup.load();
  if (lookup == nullptr || !lookup(static_cast<const char*>(data), &resource, &resource_size)) {
    resource = nullptr;
    resource_size = 0;
  }
  return std::make_unique<MemorySongSource>(resource, resource_size);
}

// Loads, renders the ring ahead and starts device and thread. On any failure
// releases what it took and returns null.
std::shared_ptr<Session> StartSession(const void* data, uint32_t size, uint32_t flags) {
  std::shared_ptr<Session> s = std::make_shared<Session>();
  s->play_once = (flags & kPlayOnce) != 0;
  s->paused = (flags & kStartPaused) != 0;
  s->device = platform::CreateWaveOut();
  s->device->Open();  // a device that did not open fails at Play below

  std::unique_ptr<SongSource> source = MakeSource(data, size, flags);
  if (!s->engine.LoadFrom(*source, s->play_once)) return nullptr;

  // Run a full ring ahead of the device before it starts.
  do {
    // A play-once song shorter than the ring ends here, before a sound.
    if (!RenderBlock(*s)) return nullptr;
  } while (s->write_index != 0);

  s->stop.store(false, std::memory_order_release);
  s->device->RingUpdated();
  if (!s->device->Play(s->ringBytes(), kRingBytes)) return nullptr;
  g_playIndex.store(0, std::memory_order_release);
  s->thread = std::thread(PlayerThread, s);
  return s;
}

// A program that ends while a song plays stops it on the way out rather than
// destroying a running thread (which would abort). Declared after the state
// above, so it is destroyed before it.
struct StopAtExit {
  ~StopAtExit() { StopSequence(); }
} g_stopAtExit;

}  // namespace

uint32_t PlaySong(const void* data, uint32_t size, uint32_t flags) {
  StopSequence();
  if (data == nullptr) return 0;
  std::lock_guard<std::mutex> lock(g_lock);
  std::shared_ptr<Session> s;
  try {
    s = StartSession(data, size, flags);
  } catch (const std::bad_alloc&) {
    s = nullptr;
  } catch (const std::system_error&) {  // the thread could not be created
    s = nullptr;
  }
  if (!s) {
    ClearPositions();
    return 0;
  }
  g_session = std::move(s);
  return 1;
}

void StopSong() {
  StopSequence();
}

uint32_t GetSongPosition() {
  const uint8_t index = g_playIndex.load(std::memory_order_acquire);
  return g_positions[index % kRingBlocks].load(std::memory_order_acquire);
}

bool IsSongPlaying() {
  std::lock_guard<std::mutex> lock(g_lock);
  return g_session != nullptr;
}

void SetResourceLookup(ResourceLookup lookup) {
  g_resourceLookup.store(lookup);
}

}  // namespace vz::player
