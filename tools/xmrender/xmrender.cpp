// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// xmrender: renders an XM song through the player's engine into a WAV file,
// exactly the blocks the sound device would get.

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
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
#include "tools/xmrender/flac_writer.h"
#include "tools/xmrender/output_file.h"
#include "tools/xmrender/piece_writer.h"
#include "tools/xmrender/shared_render.h"
#include "tools/xmrender/sound_format.h"

namespace vz::xmrender {
namespace {

using vz::player::Engine;
namespace st = vz::songtool;

constexpr char kProgram[] = "xmrender";
constexpr int64_t kLoopSeconds = 60;
// Output leaves in pieces at least this large: the kernel's cost per write would
// otherwise outweigh the rendering.
constexpr size_t kPieceBytes = 1 << 20;

const st::ToolText kText = {
    kProgram,
    "IN.xm OUT.wav|OUT.flac",
    "Render an XM song to a stereo WAV or FLAC file, as OUT's extension says (16-bit\n"
    "48 kHz unless --bits or --samplerate say otherwise). IN.xm '-' reads standard\n"
    "input; OUT '-' writes a WAV file to standard output.",
    "play the song in a loop (60 seconds unless --seconds says)",
    "The output is written to a temporary file beside OUT and put in place only when\n"
    "the render, and the timeline with it, has succeeded; the song file itself is\n"
    "never written over. A WAV file past 4 GiB is written as RF64.",
    {{"timeline", 't', "FILE", "write 'block order row' for every block to FILE"},
     {"bits", 0, "N", "16 (default) or 24-bit samples, or 32 for floating point (WAV)"},
     {"samplerate", 0, "N", "frames a second, 8000 to 192000 (default 48000)"}},
};

struct Outputs {
  OutputFile wav;
  OutputFile timeline;
  bool with_timeline = false;
};

// How many frames the render makes. A song played once ends by itself, so its
// length is needed only for the WAV's header, the information printed and sharing
// the render between engines. Where the header can be written last and one engine
// renders, the render itself tells the length when it ends, as the length pass would
// have: the pass is left out. Elsewhere the pass runs on a thread beside the render.
// A song played otherwise ends where its length says, which is found first.
class RenderLength {
 public:
  RenderLength(st::Song& song, const st::PlayRequest& request) : song_(song), request_(request) {
    if (song.options.play_once)
      frames_ = std::min<int64_t>(AskedFrames(), static_cast<int64_t>(song.LongestSong()));
  }

  // Starts finding the length of a song played once: from the render where
  // `from_render` allows it (see Rendered), else by the length pass.
  void Start(bool from_render) {
    if (!song_.options.play_once) return;
    // With --seconds the render ends early, and the length printed is the song's own.
    from_render_ = from_render && AskedFrames() == INT64_MAX;
    if (from_render_) return;
    thread_ = std::jthread([this] {
      measured_ = st::MeasureSong(kProgram, &song_);
      ready_ = true;
    });
  }

  // The frames to render at most; final once Known has returned true.
  int64_t frames() const { return frames_; }

  // Whether Known would not wait. Taken from the render, the length is there only
  // at its end.
  bool Ready() const { return !from_render_ && (!thread_.joinable() || ready_); }

  // The render has ended, by itself (`ended`) or at the most it was to render,
  // after `frames`: where the length is taken from it, that is the song's timing.
  void Rendered(uint64_t frames, bool ended) {
    if (!from_render_ || asked_) return;
    song_.timing = vz::player::SongTiming{};
    std::fill(std::begin(song_.timing.order_start), std::end(song_.timing.order_start),
              vz::player::SongTiming::kNever);
    song_.timing.frames = frames;
    // The length pass, too, takes a song that ends just at the longest for one
    // that does not end.
    song_.timing.ends = ended && frames < song_.LongestSong();
    measured_ = true;
    from_render_ = false;
  }

  // Waits for the length; false (printed) when it cannot be found. Asked before the
  // render has ended, the length pass runs now.
  bool Known() {
    if (asked_) return known_;
    asked_ = true;
    if (thread_.joinable())
      thread_.join();
    else if (!measured_)
      measured_ = st::MeasureSong(kProgram, &song_);
    from_render_ = false;
    if (!measured_) return false;
    frames_ = st::PlannedFrames(song_, request_, kLoopSeconds * song_.frameRate());
    known_ = true;
    return true;
  }

 private:
  int64_t AskedFrames() const {
    const int64_t asked = st::RequestedFrames(request_);
    return asked >= 0 ? asked : INT64_MAX;
  }

