// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Rendering speed of the player's engine against libxmp and libopenmpt, on
// the same songs: the program's own songs when they exist, small generated
// ones, and any XM files named on the command line. Each library renders
// 48 kHz stereo 16-bit with linear interpolation.
//
// Two comparisons:
// - the engine alone, once per mixing path the processor runs (scalar, SSE2,
//   AVX2), against the two libraries in the same process: each one's multiple
//   of real time (best of three, taken in turns) and the geometric means of
//   each path's ratios to the libraries;
// - whole processes on the song files: xmrender on each path (VZ_MIX) against
//   openmpt123 and xmp writing WAV files at comparable settings, by wall time
//   (start-up, output and waits for the disk count) and by CPU time; the ratios
//   are by wall time, medians of paired runs with their spread. A program that
//   is not installed is skipped.
//
//   player_bench [--seconds N] [--runs N] [--engine-only | --process-only] [FILE.xm ...]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "bench/process_timing.h"
#include "player/engine.h"
#include "player/mix_path.h"
#include "xm/writer.h"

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
  song.linear_periods = linear;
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
    ins.volume_envelope.points = {{0, 64}, {10, 48}, {40, 32}, {120, 0}};
    ins.volume_envelope.on = true;
    ins.volume_envelope.sustain = true;
    ins.volume_envelope.sustain_point = 2;
    ins.fadeout = 400;
    ins.vibrato_depth = static_cast<uint8_t>(4 * i);
    ins.vibrato_rate = 16;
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

