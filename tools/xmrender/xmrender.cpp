// xmrender: renders an XM song through the player's engine into a WAV file,
// exactly the blocks the sound device would get.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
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
// length is needed only for the WAV's header and the information printed, which
// both come before the first piece of output leaves: the length pass then runs on
// a thread beside the render. Otherwise the length decides where the render ends
// and is found first.
class RenderLength {
 public:
  RenderLength(st::Song& song, const st::PlayRequest& request) : song_(song), request_(request) {
    if (song.options.playOnce) {
      frames_ = std::min<int64_t>(request.frames >= 0 ? request.frames : INT64_MAX,
                                  static_cast<int64_t>(st::kLongestSong));
      thread_ = std::jthread([this] { measured_ = st::MeasureSong(kProgram, &song_); });
    }
  }

  // The frames to render at most; final once Known has returned true.
  int64_t frames() const { return frames_; }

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
  std::jthread thread_;
};

// The WAV's samples are little-endian; the engine's blocks are in the
// processor's order.
void ToLittleEndian(int16_t* values, uint32_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (uint32_t i = 0; i < count; ++i)
      values[i] = static_cast<int16_t>(__builtin_bswap16(values[i]));
  }
}

// The last part of a long render, made by a second engine on a thread of its
// own: the engine goes on to the part's start without mixing (much faster than
// rendering), then renders the part while the first engine renders up to it.
// With two cores the render takes little more than half the time; the bytes
// are the same. Into a file the part is written in place as it is made (the
// file is a new temporary one); otherwise it is kept in memory until the
// render reaches it.
class RenderedTail {
 public:
  // Blocks [first, first + count) of the song, of which `frames` frames in
  // all are wanted, on a thread started here; into `file` (when not null) at
  // byte `offset`.
  RenderedTail(const st::Song& song, uint64_t first, uint64_t count, uint64_t frames,
               OutputFile* file, uint64_t offset)
      : first_(first),
        wanted_(frames),
        file_(file),
        offset_(offset),
        frames_(count, 0),
        positions_(count, 0),
        values_(new (std::nothrow) int16_t[(file ? kChunkBlocks : count) * Engine::kBlockValues]) {
    if (values_)
      thread_ = std::jthread([this, &song] { Run(song); });
    else
      failed_ = true;  // no memory for it
  }
  ~RenderedTail() { stop_ = true; }

  // Where to split a render that has made `done` of `total` blocks: the second
  // engine's share, made so that both finish at about the same time, and none
  // where it would gain little or the machine has one core. Kept in memory,
  // the part is at most 64 MiB.
  static uint64_t Share(uint64_t done, uint64_t total, bool inPlace) {
    constexpr uint64_t kLeast = 256, kMost = (64u << 20) / Engine::kBlockBytes;
    if (std::thread::hardware_concurrency() < 2 || total <= done) return 0;
    const uint64_t share = (total - done) * 47 / 100;
    if (share < kLeast) return 0;
    return inPlace ? share : std::min(share, kMost);
  }

  uint64_t first() const { return first_; }
  // Whether the part is in the file already (once Made).
  bool inPlace() const { return file_ != nullptr; }

  // Waits for the thread; false when the part could not be made: no memory
  // for it, or its engine could not load the song (the first engine then
  // renders on by itself), or it could not be written (writeFailed).
  bool Made() {
    if (thread_.joinable()) thread_.join();
    return !failed_ && !write_failed_;
  }
  bool writeFailed() const { return write_failed_; }

  // Block `index` (from first on, once Made): its frames (0 once the song has
  // ended) and, in position, the engine's BlockPosition after it; its values
  // into out unless the part is in place.
  uint32_t Take(uint64_t index, int16_t* out, uint32_t* position) {
    const uint64_t k = index - first_;
    if (k >= frames_.size()) return 0;
    if (!file_) std::copy_n(values_.get() + k * Engine::kBlockValues, Engine::kBlockValues, out);
    *position = positions_[k];
    return frames_[k];
  }

 private:
  // Blocks written in place at a time.
  static constexpr uint64_t kChunkBlocks = 256;

  void Run(const st::Song& song) {
    vz::player::MemorySongSource source(song.bytes.data(),
                                        static_cast<uint32_t>(song.bytes.size()));
    Engine engine;
    if (!engine.LoadFrom(source, song.options)) {
      failed_ = true;
      return;
    }
    // In steps, so that a stop is not kept waiting by a long skip.
    for (uint64_t skipped = 0; skipped < first_;) {
      if (stop_ || st::StopSignal()) return;
      const uint64_t step = std::min<uint64_t>(first_ - skipped, 1024);
      if (engine.SkipBlocks(step) < step) return;  // the song ends before
      skipped += step;
    }
    uint64_t frame = first_ * Engine::kBlockFrames;  // of the block rendered next
    uint64_t chunk = 0, chunkBytes = 0;              // blocks and bytes not yet written
    for (size_t k = 0; k < frames_.size() && !stop_ && !st::StopSignal(); ++k) {
      int16_t* block = values_.get() + (file_ ? chunk : k) * Engine::kBlockValues;
      const uint32_t n = engine.RenderFrames(block);
      if (n == 0) break;
      frames_[k] = n;
      positions_[k] = engine.BlockPosition();
      if (!file_) continue;
      const uint64_t kept = frame < wanted_ ? std::min<uint64_t>(n, wanted_ - frame) : 0;
      ToLittleEndian(block, static_cast<uint32_t>(2 * kept));
      frame += n;
      chunkBytes += 4 * kept;
      if (++chunk == kChunkBlocks || k + 1 == frames_.size() || n < Engine::kBlockFrames) {
        if (!WriteChunk(chunkBytes)) return;
        chunk = chunkBytes = 0;
      }
    }
    if (file_ && chunkBytes > 0) WriteChunk(chunkBytes);
  }