  st::Song& song_;
  const st::PlayRequest& request_;
  int64_t frames_ = 0;
  bool from_render_ = false;
  bool measured_ = false;
  bool asked_ = false;
  bool known_ = false;
  std::atomic<bool> ready_ = false;
  std::jthread thread_;
};

// One render of the song into the outputs: the header, the blocks in order (shared
// between engines once the length is known, where that pays) with their timeline, and
// at the end the header's length, mended or made good by padding.
class Renderer {
 public:
  Renderer(st::Song& song, RenderLength& length, const SoundFormat& format, bool quiet,
           Outputs& out)
      : song_(song),
        length_(length),
        format_(format),
        quiet_(quiet),
        out_(out),
        flac_(format.container == Container::kFlac),
        direct_(format.EngineSamples()),
        frame_bytes_(format.FrameBytes()),
        wav_(out.wav, kPieceBytes) {}

  // False when its length, writing or a signal stopped it.
  bool Run(uint64_t* rendered) {
    if (!StartOutput()) return false;
    OfferSharing();
    if (!RenderBlocks()) return false;
    *rendered = done_;
    return FinishOutput();
  }

 private:
  // The header goes first with no length in it: the length is set once known.
  bool StartOutput() {
    if (flac_ && !flac_writer_.Open(kProgram, out_.wav, format_)) return false;
    if (out_.with_timeline) timeline_.emplace(out_.timeline, kPieceBytes);
    // Where the output's size could pass the plain header's limit the length is
    // awaited, so that only a render that does pass it is written as RF64.
    const bool may_pass_limit =
        !flac_ && NeedsRf64(format_, static_cast<uint64_t>(std::max<int64_t>(length_.frames(), 0)));
    if (may_pass_limit && !length_.Known()) return false;
    rf64_ = may_pass_limit && NeedsRf64(format_, static_cast<uint64_t>(length_.frames()));
    header_bytes_ = flac_ ? 0 : WavHeaderBytes(format_, rf64_);
    WavHeader(format_, rf64_, 0, header_);
    if (!flac_ && !wav_.Add(header_, header_bytes_)) return false;
    frames_ = length_.frames();
    if (!direct_) scratch_ = std::make_unique<int16_t[]>(Engine::kBlockValues);
    return true;
  }

  // The other engines load the song while this one starts.
  void OfferSharing() {
    const bool positional = out_.wav.Positional() && direct_;
    if (const unsigned workers = SharedRender::Workers();
        workers > 1 &&
        SharedRender::Worth(0, static_cast<uint64_t>(frames_) / Engine::kBlockFrames))
      shared_.emplace(song_, workers, positional ? &out_.wav : nullptr, header_bytes_);
  }

  bool RenderBlocks() {
    Engine& engine = *song_.engine;
    bool ended = false;
    for (uint64_t index = 0; !ended && done_ < static_cast<uint64_t>(frames_); ++index) {
      if (st::StopSignal()) return false;
      // Standard output cannot take the header back: it waits for the length.
      if (!settled_ && (length_.Ready() || (!out_.wav.Positional() && wav_.PieceFull()))) {
        bool handed_out = false;
        if (!Settle() || !HandOutRest(engine, index, &handed_out)) return false;
        if (handed_out) break;
      }
      int16_t* block = Room();
      if (!block) return false;
      const uint32_t n = engine.RenderFrames(block);
      ended = n < Engine::kBlockFrames;
      if (n == 0) break;
      if (!Emit(index, block, n, engine.BlockPosition())) return false;
    }
    shared_.reset();
    length_.Rendered(done_, ended);
    return settled_ || Settle();
  }

  // From the length on the frames to render are final and the header can be written.
  bool Settle() {
    settled_ = true;
    if (!length_.Known()) return false;
    frames_ = std::max<int64_t>(length_.frames(), static_cast<int64_t>(done_));
    if (!quiet_) st::PrintSongInfo(stderr, song_);
    if (flac_) return true;
    WavHeader(format_, rf64_, static_cast<uint64_t>(frames_), header_);
    header_left_ = !wav_.PatchStart(header_, header_bytes_);
    // Into a file the header is written last; elsewhere it must not leave before.
    return out_.wav.Positional() || !header_left_;
  }

  // The blocks from `index` on go to the other engines where sharing them is still
  // worth it (*handedOut: they are all rendered), else the other engines are let go.
  bool HandOutRest(Engine& engine, uint64_t index, bool* handed_out) {
    const uint64_t blocks =
        (static_cast<uint64_t>(frames_) + Engine::kBlockFrames - 1) / Engine::kBlockFrames;
    if (!shared_ || !SharedRender::Worth(index, blocks)) {
      shared_.reset();
      return true;
    }
    *handed_out = true;
    return shared_->Run(
        engine, index, blocks, static_cast<uint64_t>(frames_), [this] { return Room(); },
        [this](uint64_t i, int16_t* values, uint32_t n, uint32_t position) {
          return Emit(i, values, n, position);
        });
  }

