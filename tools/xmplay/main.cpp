// xmplay: plays an XM song on the sound device through the player's engine,
// with a status line and keys on a terminal.

#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tools/songtool/command_line.h"
#include "tools/songtool/song_input.h"
#include "tools/songtool/standard_streams.h"
#include "tools/songtool/stop_signals.h"
#include "tools/xmplay/playback.h"
#include "tools/xmplay/terminal.h"

namespace {

namespace st = vz::songtool;

constexpr char kProgram[] = "xmplay";
constexpr int kWaitMs = 20;
constexpr int kVolumeStep = 10;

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
  if (end == value || *end != '\0' || v < 0 || v > Playback::kMaxVolume)
    return std::string("--volume needs a percentage from 0 to 200, not '") + value + "'";
  g_startVolume = static_cast<int>(v);
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  if (!st::FillClosedStandardStreams()) return 1;
  std::setlocale(LC_CTYPE, "");
  const st::Parsed parsed = st::ParseCommandLine(
      argc, argv, kText, [](size_t, const char* value) { return ParseVolume(value); }, 1, SIZE_MAX);
  if (!parsed.proceed) return st::EndStandardOutput(kProgram, parsed.status);
  const st::PlayRequest& request = parsed.request;
  if (request.info)
    return st::EndStandardOutput(kProgram, st::PrintInfoOfEach(kProgram, parsed.operands, request));
  if (parsed.operands.size() > 1)
    return st::UsageError(kText, "unexpected argument '" + parsed.operands[1] + "'");
  st::CatchStopSignals();

  st::Song song;
  const int early = st::ReadSongOrInfo(kProgram, parsed.operands[0], request, &song);
  if (early != st::kPlaySong) return early;
  if (!request.quiet) st::PrintSongInfo(stderr, song);

  // Played once, the song ends by itself, also after a jump back with the keys;
  // otherwise the frames played are counted.
  const bool endsItself = song.options.playOnce && request.frames < 0 && song.timing.ends;
  Playback playback(song, endsItself ? -1 : st::PlannedFrames(song, request, -1), g_startVolume);
  if (!playback.Open(kProgram)) return 1;
  KeyboardTerminal keys;
  StatusLine status;
  uint32_t lastOrder = ~0u;
  while (!st::StopSignal() && !playback.Finished()) {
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
  if (playback.Underruns() > 0 && !request.quiet)
    std::fprintf(stderr, "%s: the sound device ran dry %llu times (the machine was too busy)\n",
                 kProgram, static_cast<unsigned long long>(playback.Underruns()));
  if (st::StopSignal()) st::EndBySignal(st::StopSignal());
  return 0;
}
