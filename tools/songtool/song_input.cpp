// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/songtool/song_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "player/mix_path.h"
#include "tools/songtool/song_texts.h"
#include "tools/songtool/standard_streams.h"
#include "tools/songtool/stop_signals.h"

namespace vz::songtool {
namespace {

using vz::player::Engine;

// These 17 characters open the file; the terminating NUL that sizeof counts is taken off below, so
// the comparison never asks for a zero byte.
constexpr char kSignature[] = "Extended Module: ";
constexpr size_t kSignatureSize = sizeof(kSignature) - 1;
// Two bytes, low byte first, hold the layout version here, so a header must have at least 60 bytes
// before it can be judged.
constexpr size_t kVersionOffset = 58;
// A song whose file holds more than its engine can take in memory cannot load, so
// reading stops there: /dev/zero or a huge file are refused at once, not read whole.
constexpr uint64_t kLargestFile = Engine::kArenaBudget;

// The high byte is the major number and the low byte the minor, printed in decimal with two
// digits: 0x0104 gives "XM 1.04".
std::string LayoutName(int version) {
  char text[16];
  std::snprintf(text, sizeof text, "XM %d.%02d", (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

// Always returns false, so a caller can print the reason and give up in one return statement.
bool Fail(const char* program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program, what.c_str());
  return false;
}

// Fills out[from, to) from fd, short only at the end of the input; false with errno
// set on a read error. Ctrl-C ends the tool here (nothing has been written yet).
bool ReadInto(int fd, std::vector<uint8_t>& out, size_t from, size_t to, size_t* got) {
  size_t at = from;
  while (at < to) {
    const ssize_t n = read(fd, out.data() + at, to - at);
    // The end of the input is no error: the caller learns of it from a count smaller than the
    // range it asked for.
    if (n == 0) break;
    // A read interrupted by a signal other than a stop request is simply tried again. The stop
    // check comes before the error check, so an interrupted read is not reported as a read error.
    if (n < 0 && errno == EINTR && !StopSignal()) continue;
    if (StopSignal()) EndBySignal(StopSignal());
    if (n < 0) return false;
    at += static_cast<size_t>(n);
  }
  *got = at;
  return true;
}

// The signature first, then the rest up to kLargestFile (one byte more tells a file
// that is larger). A regular file is read straight in at its size; other input in
// pieces joined at the end, each freed as it is copied (the joined copy's pages are
// touched only as it fills), so memory never holds much more than the song once.
enum class ReadResult { kRead, kError, kNotXm, kTooLarge };
ReadResult ReadXmFile(int fd, const struct stat& st, std::vector<uint8_t>& out) {
  constexpr size_t kPiece = size_t{1} << 20;
  size_t total = 0;
  out.resize(kSignatureSize);
  if (!ReadInto(fd, out, 0, kSignatureSize, &total)) return ReadResult::kError;
  if (total < kSignatureSize || std::memcmp(out.data(), kSignature, kSignatureSize) != 0)
    return ReadResult::kNotXm;
  // A regular file may report size 0 and still have content, as those under /proc do, so such a
  // file is read in pieces like a pipe.
  const bool sized = S_ISREG(st.st_mode) && st.st_size > 0;
  if (sized && static_cast<uint64_t>(st.st_size) > kLargestFile) return ReadResult::kTooLarge;
  // The extra byte shows whether the file ends where its size says. With 1000 bytes, first is 1001
  // and total stops at 1000, so the loop below is not entered; if the file has grown, total
  // reaches 1001 and the rest follows in pieces.
  const size_t first =
      sized ? std::max<size_t>(static_cast<size_t>(st.st_size), kSignatureSize) + 1 : kPiece;
  out.resize(first);
  if (!ReadInto(fd, out, kSignatureSize, first, &total)) return ReadResult::kError;
  out.resize(total);
  std::vector<std::vector<uint8_t>> pieces;
  // A full buffer means there may be more. The size is checked before each piece, so an endless
  // input is left at most one piece after it passes the limit.
  for (bool more = total == first; more && total <= kLargestFile;) {
    std::vector<uint8_t> piece(kPiece);
    size_t n = 0;
    if (!ReadInto(fd, piece, 0, kPiece, &n)) return ReadResult::kError;
    more = n == kPiece;
    total += n;
    piece.resize(n);
    pieces.push_back(std::move(piece));
  }
  if (total > kLargestFile) return ReadResult::kTooLarge;
  // Room for the whole song is taken once, so the inserts below never reallocate and copy what is
  // already joined.
  out.reserve(total);
  for (std::vector<uint8_t>& piece : pieces) {
    out.insert(out.end(), piece.begin(), piece.end());
    // Swapping with an empty vector gives the piece's memory back at once; clear() would keep its
    // capacity.
    std::vector<uint8_t>().swap(piece);
  }
  return ReadResult::kRead;
}

// Opens and reads the input into song->bytes and turns each outcome into its own message.
// song->name is set first because the messages here and in the later checks use it.
bool ReadBytes(const char* program, const std::string& path, Song* song) {
  const bool standard_input = path == "-";
  song->name = standard_input ? "standard input" : path;
  const int fd = standard_input ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(program, "cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  ReadResult result = ReadResult::kError;
  int error = 0;
  if (fstat(fd, &st) != 0) {
    error = errno;
  } else if (S_ISDIR(st.st_mode)) {
    // Opening a folder for reading succeeds, so it is recognised here and given the error that the
    // end of this function words specially.
    error = EISDIR;
  } else {
    result = ReadXmFile(fd, st, song->bytes);
    // Saved before close(), which may change errno.
    error = errno;
  }
  // Standard input was not opened here, so it stays open.
  if (!standard_input) close(fd);
  switch (result) {
    case ReadResult::kRead:
      return true;
    case ReadResult::kNotXm:
      return Fail(program, song->name + " is not an XM file (it does not start with \"" +
                               std::string(kSignature) + "\")");
    case ReadResult::kTooLarge:
      return Fail(program, song->name + " is too large for an XM song (over " +
                               std::to_string(kLargestFile >> 20) + " MiB)");
    case ReadResult::kError:
      break;
  }
  if (error == EISDIR) return Fail(program, song->name + " is a folder, not an XM file");
  return Fail(program, "cannot read " + song->name + ": " + std::strerror(error));
}

// The panel's loader takes any bytes as a song; the tools first make sure that
// they are an XM file of a layout the chosen mode reads.
bool CheckLayout(const char* program, const Song& song, bool strict) {
  const std::vector<uint8_t>& b = song.bytes;
  if (b.size() < kVersionOffset + 2)
    return Fail(program, song.name + " rejected: the header is cut short");
  // Low byte first: the bytes 04 01 make 0x0104.
  const int version = b[kVersionOffset] | (b[kVersionOffset + 1] << 8);
  // Strict mode needs 1.04 or newer; otherwise 1.02 and 1.03 pass as well. Newer versions are not
  // refused here.
  if (strict && version < 0x0104)
    return Fail(program, song.name + " uses the old " + LayoutName(version) +
                             " layout, which is read only without --strict");
  if (version < 0x0102)
    return Fail(program, song.name + " uses the old " + LayoutName(version) +
                             " layout; the oldest this program reads is XM 1.02");
  return true;
}

}  // namespace

std::string PrintableTitle(const std::string& title) {
  return ShownText(title);
}

// Fills the song in a fixed order: bytes, layout check, options, engine, info. The timing is left
// to MeasureSong, which relies on the bytes and options set here.
bool ReadSong(const char* program, const std::string& path, const PlayRequest& request,
              Song* song) {
  if (!ReadBytes(program, path, song) || !CheckLayout(program, *song, request.strict)) return false;
  song->options.tracker_compatible = !request.strict;
  song->options.interpolation = request.interpolation;
  // The song plays once only when neither --loop nor --repeat asks for more; full_ending goes with
  // it.
  song->options.play_once = !request.loop && request.repeat == 0;
  song->options.full_ending = song->options.play_once;
  song->options.frame_rate = request.frame_rate;
  // The source takes a 32-bit size, so a larger one would be cut by the cast below. MeasureSong
  // makes the same cast and depends on this check.
  if (song->bytes.size() > 0xFFFFFFFFu) return Fail(program, song->name + " is too large");
  vz::player::MemorySongSource source(song->bytes.data(),
                                      static_cast<uint32_t>(song->bytes.size()));
  std::string reason;
  song->engine = std::make_unique<Engine>();
  if (!song->engine->LoadFrom(source, song->options, &reason))
    return Fail(program, song->name + " rejected: " + reason);
  song->info = song->engine->Info();
  return true;
}

// Builds its own source over the same bytes and passes the same options, so song->engine stays as
// loaded. LongestSong bounds the run for a song that never ends.
bool MeasureSong(const char* program, Song* song) {
  vz::player::MemorySongSource source(song->bytes.data(),
                                      static_cast<uint32_t>(song->bytes.size()));
  std::string reason;
  if (!Engine::Measure(source, song->options, song->LongestSong(), &song->timing, &reason))
    return Fail(program, song->name + " rejected: " + reason);
  return true;
}

bool HasSound(const char* program, const Song& song) {
  // Such a song would only give its length in silence.
  return song.info.has_sound ||
         Fail(program,
              song.name +
                  " has nothing to play: no sample data, or no notes in the patterns it plays");
}

// For --info the sound check is never reached, so a song with nothing to play can still be
// described.
int ReadSongOrInfo(const char* program, const std::string& path, const PlayRequest& request,
                   Song* song) {
  if (!ReadSong(program, path, request, song) || !MeasureSong(program, song)) return 1;
  if (request.info) {
    PrintSongInfo(stdout, *song);
    return EndStandardOutput(program, 0);
  }
  return HasSound(program, *song) ? kPlaySong : 1;
}

// Needs the timing from MeasureSong and the request given to ReadSong, since song and request must
// share one frame rate. With --loop, --seconds sets the length outright; without it, --seconds can
// only shorten.
int64_t PlannedFrames(const Song& song, const PlayRequest& request, int64_t loop_frames) {
  if (request.loop) return request.frames >= 0 ? RequestedFrames(request) : loop_frames;
  const vz::player::SongTiming& t = song.timing;
  // A repetition starts at the restart position, not the beginning. The min keeps the unsigned
  // subtraction from wrapping if loop_start lies past the end.
  const uint64_t again = t.frames - std::min(t.loop_start, t.frames);
  // With 480000 frames, a restart at 96000 and two repetitions, this is 480000 + 2 * 384000 =
  // 1248000. The cap allows LongestSong for each of the three passes.
  const uint64_t whole =
      std::min<uint64_t>(t.frames + static_cast<uint64_t>(request.repeat) * again,
                         static_cast<uint64_t>(request.repeat + 1) * song.LongestSong());
  const int64_t frames = static_cast<int64_t>(whole);
  const int64_t asked = RequestedFrames(request);
  return asked >= 0 ? std::min(frames, asked) : frames;
}

// Minutes are not split into hours: 125 seconds give "2:05" and 3600 give "60:00". The rate must
// not be zero.
std::string FormatTime(uint64_t frames, uint32_t frame_rate) {
  const uint64_t seconds = frames / frame_rate;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

// The duration comes from the timing, so MeasureSong must have run before.
void PrintSongInfo(std::FILE* to, const Song& song) {
  const vz::player::SongInfo& i = song.info;
  std::fprintf(to, "file: %s\ntitle: %s\nformat: %s%s\n", song.name.c_str(),
               PrintableTitle(i.title).c_str(), LayoutName(i.format_version).c_str(),
               song.options.tracker_compatible ? "" : " (strict)");
  std::fprintf(to, "tracker: %s\n", PrintableTitle(i.tracker).c_str());
  std::fprintf(to, "channels: %d\norders: %d\npatterns: %d\ninstruments: %d\n", i.channels,
               i.orders, i.patterns, i.instruments);
  std::fprintf(to, "duration: %s%s\n", FormatTime(song.timing.frames, song.frameRate()).c_str(),
               song.timing.ends ? "" : " or more (the song does not end)");
}

namespace {

void PrintSongTexts(std::FILE* to, const Song& song) {
  const SongTexts texts = ReadSongTexts(song.bytes);
  for (const SongTexts::Instrument& ins : texts.instruments) {
    // An instrument is listed when it or one of its samples has a name; its own name may then be
    // blank.
    bool named = !ins.name.empty();
    for (const std::string& sample : ins.samples) named = named || !sample.empty();
    if (!named) continue;
    std::fprintf(to, "instrument %d: %s\n", ins.number, ins.name.c_str());
    // Unnamed samples are left out but still counted, so the numbers shown may have gaps.
    for (size_t i = 0; i < ins.samples.size(); ++i)
      if (!ins.samples[i].empty())
        std::fprintf(to, "  sample %zu: %s\n", i + 1, ins.samples[i].c_str());
  }
  if (texts.message.empty()) return;
  std::fprintf(to, "message:\n");
  // ShownText turns control characters into '?', line ends included, so the message is split first
  // and each line converted alone. A final '\n' adds no empty line.
  for (size_t start = 0; start < texts.message.size();) {
    size_t end = texts.message.find('\n', start);
    if (end == std::string::npos) end = texts.message.size();
    std::fprintf(to, "  %s\n", ShownText(texts.message.substr(start, end - start)).c_str());
    start = end + 1;
  }
}

}  // namespace

int PrintInfoOfEach(const char* program, const std::vector<std::string>& paths,
                    const PlayRequest& request) {
  int status = 0;
  bool first = true;
  for (const std::string& path : paths) {
    Song song;
    // A failed song sets the status for good, but the loop goes on. HasSound is not asked, so
    // silent songs are listed too.
    if (!ReadSong(program, path, request, &song) || !MeasureSong(program, &song)) {
      status = 1;
      continue;
    }
    // The blank line goes before each block but the first one printed, so failed files leave no
    // stray gaps.
    if (!first) std::fputc('\n', stdout);
    first = false;
    PrintSongInfo(stdout, song);
    PrintSongTexts(stdout, song);
    FlushStandardOutput();
  }
  return status;
}

void PrintPlayDetails(std::FILE* to, const Song& song, const PlayRequest& request,
                      int64_t loop_frames) {
  const int64_t frames = PlannedFrames(song, request, loop_frames);
  std::string plays = request.loop         ? "in a loop"
                      : request.repeat > 0 ? std::to_string(request.repeat + 1) + " times"
                                           : "once through";
  char length[64];
  // Negative only for --loop without --seconds when loop_frames is -1.
  if (frames < 0) {
    std::snprintf(length, sizeof length, " until stopped");
  } else {
    // The mark appears only when --seconds decides the length: for a 90 second song played once,
    // --seconds 120 leaves 90 seconds and no mark.
    std::snprintf(length, sizeof length, ", %.3f s%s",
                  static_cast<double>(frames) / song.frameRate(),
                  request.frames >= 0 && frames == RequestedFrames(request) ? " (--seconds)" : "");
  }
  std::fprintf(to, "rules: %s\nplays: %s%s\nmixing: %s\n",
               song.options.tracker_compatible ? "the tracker's" : "the panel's own (--strict)",
               plays.c_str(), length, vz::player::MixPathName(vz::player::ActiveMixPath()));
  std::fflush(to);
}

}  // namespace vz::songtool