  bool WriteChunk(uint64_t bytes) {
    if (bytes > 0 && !file_->WriteAt(values_.get(), static_cast<size_t>(bytes),
                                     static_cast<off_t>(offset_ + written_))) {
      write_failed_ = true;
      return false;
    }
    written_ += bytes;
    return true;
  }

  const uint64_t first_, wanted_;
  OutputFile* const file_;
  const uint64_t offset_;
  uint64_t written_ = 0;
  std::vector<uint32_t> frames_, positions_;
  std::unique_ptr<int16_t[]> values_;
  bool failed_ = false, write_failed_ = false;
  std::atomic<bool> stop_ = false;
  std::jthread thread_;  // last: it stops before the rest goes
};

// Renders the song; false when its length, writing or a signal stopped it.
bool Render(st::Song& song, RenderLength& length, bool quiet, Outputs& out, uint64_t* rendered) {
  Engine& engine = *song.engine;
  PieceWriter wav(out.wav, kPieceBytes);
  std::optional<PieceWriter> timeline;
  if (out.withTimeline) timeline.emplace(out.timeline, kPieceBytes);
  uint8_t header[kWavHeaderBytes];
  WavHeader(header, 0);  // its length is set before it leaves
  if (!wav.Add(header, sizeof header)) return false;

  int64_t frames = length.frames();
  uint64_t done = 0;
  bool settled = false;
  std::optional<RenderedTail> tail;
  auto settle = [&](uint64_t blocksDone) {
    settled = true;
    if (!length.Known()) return false;
    frames = std::max<int64_t>(length.frames(), static_cast<int64_t>(done));
    const uint64_t blocks =
        (static_cast<uint64_t>(frames) + Engine::kBlockFrames - 1) / Engine::kBlockFrames;
    OutputFile* inPlace = out.wav.Positional() ? &out.wav : nullptr;
    if (const uint64_t share = RenderedTail::Share(blocksDone, blocks, inPlace != nullptr)) {
      const uint64_t first = blocks - share;
      tail.emplace(song, first, share, static_cast<uint64_t>(frames), inPlace,
                   kWavHeaderBytes + first * Engine::kBlockBytes);
    }
    if (!quiet) st::PrintSongInfo(stderr, song);
    WavHeader(header, static_cast<uint32_t>(frames * 4));
    return wav.PatchStart(header, sizeof header);
  };
  for (uint64_t index = 0; done < static_cast<uint64_t>(frames); ++index) {
    if (st::StopSignal()) return false;
    if (!settled && wav.PieceFull() && !settle(index)) return false;
    if (tail && index == tail->first() && !tail->Made()) {
      if (tail->writeFailed()) return false;
      tail.reset();
    }
    const bool fromTail = tail && index >= tail->first();
    // The engine's blocks are the WAV's bytes where the processor is little-endian.
    // The second engine's part, written in place, takes no room here.
    int16_t* block = nullptr;
    if (!fromTail || !tail->inPlace()) {
      uint8_t* space = wav.Reserve();
      if (!space) return false;
      block = reinterpret_cast<int16_t*>(space);
    }
    uint32_t position = 0;
    uint32_t n = fromTail ? tail->Take(index, block, &position) : engine.RenderFrames(block);
    if (n == 0) {
      if (fromTail && st::StopSignal()) return false;  // the tail was cut short
      break;
    }
    if (!fromTail) position = engine.BlockPosition();
    n = static_cast<uint32_t>(std::min<uint64_t>(n, static_cast<uint64_t>(frames) - done));
    if (block) {
      ToLittleEndian(block, 2 * n);
      wav.Commit(4 * n);
    }
    if (out.withTimeline) {
      const uint32_t pos = position;
      char line[64];
      const int len =
          std::snprintf(line, sizeof line, "%llu %u %u\n", static_cast<unsigned long long>(index),
                        pos >> 16, pos & 0xFFFF);
      if (!timeline->Add(line, static_cast<size_t>(len))) return false;
    }
    done += n;
  }
  if (!settled && !settle(UINT64_MAX)) return false;
  *rendered = done;
  if (done < static_cast<uint64_t>(frames)) {
    // The song ended before its measured length (the two runs disagree): the header
    // is mended where the output can be sought, else the promised length is kept.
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
  if (!request.quiet) {
    const double seconds = static_cast<double>(rendered) / Engine::kFrameRate;
    std::fprintf(stderr, "%s: wrote %s: %.3f s (%llu frames), %.0fx real time\n", kProgram,
                 out.wav.name().c_str(), seconds, static_cast<unsigned long long>(rendered),
                 elapsed > 0 ? seconds / elapsed : 0.0);
  }
  return 0;
}