  // Blocks the engine makes are the output's bytes only in its own format.
  int16_t* Room() { return direct_ ? reinterpret_cast<int16_t*>(wav_.Reserve()) : scratch_.get(); }

  // Every block, in order: into the output unless it is there already, and the timeline.
  bool Emit(uint64_t index, int16_t* values, uint32_t n, uint32_t position) {
    n = static_cast<uint32_t>(std::min<uint64_t>(n, static_cast<uint64_t>(frames_) - done_));
    if (values && !WriteBlock(values, n)) return false;
    if (timeline_) {
      char line[64];
      const int len =
          std::snprintf(line, sizeof line, "%llu %u %u\n", static_cast<unsigned long long>(index),
                        position >> 16, position & 0xFFFF);
      if (!timeline_->Add(line, static_cast<size_t>(len))) return false;
    }
    done_ += n;
    return true;
  }

  bool WriteBlock(int16_t* values, uint32_t n) {
    if (flac_) return flac_writer_.Write(values, n);
    // The engine's blocks are the WAV's bytes where the processor is little-endian.
    uint8_t* space = wav_.Reserve();
    if (!space) return false;
    if (!direct_) {
      ConvertSamples(format_, values, n, space);
    } else {
      if (space != reinterpret_cast<uint8_t*>(values)) std::memcpy(space, values, 4 * n);
      ToLittleEndian(reinterpret_cast<int16_t*>(space), 2 * n);
    }
    wav_.Commit(static_cast<size_t>(frame_bytes_) * n);
    return true;
  }

  bool FinishOutput() {
    if (flac_) return flac_writer_.Close() && (!timeline_ || timeline_->Flush());
    // The song ended before its measured length (the two runs disagree), or the
    // header left before the length was known.
    if ((done_ < static_cast<uint64_t>(frames_) || header_left_) && !MendHeader()) return false;
    return wav_.Flush() && (!timeline_ || timeline_->Flush());
  }

  // The header is mended where the output can be sought, else the promised length is
  // kept by padding with silence.
  bool MendHeader() {
    WavHeader(format_, rf64_, done_, header_);
    if (wav_.PatchStart(header_, header_bytes_)) return true;
    if (!wav_.Flush()) return false;
    if (out_.wav.Rewrite(header_, header_bytes_)) return true;
    const uint8_t silence[Engine::kBlockBytes] = {};
    for (uint64_t left = (static_cast<uint64_t>(frames_) - done_) * frame_bytes_; left > 0;) {
      const size_t piece = static_cast<size_t>(std::min<uint64_t>(left, sizeof silence));
      if (!wav_.Add(silence, piece)) return false;
      left -= piece;
    }
    return true;
  }

