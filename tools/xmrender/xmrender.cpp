// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmrender: renders an XM song through the player's engine into a WAV file,
// exactly the blocks the sound device would get.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "player/engine.h"
#include "tools/songtool/command_line.h"
#include "tools/songtool/song_input.h"
#include "tools/songtool/standard_streams.h"
#include "tools/songtool/stop_signals.h"
#include "tools/xmrender/output_file.h"
#include "tools/xmrender/piece_writer.h"
#include "tools/xmrender/shared_render.h"

namespace {

using vz::player::Engine;
namespace st = vz::songtool;

constexpr char kProgram[] = "xmrender";
constexpr int64_t kLoopFrames = 60ll * Engine::kFrameRate;
constexpr size_t kWavHeaderBytes = 44;
constexpr uint64_t kLargestWavData = 0xFFFFFFFFull - (kWavHeaderBytes - 8);
// Output leaves in pieces at least this large: the kernel's cost per write would
// otherwise outweigh the rendering.
constexpr size_t kPieceBytes = 1 << 20;

const st::ToolText kText = {
    kProgram,
    "IN.xm OUT.wav",
    "Render an XM song to a 48 kHz 16-bit stereo WAV file. IN.xm '-' reads standard\n"
    "input; OUT.wav '-' writes standard output.",
    "play the song in a loop (60 seconds unless --seconds says)",
    "The output is written to a temporary file beside OUT.wav and put in place only\n"
    "when the render has succeeded; the song file itself is never written over.",
    {{"timeline", 't', "FILE", "write 'block order row' for every block to FILE"}},
};

void Put16(uint8_t*& p, uint32_t v) {
  *p++ = static_cast<uint8_t>(v);
  *p++ = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t*& p, uint32_t v) {
  Put16(p, v & 0xFFFF);
  Put16(p, v >> 16);
}
void PutText(uint8_t*& p, const char* text) {
  while (*text) *p++ = static_cast<uint8_t>(*text++);
}

void WavHeader(uint8_t* h, uint32_t dataBytes) {
  PutText(h, "RIFF");
  Put32(h, static_cast<uint32_t>(kWavHeaderBytes - 8) + dataBytes);
  PutText(h, "WAVEfmt ");
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, 2);
  Put32(h, Engine::kFrameRate);
  Put32(h, Engine::kFrameRate * 4);
  Put16(h, 4);
  Put16(h, 16);
  PutText(h, "data");
  Put32(h, dataBytes);
}

struct Outputs {
  OutputFile wav;
  OutputFile timeline;
  bool withTimeline = false;
};

// How many frames the render makes. A song played once ends by itself, so its
// length is needed only for the WAV's header, the information printed and sharing
// the render between engines: the length pass runs on a thread beside the render.
// Otherwise the length decides where the render ends and is found first.
class RenderLength {
 public:
  RenderLength(st::Song& song, const st::PlayRequest& request) : song_(song), request_(request) {
    if (song.options.playOnce) {
      frames_ = std::min<int64_t>(request.frames >= 0 ? request.frames : INT64_MAX,
                                  static_cast<int64_t>(st::kLongestSong));
      thread_ = std::jthread([this] {
        measured_ = st::MeasureSong(kProgram, &song_);
        ready_ = true;
      });
    }
  }

  // The frames to render at most; final once Known has returned true.
  int64_t frames() const { return frames_; }

  // Whether Known would not wait.
  bool Ready() const { return !thread_.joinable() || ready_; }

  // Waits for the length; false (printed) when it cannot be found or the WAV would be
  // too large.
  bool Known() {
    if (asked_) return known_;
    asked_ = true;
    if (thread_.joinable())
      thread_.join();
    else
      measured_ = st::MeasureSong(kProgram, &song_);
    if (!measured_) return false;
    const int64_t frames = st::PlannedFrames(song_, request_, kLoopFrames);
    if (static_cast<uint64_t>(frames) * 4 > kLargestWavData) {
      std::fprintf(stderr, "%s: %s of sound would make a WAV file over 4 GiB, the format's limit\n",
                   kProgram, st::FormatTime(static_cast<uint64_t>(frames)).c_str());
      return false;
    }
    frames_ = frames;
    known_ = true;
    return true;
  }

