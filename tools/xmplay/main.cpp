// xmplay: plays an XM song on the sound device through the player's engine,
// with a status line and keys on a terminal.

#include <SDL.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <string>

#include "player/engine.h"
#include "tools/songtool/command_line.h"
#include "tools/songtool/song_input.h"
#include "tools/songtool/stop_signals.h"
#include "tools/xmplay/terminal.h"

namespace {

using vz::player::Engine;
namespace st = vz::songtool;

constexpr char kProgram[] = "xmplay";
// Sound queued ahead of the device: short, so keys are heard at once.
constexpr uint32_t kQueuedFrames = 3 * Engine::kBlockFrames;
constexpr int kWaitMs = 20;
constexpr int kVolumeStep = 10;
constexpr int kMaxVolume = 200;

int g_startVolume = 100;

const st::ToolText kText = {
    kProgram,
    "FILE",
    "Play an XM song on the sound device. FILE '-' reads standard input.",
    "play the song in a loop until stopped (or for --seconds)",
    "Keys on a terminal: space pauses and resumes, q quits, the left and right\n"
    "arrows go to the previous and next order entry, + and - change the volume.\n"
    "SDL_AUDIODRIVER chooses the sound driver (for instance pulseaudio, alsa, dummy).",
    {{"volume", 'v', "PERCENT", "start at this volume, 0 to 200 (default 100)"}},
};

std::string ParseVolume(const char* value) {
  char* end = nullptr;
  const long v = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || v < 0 || v > kMaxVolume)
    return std::string("--volume needs a percentage from 0 to 200, not '") + value + "'";
  g_startVolume = static_cast<int>(v);
  return {};
}

// One block handed to the device, to tell what is being heard.
struct QueuedBlock {
  uint64_t endByte;   // bytes queued up to the end of this block
  uint64_t songTime;  // the song's time, in frames, at its end
  uint32_t position;  // (order << 16) | row
};