// Seconds of CPU time to render `seconds` of audio; < 0 on failure.
double TimeEngine(const Song& s, double seconds,
                  vz::player::Interpolation interpolation = vz::player::Interpolation::kLinear) {
  vz::player::Engine engine;
  vz::player::MemorySongSource src(s.bytes.data(), static_cast<uint32_t>(s.bytes.size()));
  vz::player::PlayOptions options;
  options.interpolation = interpolation;
  if (!engine.LoadFrom(src, options)) return -1;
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
double TimeOpenmptWith(const Song& s, double seconds, int filter_length) {
  openmpt_module* mod =
      openmpt_module_create_from_memory2(s.bytes.data(), s.bytes.size(), nullptr, nullptr, nullptr,
                                         nullptr, nullptr, nullptr, nullptr);
  if (!mod) return -1;
  openmpt_module_set_repeat_count(mod, -1);
  openmpt_module_set_render_param(mod, OPENMPT_MODULE_RENDER_INTERPOLATIONFILTER_LENGTH,
                                  filter_length);
  int16_t block[2048];
  const long blocks = static_cast<long>(seconds * kRate / 1024);
  const auto t0 = Clock::now();
  for (long i = 0; i < blocks; ++i) openmpt_module_read_interleaved_stereo(mod, kRate, 1024, block);
  const double t = std::chrono::duration<double>(Clock::now() - t0).count();
  openmpt_module_destroy(mod);
  return t;
}

double TimeOpenmpt(const Song& s, double seconds) {
  return TimeOpenmptWith(s, seconds, 2);
}
#endif

using Timer = std::function<double(const Song&, double)>;

struct Contender {
  std::string name;
  Timer time;
};

// The engine on one mixing path.
Timer EngineOn(vz::player::MixPath path) {
  return [path](const Song& s, double seconds) {
    vz::player::SetMixPath(path);
    return TimeEngine(s, seconds);
  };
}

double GeometricMean(const std::vector<double>& ratios) {
  if (ratios.empty()) return -1;
  double sum = 0;
  for (double r : ratios) sum += std::log(r);
  return std::exp(sum / static_cast<double>(ratios.size()));
}

// Each contender's best time of three on the song (-1 where it cannot play it), taken in
// turns so that a busy moment of the machine does not fall on one of them only.
std::vector<double> BestTimes(const std::vector<Contender>& all, const Song& s, double seconds) {
  std::vector<double> best(all.size(), -1);
  for (int round = 0; round < 3; ++round)
    for (size_t c = 0; c < all.size(); ++c) {
      const double t = all[c].time(s, seconds);
      if (t > 0 && (best[c] < 0 || t < best[c])) best[c] = t;
    }
  return best;
}

void CompareEngines(const std::vector<Song>& songs, double seconds, bool engines_only) {
  std::vector<Contender> engines, libraries;
  for (vz::player::MixPath path : vz::player::kMixPaths)
    if (vz::player::MixPathSupported(path))
      engines.push_back({vz::player::MixPathName(path), EngineOn(path)});
#if VZ_HAVE_LIBXMP
  if (!engines_only) libraries.push_back({"libxmp", TimeXmp});
#else
  std::printf("libxmp not found: its column is skipped\n");
#endif
#if VZ_HAVE_LIBOPENMPT
  if (!engines_only) libraries.push_back({"libopenmpt", TimeOpenmpt});
#else
  std::printf("libopenmpt not found: its column is skipped\n");
#endif
  std::vector<Contender> all = engines;
  all.insert(all.end(), libraries.begin(), libraries.end());

  std::printf("engine alone, x real time (best of 3)\n%-28s", "song");
  for (const Contender& c : all) std::printf(" %10s", c.name.c_str());
  std::printf("\n");
  // ratios[engine][library]: one per song
  std::vector<std::vector<std::vector<double>>> ratios(
      engines.size(), std::vector<std::vector<double>>(libraries.size()));
  for (const Song& s : songs) {
    const std::vector<double> best = BestTimes(all, s, seconds);
    std::printf("%-28s", s.name.c_str());
    for (double t : best) std::printf(" %10.1f", t > 0 ? seconds / t : -1.0);
    std::printf("\n");
    for (size_t e = 0; e < engines.size(); ++e)
      for (size_t l = 0; l < libraries.size(); ++l) {
        const double engine = best[e], library = best[engines.size() + l];
        if (engine > 0 && library > 0) ratios[e][l].push_back(library / engine);
      }
  }
  if (libraries.empty()) return;
  std::printf("\npath: geometric mean of its ratios to");
  for (const Contender& l : libraries) std::printf(" %10s", l.name.c_str());
  std::printf("\n");
  for (size_t e = 0; e < engines.size(); ++e) {
    std::printf("%-37s", engines[e].name.c_str());
    for (size_t l = 0; l < libraries.size(); ++l)
      std::printf(" %10.2f", GeometricMean(ratios[e][l]));
    std::printf("\n");
  }
  std::printf("targets: 1.5 x libxmp and 3.0 x libopenmpt; 1.2 x libxmp without AVX2\n");
}

// The engine on each path with each interpolation, against libopenmpt's cubic
// filter, and what each costs against linear on the same path.
void CompareInterpolations(const std::vector<Song>& songs, double seconds) {
  using vz::player::Interpolation;
  const Interpolation kinds[] = {Interpolation::kNearest, Interpolation::kLinear,
                                 Interpolation::kCubic};
  const char* const names[] = {"nearest", "linear", "cubic"};
  std::vector<Contender> all;
  for (vz::player::MixPath path : vz::player::kMixPaths) {
    if (!vz::player::MixPathSupported(path)) continue;
    for (int k = 0; k < 3; ++k)
      all.push_back({std::string(vz::player::MixPathName(path)) + " " + names[k],
                     [path, kind = kinds[k]](const Song& s, double sec) {
                       vz::player::SetMixPath(path);
                       return TimeEngine(s, sec, kind);
                     }});
  }
#if VZ_HAVE_LIBOPENMPT
  all.push_back(
      {"mpt cubic", [](const Song& s, double sec) { return TimeOpenmptWith(s, sec, 4); }});
#endif
  std::printf("\neach interpolation, engine alone, x real time (best of 3)\n%-28s", "song");
  for (const Contender& c : all) std::printf(" %14s", c.name.c_str());
  std::printf("\n");
  // costs[c]: contender c's time over linear's on its path, one per song
  std::vector<std::vector<double>> costs(all.size());
  for (const Song& s : songs) {
    const std::vector<double> best = BestTimes(all, s, seconds);
    std::printf("%-28s", s.name.c_str());
    for (double t : best) std::printf(" %14.1f", t > 0 ? seconds / t : -1.0);
    std::printf("\n");
    for (size_t c = 0; c < all.size(); ++c) {
      const size_t linear = c / 3 * 3 + 1;
      if (linear < all.size() && best[c] > 0 && best[linear] > 0)
        costs[c].push_back(best[c] / best[linear]);
    }
  }
  std::printf("%-28s", "time against linear");
  for (size_t c = 0; c < all.size(); ++c)
    if (costs[c].empty())
      std::printf(" %14s", "");
    else
      std::printf(" %14.2f", GeometricMean(costs[c]));
  std::printf("\n");
}

namespace vb = vz::bench;

// xmrender on each path the processor runs, with as many engines as it takes
// and with one: what a one-core machine, or a batch of renders side by side,
// gets.
std::vector<vb::Renderer> OurRenderers() {
  std::vector<vb::Renderer> ours;
#ifdef VZ_XMRENDER
  for (vz::player::MixPath path : vz::player::kMixPaths)
    if (vz::player::MixPathSupported(path))
      for (const bool alone : {false, true}) {
        vb::Renderer r{
            std::string("xmrender ") + vz::player::MixPathName(path) + (alone ? " 1 engine" : ""),
            {VZ_XMRENDER, "{in}", "{out}"},
            false,
            {std::string("VZ_MIX=") + vz::player::MixPathName(path)}};
        if (alone) r.environment.emplace_back("VZ_RENDER_THREADS=1");
        ours.push_back(r);
      }
#endif
  return ours;
}

// openmpt123 and xmp, those installed, at settings comparable to xmrender's.
std::vector<vb::Renderer> OtherRenderers() {
  std::vector<vb::Renderer> theirs;
  const std::string openmpt = vb::FindProgram("openmpt123");
  if (!openmpt.empty())
    theirs.push_back({"openmpt123",
                      {openmpt, "--render", "--no-float", "--filter", "2", "--dither", "0",
                       "--samplerate", "48000", "--force", "-q", "{in}"},
                      true,
                      {}});
  const std::string xmp = vb::FindProgram("xmp");
  if (!xmp.empty())
    theirs.push_back(
        {"xmp",
         {xmp, "-q", "--nocmd", "--norc", "-f", "48000", "-i", "linear", "-o", "{out}", "{in}"},
         false,
         {}});
  return theirs;
}

// results[renderer][run]: every renderer on the song `runs` times, in turns
// that start with a different one each run.
std::vector<std::vector<vb::Run>> RunInTurns(const std::vector<vb::Renderer>& all,
                                             const std::string& song, const char* folder,
                                             int runs) {
  std::vector<std::vector<vb::Run>> results(all.size());
  for (int run = 0; run < runs; ++run)
    for (size_t k = 0; k < all.size(); ++k) {
      const size_t r = (k + static_cast<size_t>(run)) % all.size();
      results[r].push_back(vb::RunRenderer(all[r], song, folder));
    }
  return results;
}

// medians[clock][ours][theirs]: the median paired ratio of each song, by wall
// time (0) and by CPU time (1).
using PairedMedians = std::vector<std::vector<std::vector<double>>>[2];

// Prints one of ours against each of theirs on a song, by each clock: the
// median of the paired runs' ratios with their spread, kept in `medians`.
void PrintPairedRatios(const std::vector<std::vector<vb::Run>>& results, size_t r, size_t our_count,
                       size_t their_count, int runs, PairedMedians& medians) {
  for (int clock = 0; clock < 2; ++clock)
    for (size_t t = 0; t < their_count; ++t) {
      std::vector<double> paired;
      for (int run = 0; run < runs; ++run) {
        const vb::Run &a = results[r][run], &b = results[our_count + t][run];
        const double sa = clock ? a.cpuSpeed() : a.wallSpeed(),
                     sb = clock ? b.cpuSpeed() : b.wallSpeed();
        if (sa > 0 && sb > 0) paired.push_back(sa / sb);
      }
      if (paired.empty()) {
        std::printf(" %20s", "failed");
        continue;
      }
      const auto [low, high] = std::minmax_element(paired.begin(), paired.end());
      char cell[64];
      std::snprintf(cell, sizeof cell, "%.2f [%.2f..%.2f]", vb::Median(paired), *low, *high);
      std::printf(" %20s", cell);
      medians[clock][r][t].push_back(vb::Median(paired));
    }
}

// Prints each renderer's medians of wall and CPU speed on a song, and ours'
// paired ratios to theirs.
void PrintSong(const std::string& file, const std::vector<vb::Renderer>& all, size_t our_count,
               const std::vector<std::vector<vb::Run>>& results, int runs, PairedMedians& medians) {
  const std::string name = std::filesystem::path(file).filename().string();
  for (size_t r = 0; r < all.size(); ++r) {
    std::vector<double> wall, cpu;
    for (const vb::Run& run : results[r]) {
      wall.push_back(run.wallSpeed());
      cpu.push_back(run.cpuSpeed());
    }
    std::printf("%-20s %-24s %7.1f %7.1f", name.c_str(), all[r].name.c_str(), vb::Median(wall),
                vb::Median(cpu));
    if (r < our_count)
      PrintPairedRatios(results, r, our_count, all.size() - our_count, runs, medians);
    std::printf("\n");
  }
}

// The song files, copied into one temporary folder (openmpt123 writes its WAV
// beside the song).
void CompareProcesses(const std::vector<std::string>& files, int runs) {
  const std::vector<vb::Renderer> ours = OurRenderers(), theirs = OtherRenderers();
  std::printf(
      "\nwhole process, x real time by wall time and by CPU time (median of %d paired runs);\n"
      "ratio to each other program by wall time and by CPU time: median of the paired runs\n"
      "[lowest..highest]\n",
      runs);
  if (ours.empty() || theirs.empty() || files.empty()) {
    std::printf("skipped: %s\n", ours.empty()     ? "xmrender was not built"
                                 : theirs.empty() ? "neither openmpt123 nor xmp is installed"
                                                  : "no song files");
    return;
  }
  char pattern[] = "/tmp/vz_player_bench_XXXXXX";
  const char* folder = mkdtemp(pattern);
  if (!folder) {
    std::printf("skipped: no temporary folder\n");
    return;
  }
  std::vector<vb::Renderer> all = ours;
  all.insert(all.end(), theirs.begin(), theirs.end());
  std::printf("%-20s %-24s %7s %7s", "song", "program", "wall", "cpu");
  for (const char* clock : {"wall", "cpu"})
    for (const vb::Renderer& t : theirs)
      std::printf(" %20s", (std::string(clock) + " vs " + t.name).c_str());
  std::printf("\n");
  PairedMedians medians;
  for (auto& m : medians) m.assign(ours.size(), std::vector<std::vector<double>>(theirs.size()));
  for (const std::string& file : files) {
    const std::string song = (std::filesystem::path(folder) / "song.xm").string();
    std::error_code ec;
    std::filesystem::copy_file(file, song, std::filesystem::copy_options::overwrite_existing, ec);
    PrintSong(file, all, ours.size(), RunInTurns(all, song, folder, runs), runs, medians);
  }
  std::printf("all songs, geometric mean of the medians by wall time, then by CPU time:\n");
  for (size_t r = 0; r < ours.size(); ++r) {
    std::printf("%-45s %7s", ours[r].name.c_str(), "");
    for (const auto& m : medians)
      for (size_t t = 0; t < theirs.size(); ++t) std::printf(" %20.2f", GeometricMean(m[r][t]));
    std::printf("\n");
  }
  std::filesystem::remove_all(folder);
  std::printf(
      "targets by wall time: xmrender sse2 3.0 x openmpt123 and 2.0 x xmp; "
      "xmrender avx2 4.0 x openmpt123\n"
      "targets by CPU time: xmrender sse2 1 engine 3.0 x openmpt123 and 2.0 x xmp\n");
}

}  // namespace