 private:
  st::Song& song_;
  const st::PlayRequest& request_;
  int64_t frames_ = 0;
  bool measured_ = false;
  bool asked_ = false;
  bool known_ = false;
  std::atomic<bool> ready_ = false;
  std::jthread thread_;
};

// Renders the song; false when its length, writing or a signal stopped it.
bool Render(st::Song& song, RenderLength& length, bool quiet, Outputs& out, uint64_t* rendered) {
  Engine& engine = *song.engine;
  PieceWriter wav(out.wav, kPieceBytes);
  std::optional<PieceWriter> timeline;
  if (out.withTimeline) timeline.emplace(out.timeline, kPieceBytes);
  uint8_t header[kWavHeaderBytes];
  WavHeader(header, 0);  // its length is set once known
  if (!wav.Add(header, sizeof header)) return false;

  int64_t frames = length.frames();
  uint64_t done = 0;
  // Every block, in order: into the WAV unless it is there already, and the timeline.
  auto emit = [&](uint64_t index, int16_t* values, uint32_t n, uint32_t position) {
    n = static_cast<uint32_t>(std::min<uint64_t>(n, static_cast<uint64_t>(frames) - done));
    if (values) {
      // The engine's blocks are the WAV's bytes where the processor is little-endian.
      uint8_t* space = wav.Reserve();
      if (!space) return false;
      if (space != reinterpret_cast<uint8_t*>(values)) std::memcpy(space, values, 4 * n);
      ToLittleEndian(reinterpret_cast<int16_t*>(space), 2 * n);
      wav.Commit(4 * n);
    }
    if (out.withTimeline) {
      char line[64];
      const int len =
          std::snprintf(line, sizeof line, "%llu %u %u\n", static_cast<unsigned long long>(index),
                        position >> 16, position & 0xFFFF);
      if (!timeline->Add(line, static_cast<size_t>(len))) return false;
    }
    done += n;
    return true;
  };
  auto room = [&] { return reinterpret_cast<int16_t*>(wav.Reserve()); };

  // The other engines load the song while this one starts.
  const bool positional = out.wav.Positional();
  std::optional<SharedRender> shared;
  if (const unsigned workers = SharedRender::Workers();
      workers > 1 && SharedRender::Worth(0, static_cast<uint64_t>(frames) / Engine::kBlockFrames))
    shared.emplace(song, workers, positional ? &out.wav : nullptr, kWavHeaderBytes);
  bool settled = false;
  bool headerLeft = false;  // with no length in it
  auto settle = [&] {
    settled = true;
    if (!length.Known()) return false;
    frames = std::max<int64_t>(length.frames(), static_cast<int64_t>(done));
    if (!quiet) st::PrintSongInfo(stderr, song);
    WavHeader(header, static_cast<uint32_t>(frames * 4));
    headerLeft = !wav.PatchStart(header, sizeof header);
    // Into a file the header is written last; elsewhere it must not leave before.
    return positional || !headerLeft;
  };
  bool ended = false;
  for (uint64_t index = 0; !ended && done < static_cast<uint64_t>(frames); ++index) {
    if (st::StopSignal()) return false;
    // Standard output cannot take the header back: it waits for the length.
    if (!settled && (length.Ready() || (!positional && wav.PieceFull()))) {
      if (!settle()) return false;
      const uint64_t blocks =
          (static_cast<uint64_t>(frames) + Engine::kBlockFrames - 1) / Engine::kBlockFrames;
      if (shared && SharedRender::Worth(index, blocks)) {
        if (!shared->Run(engine, index, blocks, static_cast<uint64_t>(frames), room, emit))
          return false;
        break;
      }
      shared.reset();
    }
    int16_t* block = room();
    if (!block) return false;
    const uint32_t n = engine.RenderFrames(block);
    if (n == 0) break;
    if (!emit(index, block, n, engine.BlockPosition())) return false;
    ended = n < Engine::kBlockFrames;
  }
  shared.reset();
  if (!settled && !settle()) return false;
  *rendered = done;
  if (done < static_cast<uint64_t>(frames) || headerLeft) {
    // The song ended before its measured length (the two runs disagree), or the
    // header left before the length was known: it is mended where the output can
    // be sought, else the promised length is kept.
    WavHeader(header, static_cast<uint32_t>(done * 4));
    if (!wav.PatchStart(header, sizeof header)) {
      if (!wav.Flush()) return false;
      if (!out.wav.Rewrite(header, sizeof header)) {
        const uint8_t silence[Engine::kBlockBytes] = {};
        for (uint64_t left = (static_cast<uint64_t>(frames) - done) * 4; left > 0;) {
          const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, sizeof silence));
          if (!wav.Add(silence, piece)) return false;
          left -= piece;
        }
      }
    }
  }
  return wav.Flush() && (!timeline || timeline->Flush());
}

