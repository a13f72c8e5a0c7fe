// xmrender: renders an XM song through the player's engine into a WAV file,
// block by block, exactly as the real-time player hands blocks to the device.
//
//   xmrender [--loop] [--seconds N] [--timeline FILE] IN.xm OUT.wav

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "player/engine.h"

namespace {

using vz::player::Engine;

int Usage(const char* why) {
  if (why) std::fprintf(stderr, "xmrender: %s\n", why);
  std::fprintf(stderr, "usage: xmrender [--loop] [--seconds N] [--timeline FILE] IN.xm OUT.wav\n");
  return 2;
}

void Put16(std::vector<uint8_t>& b, uint32_t v) {
  b.push_back(static_cast<uint8_t>(v));
  b.push_back(static_cast<uint8_t>(v >> 8));
}
void Put32(std::vector<uint8_t>& b, uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}

std::vector<uint8_t> WavHeader(uint32_t dataBytes) {
  std::vector<uint8_t> h;
  const char* riff = "RIFF";
  h.insert(h.end(), riff, riff + 4);
  Put32(h, 36 + dataBytes);
  const char* wave = "WAVEfmt ";
  h.insert(h.end(), wave, wave + 8);
  Put32(h, 16);
  Put16(h, 1);  // PCM
  Put16(h, 2);
  Put32(h, Engine::kFrameRate);
  Put32(h, Engine::kFrameRate * 4);
  Put16(h, 4);
  Put16(h, 16);
  const char* data = "data";
  h.insert(h.end(), data, data + 4);
  Put32(h, dataBytes);
  return h;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) return false;
  uint8_t buf[65536];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  bool loop = false;
  double seconds = -1;
  std::string timelinePath;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--loop") {
      loop = true;
    } else if (a == "--seconds" || a == "--timeline") {
      if (i + 1 >= argc) return Usage((a + " needs a value").c_str());
      const std::string v = argv[++i];
      if (a == "--timeline") {
        timelinePath = v;
      } else {
        char* end = nullptr;
        seconds = std::strtod(v.c_str(), &end);
        if (v.empty() || *end != '\0' || !(seconds > 0) || seconds > 86400)
          return Usage("--seconds needs a number of seconds above 0");
      }
    } else if (a == "-h" || a == "--help") {
      Usage(nullptr);
      return 0;
    } else if (a.size() > 1 && a[0] == '-') {
      return Usage(("unknown option " + a).c_str());
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage("needs an input XM file and an output WAV file");
  if (loop && seconds < 0) seconds = 60;

  std::vector<uint8_t> song;
  if (!ReadFile(files[0], song)) {
    std::fprintf(stderr, "xmrender: cannot read %s: %s\n", files[0].c_str(), std::strerror(errno));
    return 1;
  }
  if (song.size() > 0xFFFFFFFFu) {
    std::fprintf(stderr, "xmrender: %s is too large\n", files[0].c_str());
    return 1;
  }

  Engine engine;
  vz::player::MemorySongSource source(song.data(), static_cast<uint32_t>(song.size()));
  std::string reason;
  if (!engine.LoadFrom(source, !loop, &reason)) {
    std::fprintf(stderr, "xmrender: %s rejected: %s\n", files[0].c_str(), reason.c_str());
    return 1;
  }
  const vz::player::SongInfo info = engine.Info();
  std::printf("channels %d, orders %d, patterns %d, instruments %d\n", info.channels, info.orders,
              info.patterns, info.instruments);

  std::FILE* out = std::fopen(files[1].c_str(), "wb");
  if (!out) {
    std::fprintf(stderr, "xmrender: cannot write %s: %s\n", files[1].c_str(), std::strerror(errno));
    return 1;
  }
  std::FILE* timeline = nullptr;
  if (!timelinePath.empty()) {
    timeline = std::fopen(timelinePath.c_str(), "w");
    if (!timeline) {
      std::fprintf(stderr, "xmrender: cannot write %s: %s\n", timelinePath.c_str(),
                   std::strerror(errno));
      std::fclose(out);
      return 1;
    }
  }

  // Without a cap a play-once song runs until it ends; a song that never
  // ends (a jump back before its last row) stops after an hour.
  const double cap = seconds > 0 ? seconds : 3600;
  const uint64_t maxBlocks = static_cast<uint64_t>(
      (cap * Engine::kFrameRate + Engine::kBlockFrames - 1) / Engine::kBlockFrames);
  std::vector<uint8_t> header = WavHeader(0);
  std::fwrite(header.data(), 1, header.size(), out);

  int16_t block[Engine::kBlockValues];
  uint8_t bytes[Engine::kBlockBytes];
  uint64_t blocks = 0;
  const auto start = std::chrono::steady_clock::now();
  while (blocks < maxBlocks && engine.RenderBlock(block)) {
    for (int i = 0; i < Engine::kBlockValues; ++i) {
      const uint16_t v = static_cast<uint16_t>(block[i]);
      bytes[2 * i] = static_cast<uint8_t>(v);
      bytes[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::fwrite(bytes, 1, sizeof bytes, out);
    if (timeline) {
      const uint32_t pos = engine.BlockPosition();
      std::fprintf(timeline, "%llu %u %u\n", static_cast<unsigned long long>(blocks), pos >> 16,
                   pos & 0xFFFF);
    }
    ++blocks;
  }
  const double elapsed =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();

  const uint64_t dataBytes = blocks * Engine::kBlockBytes;
  bool ok = dataBytes <= 0xFFFFFFFFu - 36;
  if (ok) {
    header = WavHeader(static_cast<uint32_t>(dataBytes));
    ok = std::fseek(out, 0, SEEK_SET) == 0 &&
         std::fwrite(header.data(), 1, header.size(), out) == header.size();
  }
  ok = (std::fclose(out) == 0) && ok;
  if (timeline) ok = (std::fclose(timeline) == 0) && ok;
  if (!ok) {
    std::fprintf(stderr, "xmrender: writing the output failed\n");
    return 1;
  }

  const double rendered = static_cast<double>(blocks * Engine::kBlockFrames) / Engine::kFrameRate;
  std::printf("rendered %.3f s (%llu blocks)%s\n", rendered,
              static_cast<unsigned long long>(blocks), engine.ended() ? ", song ended" : "");
  std::printf("speed %.1fx real time\n", elapsed > 0 ? rendered / elapsed : 0.0);
  return 0;
}