int main(int argc, char** argv) {
  double seconds = 60;
  int runs = 5;
  bool engine_only = false;   // for profiling the engine alone
  bool process_only = false;  // the whole-process comparison alone
  std::vector<Song> songs;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--engine-only") {
      engine_only = true;
    } else if (a == "--process-only") {
      process_only = true;
    } else if (a == "--seconds" && i + 1 < argc) {
      seconds = std::atof(argv[++i]);
    } else if (a == "--runs" && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--help" || a.rfind("--", 0) == 0) {
      std::FILE* to = a == "--help" ? stdout : stderr;
      std::fprintf(to,
                   "usage: player_bench [--seconds N] [--runs N] [--engine-only | --process-only] "
                   "[FILE.xm ...]\n");
      return a == "--help" ? 0 : 2;
    } else {
      Song s;
      s.name = a;
      if (!ReadFile(a, s.bytes)) {
        std::fprintf(stderr, "player_bench: cannot read %s\n", a.c_str());
        return 1;
      }
      songs.push_back(std::move(s));
      files.push_back(a);
    }
  }
  const std::filesystem::path own = std::filesystem::path(VZ_SOURCE_DIR) / "resources" / "songs";
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(own, ec)) {
    if (entry.path().extension() != ".xm") continue;
    Song s;
    s.name = entry.path().filename().string();
    if (!ReadFile(entry.path().string(), s.bytes)) continue;
    songs.push_back(std::move(s));
    files.push_back(entry.path().string());
  }
  songs.push_back(Generated(8, true));
  songs.push_back(Generated(16, false));
  songs.push_back(Generated(32, true));

  if (!process_only) CompareEngines(songs, seconds, engine_only);
  if (!process_only) CompareInterpolations(songs, seconds);
  if (!engine_only) CompareProcesses(files, runs);
  return 0;
}