class Playback {
 public:
  Playback(const st::Song& song, int64_t frames) : song_(song), planned_(frames) {}
  ~Playback() {
    if (device_) SDL_CloseAudioDevice(device_);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool Open() {
    if (!st::LoadSong(kProgram, song_, engine_)) return false;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // ours end the program cleanly
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return DeviceFailed();
    sdl_ = true;
    SDL_AudioSpec want{};
    want.freq = Engine::kFrameRate;
    want.format = AUDIO_S16LSB;
    want.channels = 2;
    want.samples = Engine::kBlockFrames;
    device_ = SDL_OpenAudioDevice(nullptr, 0, &want, nullptr, 0);
    if (device_ == 0) return DeviceFailed();
    SDL_PauseAudioDevice(device_, 0);
    return true;
  }

  // Keeps the device fed; false once everything has been played.
  bool Feed() {
    while (!drained_ && SDL_GetQueuedAudioSize(device_) < kQueuedFrames * 4) {
      int16_t block[Engine::kBlockValues];
      uint32_t n = engine_.RenderFrames(block);
      n = static_cast<uint32_t>(std::min<int64_t>(n, planned_ < 0 ? n : planned_ - played_));
      if (n == 0) {
        drained_ = true;
        break;
      }
      for (uint32_t i = 0; i < 2 * n; ++i)
        block[i] = static_cast<int16_t>(std::clamp(block[i] * volume_ / 100, -32768, 32767));
      SDL_QueueAudio(device_, block, 4 * n);
      played_ += n;
      songTime_ += n;
      const uint32_t position = engine_.BlockPosition();
      // Looping or repeating, the song goes back to an earlier entry: its clock with it.
      if (!blocks_.empty() && (position >> 16) < (blocks_.back().position >> 16))
        songTime_ = OrderTime(static_cast<int>(position >> 16));
      queuedBytes_ += 4ull * n;
      blocks_.push_back({queuedBytes_, songTime_, position});
    }
    return !drained_ || SDL_GetQueuedAudioSize(device_) > 0;
  }

  void TogglePause() {
    paused_ = !paused_;
    SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
  }

  void Jump(int step) {
    const int order = static_cast<int>(Heard().position >> 16) + step;
    if (order < 0 || order >= song_.info.orders) return;
    engine_.JumpToOrder(order);
    drained_ = false;
    // What is queued belongs to the old place: drop it so the jump is heard now.
    SDL_ClearQueuedAudio(device_);
    songTime_ = OrderTime(order);
    heardBase_ = queuedBytes_;
    blocks_.clear();
    blocks_.push_back({queuedBytes_, songTime_, static_cast<uint32_t>(order) << 16});
  }

  void ChangeVolume(int step) { volume_ = std::clamp(volume_ + step, 0, kMaxVolume); }

  std::string Status() {
    const QueuedBlock heard = Heard();
    char text[256];
    std::snprintf(text, sizeof text, "%s / %s  %02u:%02u  %s  vol %d%%%s",
                  st::FormatTime(heard.songTime).c_str(),
                  st::FormatTime(song_.timing.frames).c_str(), heard.position >> 16,
                  heard.position & 0xFFFF, st::PrintableTitle(song_.info.title).c_str(), volume_,
                  paused_ ? "  [paused]" : "");
    return text;
  }

  uint32_t HeardOrder() { return Heard().position >> 16; }

 private:
  bool DeviceFailed() {
    std::fprintf(stderr, "%s: cannot open the sound device: %s\n", kProgram, SDL_GetError());
    return false;
  }

  // The song's time at the start of an order entry (as played once through); entries
  // never reached that way keep the clock where it is.
  uint64_t OrderTime(int order) const {
    const uint64_t start = song_.timing.orderStart[order & 0xFF];
    return start == vz::player::SongTiming::kNever ? songTime_ : start;
  }

  // The block being heard now, with the song's time at the device's position.
  QueuedBlock Heard() {
    const uint64_t heardByte = std::max(heardBase_, queuedBytes_ - SDL_GetQueuedAudioSize(device_));
    while (blocks_.size() > 1 && blocks_.front().endByte <= heardByte) blocks_.pop_front();
    if (blocks_.empty()) return {heardByte, songTime_, 0};
    QueuedBlock b = blocks_.front();
    const uint64_t ahead = (b.endByte - std::min(b.endByte, heardByte)) / 4;
    b.songTime -= std::min(b.songTime, ahead);
    return b;
  }

  const st::Song& song_;
  Engine engine_;
  bool sdl_ = false;
  SDL_AudioDeviceID device_ = 0;
  int64_t planned_;      // frames to play; -1 without end
  int64_t played_ = 0;   // frames handed to the device
  uint64_t songTime_ = 0;
  uint64_t queuedBytes_ = 0;
  uint64_t heardBase_ = 0;
  std::deque<QueuedBlock> blocks_;
  int volume_ = g_startVolume;
  bool paused_ = false;
  bool drained_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  const st::Parsed parsed = st::ParseCommandLine(
      argc, argv, kText, [](size_t, const char* value) { return ParseVolume(value); }, 1, 1);
  if (!parsed.proceed) return parsed.status;
  const st::PlayRequest& request = parsed.request;
  st::CatchStopSignals();

  st::Song song;
  const int early = st::ReadSongOrInfo(kProgram, parsed.operands[0], request, &song);
  if (early != st::kPlaySong) return early;
  if (!request.quiet) st::PrintSongInfo(stderr, song);

  // Played once, the song ends by itself, also after a jump back with the keys;
  // otherwise the frames played are counted.
  const bool endsItself = song.options.playOnce && request.frames < 0 && song.timing.ends;
  Playback playback(song, endsItself ? -1 : st::PlannedFrames(song, request, -1));
  if (!playback.Open()) return 1;
  KeyboardTerminal keys;
  StatusLine status;
  uint32_t lastOrder = ~0u;
  while (!st::StopSignal() && playback.Feed()) {
    if (!request.quiet) {
      if (status.inPlace()) {
        status.Show(playback.Status());
      } else if (playback.HeardOrder() != lastOrder) {
        lastOrder = playback.HeardOrder();
        status.Show(playback.Status());
      }
    }
    const Key key = keys.Next(kWaitMs);
    if (key == Key::kQuit) break;
    if (key == Key::kPause) playback.TogglePause();
    if (key == Key::kPrevious) playback.Jump(-1);
    if (key == Key::kNext) playback.Jump(+1);
    if (key == Key::kLouder) playback.ChangeVolume(kVolumeStep);
    if (key == Key::kSofter) playback.ChangeVolume(-kVolumeStep);
  }
  status.Finish();
  keys.Restore();
  if (st::StopSignal()) st::EndBySignal(st::StopSignal());
  return 0;
}
