#include "tools/songtool/song_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vz::songtool {
namespace {

using vz::player::Engine;

constexpr char kSignature[] = "Extended Module: ";
constexpr size_t kSignatureSize = sizeof(kSignature) - 1;
constexpr size_t kVersionOffset = 58;
// No song the engine can hold (its arena is 256 MiB) comes near this.
constexpr uint64_t kLargestFile = 1ull << 30;

std::string LayoutName(int version) {
  char text[16];
  std::snprintf(text, sizeof text, "XM %d.%02d", (version >> 8) & 0xFF, version & 0xFF);
  return text;
}

// Reads all of fd; false with errno set on a read error, or EFBIG past the limit.
bool ReadAll(int fd, std::vector<uint8_t>& out) {
  uint8_t buffer[1 << 16];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (out.size() + static_cast<size_t>(n) > kLargestFile) {
      errno = EFBIG;
      return false;
    }
    out.insert(out.end(), buffer, buffer + n);
  }
}

bool Fail(const char* program, const std::string& what) {
  std::fprintf(stderr, "%s: %s\n", program, what.c_str());
  return false;
}

bool ReadBytes(const char* program, const std::string& path, Song* song) {
  const bool standardInput = path == "-";
  song->name = standardInput ? "standard input" : path;
  const int fd = standardInput ? STDIN_FILENO : open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(program, "cannot read " + path + ": " + std::strerror(errno));
  struct stat st {};
  bool ok = fstat(fd, &st) == 0;
  if (ok && S_ISDIR(st.st_mode)) {
    if (!standardInput) close(fd);
    return Fail(program, song->name + " is a folder, not an XM file");
  }
  ok = ok && ReadAll(fd, song->bytes);
  const int error = errno;
  if (!standardInput) close(fd);
  if (!ok && error == EFBIG) return Fail(program, song->name + " is too large for an XM song (over 1 GiB)");
  if (!ok) return Fail(program, "cannot read " + song->name + ": " + std::strerror(error));
  return true;
}

// The panel's loader takes any bytes as a song; the tools first make sure that
// they are an XM file of a layout the chosen mode reads.
bool CheckLayout(const char* program, const Song& song, bool strict) {
  const std::vector<uint8_t>& b = song.bytes;
  if (b.size() < kSignatureSize || std::memcmp(b.data(), kSignature, kSignatureSize) != 0)
    return Fail(program, song.name + " is not an XM file (it does not start with \"" +
                             std::string(kSignature) + "\")");
  if (b.size() < kVersionOffset + 2) return Fail(program, song.name + " rejected: the header is cut short");
  const int version = b[kVersionOffset] | (b[kVersionOffset + 1] << 8);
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
  std::string shown = title;
  // Bytes of a title go to a terminal: no control codes, no guessing at code pages.
  for (char& ch : shown)
    if (static_cast<unsigned char>(ch) < 0x20 || static_cast<unsigned char>(ch) > 0x7E) ch = '?';
  return shown;
}

bool ReadSong(const char* program, const std::string& path, const PlayRequest& request, Song* song) {
  if (!ReadBytes(program, path, song) || !CheckLayout(program, *song, request.strict)) return false;
  song->options.trackerCompatible = !request.strict;
  song->options.playOnce = !request.loop && request.repeat == 0;
  song->options.fullEnding = song->options.playOnce;
  if (song->bytes.size() > 0xFFFFFFFFu) return Fail(program, song->name + " is too large");
  vz::player::MemorySongSource source(song->bytes.data(), static_cast<uint32_t>(song->bytes.size()));
  std::string reason;
  if (!Engine::Measure(source, song->options, kLongestSong, &song->timing, &reason))
    return Fail(program, song->name + " rejected: " + reason);
  Engine engine;
  if (!LoadSong(program, *song, engine)) return false;
  song->info = engine.Info();
  return true;
}

int ReadSongOrInfo(const char* program, const std::string& path, const PlayRequest& request,
                   Song* song) {
  if (!ReadSong(program, path, request, song)) return 1;
  if (!request.info) return kPlaySong;
  PrintSongInfo(stdout, *song);
  return 0;
}

bool LoadSong(const char* program, const Song& song, Engine& engine) {
  vz::player::MemorySongSource source(song.bytes.data(), static_cast<uint32_t>(song.bytes.size()));
  std::string reason;
  if (!engine.LoadFrom(source, song.options, &reason))
    return Fail(program, song.name + " rejected: " + reason);
  return true;
}

int64_t PlannedFrames(const Song& song, const PlayRequest& request, int64_t loopFrames) {
  if (request.loop) return request.frames >= 0 ? request.frames : loopFrames;
  const vz::player::SongTiming& t = song.timing;
  const uint64_t again = t.frames - std::min(t.loopStart, t.frames);
  const uint64_t whole = std::min<uint64_t>(t.frames + static_cast<uint64_t>(request.repeat) * again,
                                            static_cast<uint64_t>(request.repeat + 1) * kLongestSong);
  const int64_t frames = static_cast<int64_t>(whole);
  return request.frames >= 0 ? std::min(frames, request.frames) : frames;
}

std::string FormatTime(uint64_t frames) {
  const uint64_t seconds = frames / Engine::kFrameRate;
  char text[32];
  std::snprintf(text, sizeof text, "%llu:%02llu", static_cast<unsigned long long>(seconds / 60),
                static_cast<unsigned long long>(seconds % 60));
  return text;
}

void PrintSongInfo(std::FILE* to, const Song& song) {
  const vz::player::SongInfo& i = song.info;
  std::fprintf(to, "file: %s\ntitle: %s\nformat: %s%s\n", song.name.c_str(), PrintableTitle(i.title).c_str(),
               LayoutName(i.formatVersion).c_str(),
               song.options.trackerCompatible ? "" : " (strict)");
  std::fprintf(to, "channels: %d\norders: %d\npatterns: %d\ninstruments: %d\n", i.channels,
               i.orders, i.patterns, i.instruments);
  std::fprintf(to, "duration: %s%s\n", FormatTime(song.timing.frames).c_str(),
               song.timing.ends ? "" : " or more (the song does not end)");
  std::fflush(to);
}

}  // namespace vz::songtool
