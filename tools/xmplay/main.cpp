// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmplay: plays XM songs in turn on the sound device through the player's engine,
// with a status line and keys on a terminal.

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tools/songtool/command_line.h"
#include "tools/songtool/song_input.h"
#include "tools/songtool/standard_streams.h"
#include "tools/songtool/stop_signals.h"
#include "tools/xmplay/keys.h"
#include "tools/xmplay/playback.h"
#include "tools/xmplay/terminal.h"

namespace vz::xmplay {
namespace {

namespace st = vz::songtool;

constexpr char kProgram[] = "xmplay";
constexpr int kWaitMs = 20;
// In percentage points. Playback clamps the result to 0 to 200, so from 195 a step up gives 200
// and the next step down 190.
constexpr int kVolumeStep = 10;

// Kept at file scope because ParseVolume can hand back only an error text. It stays at 100 when
// the option is absent.
int g_startVolume = 100;

const st::ToolText kText = {
    kProgram,
    "FILE...",
    "Play XM songs on the sound device, one after the other. FILE '-' reads standard\n"
    "input.",
    "loop each song until skipped or stopped (or for --seconds)",
    "--seconds, --loop and --repeat apply to each song. A song that cannot be read is\n"
    "named and skipped, and the exit status is then 1.\n"
    "\n"
    "Keys on a terminal: space pauses and resumes, the left and right arrows go to the\n"
    "previous and next order entry, p and n to the previous and next song, + and -\n"
    "change the volume, h or ? lists the keys, q or Escape quits.\n"
    "SDL_AUDIODRIVER chooses the sound driver (for instance pulseaudio, alsa, dummy).",
    {{"volume", 0, "PERCENT", "start at this volume, 0 to 200 (default 100)"}},
};

// Returns an empty string on success, otherwise the message to show.
std::string ParseVolume(const char* value) {
  char* end = nullptr;
  const long v = std::strtol(value, &end, 10);
  // The end pointer rejects text without digits and trailing characters, as in "80%". A number too
  // large for long comes back as LONG_MAX and fails the range check, so errno is not needed.
  if (end == value || *end != '\0' || v < 0 || v > Playback::kMaxVolume)
    return std::string("--volume needs a percentage from 0 to 200, not '") + value + "'";
  g_startVolume = static_cast<int>(v);
  return {};
}

enum class Outcome { kEnded, kNextSong, kPreviousSong, kQuit };

// The songs in the order given, each read when its turn comes (again when the keys
// come back to it), so a long list never holds more than one in memory.
class Playlist {
 public:
  Playlist(std::vector<std::string> files, const st::PlayRequest& request)
      : files_(std::move(files)), request_(request), unplayable_(files_.size(), false) {}

  size_t size() const { return files_.size(); }
  bool anyUnplayable() const { return any_unplayable_; }

  // Reads the song at index into song; false, with the reason printed, when it
  // cannot be played (it is then skipped from now on).
  bool Load(size_t index, st::Song* song) {
    if (st::ReadSongOrInfo(kProgram, files_[index], request_, song) == st::kPlaySong) return true;
    unplayable_[index] = true;
    any_unplayable_ = true;
    return false;
  }

  // The next song that may play from index in the direction (+1 or -1), or -1.
  long Step(size_t index, int direction) const {
    for (long i = static_cast<long>(index) + direction;
         i >= 0 && i < static_cast<long>(files_.size()); i += direction)
      if (!unplayable_[static_cast<size_t>(i)]) return i;
    return -1;
  }