  st::Song& song_;
  RenderLength& length_;
  const SoundFormat& format_;
  const bool quiet_;
  Outputs& out_;
  const bool flac_;
  const bool direct_;  // the engine's blocks are the output's samples
  const uint32_t frame_bytes_;
  // Taken down in the reverse order: the other engines first, the WAV's writer last.
  PieceWriter wav_;
  FlacWriter flac_writer_;
  std::optional<PieceWriter> timeline_;
  bool rf64_ = false;
  size_t header_bytes_ = 0;
  uint8_t header_[kLargestWavHeader] = {};
  int64_t frames_ = 0;
  uint64_t done_ = 0;
  std::unique_ptr<int16_t[]> scratch_;
  std::optional<SharedRender> shared_;
  bool settled_ = false;
  bool header_left_ = false;  // with no length in it
};

// Renders the song; false when its length, writing or a signal stopped it. The writers'
// threads have ended when it returns.
bool Render(st::Song& song, RenderLength& length, const SoundFormat& format, bool quiet,
            Outputs& out, uint64_t* rendered) {
  return Renderer(song, length, format, quiet, out).Run(rendered);
}

bool InputIdentity(const std::string& path, struct stat* st) {
  return path == "-" ? fstat(STDIN_FILENO, st) == 0 : stat(path.c_str(), st) == 0;
}

// The format OUT asks for, or the reason it cannot be written (a usage error). A
// device, a pipe or a folder takes a WAV stream or gives its own message; the song's
// own file is refused by name as it is for any other output.
std::string ChooseFormat(const std::string& path, const struct stat* input, SoundFormat* format) {
  struct stat st {};
  if (path == "-" || (stat(path.c_str(), &st) == 0 &&
                      (!S_ISREG(st.st_mode) ||
                       (input && st.st_dev == input->st_dev && st.st_ino == input->st_ino)))) {
    format->container = Container::kWav;
    return {};
  }
  return ChooseContainer(path, format);
}

std::string ParseNumber(const char* option, const char* value, long lowest, long highest,
                        const char* what, long* out) {
  char* end = nullptr;
  errno = 0;
  const long n = std::strtol(value, &end, 10);
  if (end == value || *end != '\0' || errno != 0 || n < lowest || n > highest)
    return std::string(option) + " needs " + what + ", not '" + value + "'";
  *out = n;
  return {};
}

// xmrender's options, by their place in kText.extras; the reason when a value is refused.
std::string ParseOwnOption(size_t index, const char* value, std::string* timeline_path,
                           SoundFormat* format) {
  long n = 0;
  switch (index) {
    case 0:
      *timeline_path = value;
      return {};
    case 1: {
      std::string why = ParseNumber("--bits", value, 16, 32, "16, 24 or 32", &n);
      if (why.empty() && n != 16 && n != 24 && n != 32)
        why = "--bits needs 16, 24 or 32, not '" + std::string(value) + "'";
      format->bits = static_cast<int>(n);
      return why;
    }
    default: {
      std::string why = ParseNumber("--samplerate", value, Engine::kLowestFrameRate,
                                    Engine::kHighestFrameRate, "a rate from 8000 to 192000", &n);
      format->frame_rate = static_cast<uint32_t>(n);
      return why;
    }
  }
}

}  // namespace

int Main(int argc, char** argv) {
  if (!st::FillClosedStandardStreams()) return 1;
  std::setlocale(LC_CTYPE, "");
  std::string timeline_path;
  SoundFormat format;
  st::Parsed parsed = st::ParseCommandLine(
      argc, argv, kText,
      [&](size_t index, const char* value) {
        return ParseOwnOption(index, value, &timeline_path, &format);
      },
      1, SIZE_MAX);
  if (!parsed.proceed) return st::EndStandardOutput(kProgram, parsed.status);
  parsed.request.frame_rate = format.frame_rate;
  const st::PlayRequest& request = parsed.request;
  if (request.info)
    return st::EndStandardOutput(kProgram, st::PrintInfoOfEach(kProgram, parsed.operands, request));
  if (parsed.operands.size() < 2) return st::UsageError(kText, "needs IN.xm OUT.wav|OUT.flac");
  if (parsed.operands.size() > 2)
    return st::UsageError(kText, "unexpected argument '" + parsed.operands[2] + "'");
  struct stat input {};
  const bool known = InputIdentity(parsed.operands[0], &input);
  if (const std::string why = ChooseFormat(parsed.operands[1], known ? &input : nullptr, &format);
      !why.empty())
    return st::UsageError(kText, why);
  if (!timeline_path.empty() && SamePlace(PlaceOf(timeline_path), PlaceOf(parsed.operands[1])))
    return st::UsageError(kText, std::string("the timeline and the ") +
                                     (format.container == Container::kFlac ? "FLAC" : "WAV") +
                                     " cannot be the same file");
  st::CatchStopSignals();

  st::Song song;
  if (!st::ReadSong(kProgram, parsed.operands[0], request, &song)) return 1;
  if (!st::HasSound(kProgram, song)) return 1;
  RenderLength length(song, request);
  if (!song.options.play_once && !length.Known()) return 1;

  Outputs out;
  if (!out.wav.Open(kProgram, parsed.operands[1], known ? &input : nullptr)) return 1;
  length.Start(out.wav.Positional() && SharedRender::Workers() <= 1);
  out.with_timeline = !timeline_path.empty();
  if (out.with_timeline && !out.timeline.Open(kProgram, timeline_path, known ? &input : nullptr))
    return 1;

  uint64_t rendered = 0;
  const auto start = std::chrono::steady_clock::now();
  // Every output is complete before any takes its place, and one that cannot take
  // it puts back the others' old files.
  bool ok = Render(song, length, format, request.quiet, out, &rendered) && out.wav.Finish() &&
            (!out.with_timeline || out.timeline.Finish()) && out.wav.Place();
  if (ok && out.with_timeline && !out.timeline.Place()) {
    out.wav.Restore();
    ok = false;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!ok) {
    out.wav.Abandon();
    out.timeline.Abandon();
    if (st::StopSignal()) st::EndBySignal(st::StopSignal());
    return 1;
  }
  out.wav.Settle();
  out.timeline.Settle();
  if (request.verbose) st::PrintPlayDetails(stderr, song, request, kLoopSeconds * song.frameRate());
  if (!request.quiet) {
    const double seconds = static_cast<double>(rendered) / song.frameRate();
    std::fprintf(stderr, "%s: wrote %s: %.3f s (%llu frames), %.0fx real time\n", kProgram,
                 out.wav.name().c_str(), seconds, static_cast<unsigned long long>(rendered),
                 elapsed > 0 ? seconds / elapsed : 0.0);
  }
  return 0;
}

}  // namespace vz::xmrender

int main(int argc, char** argv) {
  return vz::xmrender::Main(argc, argv);
}