bool InputIdentity(const std::string& path, struct stat* st) {
  return path == "-" ? fstat(STDIN_FILENO, st) == 0 : stat(path.c_str(), st) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (!st::FillClosedStandardStreams()) return 1;
  std::string timelinePath;
  st::Parsed parsed = st::ParseCommandLine(
      argc, argv, kText,
      [&](size_t, const char* value) {
        timelinePath = value;
        return std::string();
      },
      1, 2);
  if (!parsed.proceed) return parsed.status;
  const st::PlayRequest& request = parsed.request;
  if (!request.info && parsed.operands.size() != 2)
    return st::UsageError(kText, "needs IN.xm OUT.wav");
  if (!timelinePath.empty() && !request.info &&
      SamePlace(PlaceOf(timelinePath), PlaceOf(parsed.operands[1])))
    return st::UsageError(kText, "the timeline and the WAV cannot be the same file");
  st::CatchStopSignals();

  st::Song song;
  if (!st::ReadSong(kProgram, parsed.operands[0], request, &song)) return 1;
  if (request.info) {
    if (!st::MeasureSong(kProgram, &song)) return 1;
    st::PrintSongInfo(stdout, song);
    return 0;
  }
  if (!st::HasSound(kProgram, song)) return 1;
  RenderLength length(song, request);
  // Where the length decides the end, a render past the format's limit is refused first.
  if (!song.options.playOnce && !length.Known()) return 1;

  struct stat input {};
  const bool known = InputIdentity(parsed.operands[0], &input);
  Outputs out;
  if (!out.wav.Open(kProgram, parsed.operands[1], known ? &input : nullptr)) return 1;
  out.withTimeline = !timelinePath.empty();
  if (out.withTimeline && !out.timeline.Open(kProgram, timelinePath, known ? &input : nullptr))
    return 1;

  uint64_t rendered = 0;
  const auto start = std::chrono::steady_clock::now();
  bool ok = Render(song, length, request.quiet, out, &rendered) && out.wav.Commit() &&
            (!out.withTimeline || out.timeline.Commit());
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    out.wav.Abandon();
    out.timeline.Abandon();
    if (st::StopSignal()) st::EndBySignal(st::StopSignal());
    return 1;
  }
  if (request.verbose) st::PrintPlayDetails(stderr, song, request, kLoopFrames);
  if (!request.quiet) {
    const double seconds = static_cast<double>(rendered) / Engine::kFrameRate;
    std::fprintf(stderr, "%s: wrote %s: %.3f s (%llu frames), %.0fx real time\n", kProgram,
                 out.wav.name().c_str(), seconds, static_cast<unsigned long long>(rendered),
                 elapsed > 0 ? seconds / elapsed : 0.0);
  }
  return 0;
}