 private:
  std::vector<std::string> files_;
  const st::PlayRequest& request_;
  std::vector<bool> unplayable_;
  bool any_unplayable_ = false;
};

// Plays one song until it ends or a key leaves it. number is "" for a single song,
// otherwise "N/M  ", which leads the status line.
Outcome PlaySong(st::Song& song, const st::PlayRequest& request, const std::string& number,
                 SoundDevice& device, StatusLine& status, int* volume) {
  if (!request.quiet) st::PrintSongInfo(stderr, song);
  if (request.verbose) {
    st::PrintPlayDetails(stderr, song, request, -1);
    std::fprintf(stderr, "%s\n", device.Details().c_str());
  }

  // Played once, the song ends by itself, also after a jump back with the keys;
  // otherwise the frames played are counted.
  const bool ends_itself = song.options.play_once && request.frames < 0 && song.timing.ends;
  Playback playback(device, song, ends_itself ? -1 : st::PlannedFrames(song, request, -1), *volume);
  playback.Start();
  // Taken for the song alone: reading the next one may end the program by a signal,
  // which must find the terminal as it was.
  KeyboardTerminal keys;
  Outcome outcome = Outcome::kEnded;
  uint32_t last_order = ~0u;
  bool shown = false;
  while (!st::StopSignal() && !playback.Finished()) {
    if (!request.quiet) {
      if (status.inPlace() || playback.HeardOrder() != last_order || !shown) {
        last_order = playback.HeardOrder();
        status.Show(number + playback.Status());
        shown = true;
      }
    }
    const Key key = keys.Next(kWaitMs);
    if (key == Key::kQuit) outcome = Outcome::kQuit;
    if (key == Key::kNextSong) outcome = Outcome::kNextSong;
    if (key == Key::kPreviousSong) outcome = Outcome::kPreviousSong;
    if (outcome != Outcome::kEnded) break;
    if (key == Key::kPause) playback.TogglePause();
    if (key == Key::kPreviousEntry) playback.Jump(-1);
    if (key == Key::kNextEntry) playback.Jump(+1);
    if (key == Key::kLouder) playback.ChangeVolume(kVolumeStep);
    if (key == Key::kSofter) playback.ChangeVolume(-kVolumeStep);
    if (key == Key::kHelp) {
      // Asked for, so shown even with --quiet; the status line goes on below it.
      status.Finish();
      std::fputs(kKeyHelp, stdout);
      std::fflush(stdout);
      shown = false;
    }
  }
  status.Finish();
  keys.Restore();
  *volume = playback.volume();
  if (playback.Underruns() > 0 && !request.quiet)
    std::fprintf(stderr, "%s: the sound device ran dry %llu times (the machine was too busy)\n",
                 kProgram, static_cast<unsigned long long>(playback.Underruns()));
  return outcome;
}

}  // namespace

int Main(int argc, char** argv) {
  if (!st::FillClosedStandardStreams()) return 1;
  std::setlocale(LC_CTYPE, "");
  const st::Parsed parsed = st::ParseCommandLine(
      argc, argv, kText, [](size_t, const char* value) { return ParseVolume(value); }, 1,
      static_cast<size_t>(argc));
  if (!parsed.proceed) return st::EndStandardOutput(kProgram, parsed.status);
  const st::PlayRequest& request = parsed.request;
  st::CatchStopSignals();
  if (request.info)
    return st::EndStandardOutput(kProgram, st::PrintInfoOfEach(kProgram, parsed.operands, request));

  Playlist list(parsed.operands, request);
  StatusLine status;
  SoundDevice device;
  bool device_open = false;
  int volume = g_startVolume;
  bool no_device = false;
  bool quit = false;
  long index = 0;
  // Where a step back finds only songs that cannot be read, the song it left plays again.
  long fallback = -1;
  int direction = +1;
  while (index >= 0 && !quit && !no_device && !st::StopSignal()) {
    const size_t at = static_cast<size_t>(index);
    st::Song song;
    if (!list.Load(at, &song)) {
      index = list.Step(at, direction);
      if (index < 0 && direction < 0) {
        direction = +1;
        index = fallback >= 0 && fallback != static_cast<long>(at) ? fallback : list.Step(at, +1);
      }
      continue;
    }
    // Opened for the first song that can play: a list of unreadable songs says so
    // without touching the device.
    if (!device_open && !(device_open = device.Open(kProgram))) {
      no_device = true;
      break;
    }
    const std::string number =
        list.size() > 1 ? std::to_string(at + 1) + "/" + std::to_string(list.size()) + "  " : "";
    const Outcome outcome = PlaySong(song, request, number, device, status, &volume);
    switch (outcome) {
      case Outcome::kQuit:
        quit = true;
        break;
      case Outcome::kPreviousSong:
        direction = -1;
        fallback = index;
        index = list.Step(at, -1);
        if (index < 0) index = fallback;  // the first song starts again
        break;
      case Outcome::kEnded:
      case Outcome::kNextSong:
        direction = +1;
        index = list.Step(at, +1);
        break;
    }
  }
  if (st::StopSignal()) st::EndBySignal(st::StopSignal());
  return no_device || list.anyUnplayable() ? 1 : 0;
}

}  // namespace vz::xmplay

int main(int argc, char** argv) {
  return vz::xmplay::Main(argc, argv);
}
