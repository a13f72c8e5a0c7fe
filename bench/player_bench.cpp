// Rendering speed of the player's engine against libxmp and libopenmpt, on
// the same songs: the program's own songs when they exist, small generated
// ones, and any XM files named on the command line. Each library renders
// 48 kHz stereo 16-bit with linear interpolation. Prints each one's multiple
// of real time, our ratio to each, and the geometric means of the ratios.
//
//   player_bench [--seconds N] [--engine-only] [FILE.xm ...]

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "player/engine.h"
#include "player/xm_writer.h"

#if VZ_HAVE_LIBXMP
#include <xmp.h>
#endif
#if VZ_HAVE_LIBOPENMPT
#include <libopenmpt/libopenmpt.h>
#endif

namespace {

// CPU time of the process (it runs one thread): the machine may be shared, and wall time would
// count what other processes take.
struct Clock {
  using time_point = std::chrono::duration<double>;
  static time_point now() { return time_point(static_cast<double>(std::clock()) / CLOCKS_PER_SEC); }
};
constexpr int kRate = 48000;

struct Song {
  std::string name;
  std::vector<uint8_t> bytes;
};

// A song of `channels` channels playing chords, bass and leads from a few
// synthetic looped samples, with envelopes, vibrato and slides.
Song Generated(int channels, bool linear) {
  namespace x = vz::xmw;
  x::Song song;
  song.name = "generated";
  song.channels = channels;
  song.linearPeriods = linear;
  song.speed = 6;
  song.bpm = 125;
  song.orders = {0, 1, 2, 3};
  for (int p = 0; p < 4; ++p) {
    auto& pat = song.AddPattern(64);
    for (int r = 0; r < 64; ++r)
      for (int c = 0; c < channels; ++c) {
        if ((r + c) % (2 + c % 3) != 0) continue;
        const int note = 36 + ((r * 5 + c * 7 + p * 3) % 36);
        x::Cell cell{static_cast<uint8_t>(note), static_cast<uint8_t>(1 + c % 4), 0, 0, 0};
        if (c % 4 == 1) cell.effect = 4, cell.param = 0x46;
        if (c % 4 == 2) cell.effect = 0xA, cell.param = 0x02;
        if (c % 4 == 3) cell.effect = 0, cell.param = 0x37;
        pat.At(r, c) = cell;
      }
  }
  for (int i = 0; i < 4; ++i) {
    auto& ins = song.AddInstrument("synth");
    const int length = 2000 + 1500 * i;
    std::vector<int16_t> wave(length);
    uint32_t noise = 12345;
    for (int k = 0; k < length; ++k) {
      noise = noise * 1664525u + 1013904223u;
      const double t = static_cast<double>(k) / length;
      const double v = std::sin(2 * M_PI * 8 * t) * 9000 + std::sin(2 * M_PI * 24 * t) * 4000 +
                       static_cast<int>(noise >> 20) - 2048;
      wave[k] = static_cast<int16_t>(v);
    }
    ins.samples.push_back(x::Sample::Looped(wave, length / 4, length / 2,
                                            i == 2 ? x::LoopType::kPingPong : x::LoopType::kForward,
                                            i != 3));
    ins.volumeEnvelope.points = {{0, 64}, {10, 48}, {40, 32}, {120, 0}};
    ins.volumeEnvelope.on = true;
    ins.volumeEnvelope.sustain = true;
    ins.volumeEnvelope.sustainPoint = 2;
    ins.fadeout = 400;
    ins.vibratoDepth = static_cast<uint8_t>(4 * i);
    ins.vibratoRate = 16;
  }
  Song out;
  out.name = "generated " + std::to_string(channels) + " ch " + (linear ? "linear" : "amiga");
  out.bytes = x::WriteXm(song);
  return out;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& out) {
  std::ifstream f(path, std::ios::binary);
  if (!f) return false;
  out.assign(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
  return true;
}

// Seconds of CPU-side wall time to render `seconds` of audio; < 0 on failure.
double TimeEngine(const Song& s, double seconds) {
  vz::player::Engine engine;
  vz::player::MemorySongSource src(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()));
  if (!engine.LoadFrom(src, false)) return -1;
  int16_t block[vz::player::Engine::kBlockValues];
  const long blocks = static_cast<long>(seconds * kRate / vz::player::Engine::kBlockFrames);
  const auto t0 = Clock::now();
  for (long i = 0; i < blocks; ++i) engine.RenderBlock(block);
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

#if VZ_HAVE_LIBXMP
double TimeXmp(const Song& s, double seconds) {
  xmp_context ctx = xmp_create_context();
  if (xmp_load_module_from_memory(ctx, const_cast<uint8_t*>(s.bytes.data()),
                                  static_cast<long>(s.bytes.size())) != 0) {
    xmp_free_context(ctx);
    return -1;
  }
  xmp_start_player(ctx, kRate, 0);
  xmp_set_player(ctx, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
  int16_t block[2048];
  const long blocks = static_cast<long>(seconds * kRate / 1024);
  const auto t0 = Clock::now();
  for (long i = 0; i < blocks; ++i) xmp_play_buffer(ctx, block, sizeof block, 0);
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  xmp_end_player(ctx);
  xmp_release_module(ctx);
  xmp_free_context(ctx);
  return t;
}
#endif

#if VZ_HAVE_LIBOPENMPT
double TimeOpenmpt(const Song& s, double seconds) {
  openmpt_module* mod =
      openmpt_module_create_from_memory2(s.bytes.data(), s.bytes.size(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
  if (!mod) return -1;
  openmpt_module_set_repeat_count(mod, -1);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH, 2);
  int16_t block[2048];
  const long blocks = static_cast<long>(seconds * kRate / 1024);
  const auto t0 = Clock::now();
  for (long i = 0; i < blocks; ++i) openmpt_module_read_interleaved_stereo(mod, kRate, 1024, block);
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  openmpt_module_destroy(mod);
  return t;
}
#endif

// Best of three runs, as a multiple of real time.
template <typename F>
double Speed(F&& timer, const Song& s, double seconds) {
  double best = -1;
  for (int i = 0; i < 3; ++i) {
    const double t = timer(s, seconds);
    if (t < 0) return -1;
    if (best < 0 || t < best) best = t;
  }
  return seconds / best;
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  bool engineOnly = false;  // for profiling the engine alone
  std::vector<Song> songs;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--engine-only") {
      engineOnly = true;
      continue;
    }
    if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
      continue;
    }
    Song s;
    s.name = a;
    if (!ReadFile(a, s.bytes)) {
      std::fprintf(stderr, "player_bench: cannot read %s\n", a.c_str());
      return 1;
    }
    songs.push_back(std::move(s));
  }
  const std::filesystem::path own = std::filesystem::path(VZ_SOURCE_DIR) / "resources" / "songs";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(own, ec)) {
    if (entry.path().extension() != ".xm") continue;
    Song s;
    s.name = entry.path().filename().string();
    if (ReadFile(entry.path().string(), s.bytes)) songs.push_back(std::move(s));
  }
  songs.push_back(Generated(8, true));
  songs.push_back(Generated(16, false));
  songs.push_back(Generated(32, true));

#if !VZ_HAVE_LIBXMP
  std::printf("libxmp not found: its column is skipped\n");
#endif
#if !VZ_HAVE_LIBOPENMPT
  std::printf("libopenmpt not found: its column is skipped\n");
#endif
  std::printf("%-36s %10s %10s %10s %9s %9s\n", "song (x real time)", "engine", "libxmp", "openmpt",
              "vs xmp", "vs mpt");
  double logXmp = 0, logMpt = 0;
  int nXmp = 0, nMpt = 0;
  for (const Song& s : songs) {
    const double ours = Speed(TimeEngine, s, seconds);
    double xmp = -1, mpt = -1;
#if VZ_HAVE_LIBXMP
    if (!engineOnly) xmp = Speed(TimeXmp, s, seconds);
#endif
#if VZ_HAVE_LIBOPENMPT
    if (!engineOnly) mpt = Speed(TimeOpenmpt, s, seconds);
#endif
    std::printf("%-36s %10.1f %10.1f %10.1f", s.name.c_str(), ours, xmp, mpt);
    if (ours > 0 && xmp > 0) {
      std::printf(" %9.2f", ours / xmp);
      logXmp += std::log(ours / xmp);
      ++nXmp;
    } else {
      std::printf(" %9s", "-");
    }
    if (ours > 0 && mpt > 0) {
      std::printf(" %9.2f", ours / mpt);
      logMpt += std::log(ours / mpt);
      ++nMpt;
    } else {
      std::printf(" %9s", "-");
    }
    std::printf("\n");
  }
  if (nXmp)
    std::printf("geometric mean vs libxmp:     %.2f (target 1.5)\n", std::exp(logXmp / nXmp));
  if (nMpt)
    std::printf("geometric mean vs libopenmpt: %.2f (target 3.0)\n", std::exp(logMpt / nMpt));
  return 0;
}
