// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Small modules that each show one rule of the tracker the songs were written
// in, rendered by the engine in the tracker-compatible mode and by a reference
// player (openmpt123), and compared by level and pitch window by window.
// Skipped when openmpt123 is not installed. With VZ_LIKENESS_DIR set, the
// modules and both renders are kept there for a closer listen.

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tests/unit/player/fixture.h"

namespace vz::player {
namespace {

namespace fs = std::filesystem;
using xmw::Cell;
using xmw::Note;

using Frames = std::vector<int16_t>;  // interleaved stereo

Frames RenderOurs(const std::vector<uint8_t>& bytes, bool compatible) {
  Engine engine;
  MemorySongSource source(bytes.data(), static_cast<uint32_t>(bytes.size()));
  PlayOptions options;
  options.play_once = true;
  options.full_ending = true;
  options.tracker_compatible = compatible;
  // The engine's own rules may refuse a module written for the tracker.
  const bool loaded = engine.LoadFrom(source, options);
  if (compatible) {
    EXPECT_TRUE(loaded);
  }
  Frames out;
  if (!loaded) return out;
  int16_t block[Engine::kBlockValues];
  // A minute at most: the engine's own rules play some loop sets for ever.
  while (out.size() < 2u * 60 * Engine::kFrameRate)
    if (const uint32_t frames = engine.RenderFrames(block))
      out.insert(out.end(), block, block + 2 * frames);
    else
      break;
  return out;
}

// The samples of a 16-bit stereo WAV file; empty when it cannot be read.
Frames ReadWav(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  for (size_t i = 12; i + 8 <= bytes.size();) {
    uint32_t size = 0;
    for (int k = 0; k < 4; ++k)
      size |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i + 4 + k])) << 8 * k;
    if (std::string(&bytes[i], 4) == "data") {
      const size_t n = std::min<size_t>(size, bytes.size() - i - 8) / 2;
      Frames f(n);
      for (size_t k = 0; k < n; ++k)
        f[k] = static_cast<int16_t>(static_cast<uint8_t>(bytes[i + 8 + 2 * k]) |
                                    static_cast<uint8_t>(bytes[i + 9 + 2 * k]) << 8);
      return f;
    }
    i += 8 + size + (size & 1);
  }
  return {};
}

void WriteWav(const Frames& f, const fs::path& path) {
  std::ofstream out(path, std::ios::binary);
  auto put = [&](uint32_t v, int bytes) {
    for (int k = 0; k < bytes; ++k) out.put(static_cast<char>(v >> 8 * k));
  };
  const uint32_t data = static_cast<uint32_t>(f.size() * 2);
  out.write("RIFF", 4);
  put(36 + data, 4);
  out.write("WAVEfmt ", 8);
  put(16, 4), put(1, 2), put(2, 2), put(48000, 4), put(192000, 4), put(4, 2), put(16, 2);
  out.write("data", 4);
  put(data, 4);
  for (int16_t v : f) put(static_cast<uint16_t>(v), 2);
}

struct Likeness {
  double level;  // share of loud 20 ms side windows within 3 dB, after one gain offset
  double pitch;  // share of loud 100 ms windows whose zero crossings agree within 3 %
};

Likeness Compare(const Frames& a, const Frames& b) {
  const size_t frames = std::min(a.size(), b.size()) / 2;
  auto level = [](const Frames& f, size_t from, size_t n, int side) {
    double sum = 0;
    for (size_t k = from; k < from + n; ++k) sum += std::pow(f[2 * k + side] / 32768.0, 2);
    return 10 * std::log10(sum / n + 1e-12);
  };
  std::vector<double> diffs;
  for (size_t w = 0; w + 960 <= frames; w += 960)
    for (int side = 0; side < 2; ++side) {
      const double la = level(a, w, 960, side), lb = level(b, w, 960, side);
      if (std::max(la, lb) > -50) diffs.push_back(la - lb);
    }
  Likeness l{1, 1};
  if (!diffs.empty()) {
    std::vector<double> sorted = diffs;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double offset = std::clamp(sorted[sorted.size() / 2], -8.0, 12.0);
    l.level =
        static_cast<double>(std::count_if(diffs.begin(), diffs.end(),
                                          [&](double d) { return std::abs(d - offset) <= 3; })) /
        diffs.size();
  }
  // Crossings from below -32 to above 32 or back: a level ramp ending at 0
  // wobbles around it by a step or two, which is no pitch.
  auto crossings = [](const Frames& f, size_t from, size_t n) {
    int count = 0, side = 0;
    for (size_t k = from; k < from + n; ++k) {
      const int v = f[2 * k] + f[2 * k + 1];
      const int now = v > 32 ? 1 : (v < -32 ? -1 : side);
      count += side != 0 && now != side;
      side = now;
    }
    return count;
  };
  int loud = 0, alike = 0;
  for (size_t w = 0; w + 4800 <= frames; w += 4800) {
    const double la = std::max(level(a, w, 4800, 0), level(a, w, 4800, 1));
    const double lb = std::max(level(b, w, 4800, 0), level(b, w, 4800, 1));
    if (std::min(la, lb) < -40) continue;
    ++loud;
    const int ca = crossings(a, w, 4800), cb = crossings(b, w, 4800);
    alike += std::abs(ca - cb) <= 0.03 * std::max(ca, cb) + 1;
  }
  if (loud) l.pitch = static_cast<double>(alike) / loud;
  return l;
}

// A song of 2 patterns of 16 rows at speed 6, one instrument playing a looped
// saw wave (richer than a square in zero crossings: one per period).
xmw::Song Module(int channels = 2) {
  xmw::Song song;
  song.tracker = "FastTracker v2.00";
  song.channels = channels;
  song.orders = {0, 1};
  song.AddPattern(16);
  song.AddPattern(16);
  std::vector<int16_t> saw(128);
  for (size_t i = 0; i < saw.size(); ++i) saw[i] = static_cast<int16_t>(-12000 + 187 * int(i));
  song.AddInstrument("saw").samples.push_back(xmw::Sample::Looped(saw, 0, 128));
  return song;
}

void Put(xmw::Song& s, int pattern, int row, int channel, Cell cell) {
  s.patterns[pattern].At(row, channel) = cell;
}

// The first value on rows 2, 6, 10 ..., the second on rows 0, 4, 8 ...
uint8_t Either(int row, uint8_t odd, uint8_t even) {
  return row % 4 ? odd : even;
}

struct Point {
  const char* name;
  std::function<void(xmw::Song&)> build;
  // The share of level windows that must agree.
  double min_level = 0.9;
};

const uint8_t C5 = Note("C-5"), G5 = Note("G-5"), E5 = Note("E-5");

const Point kPoints[] = {
    {"note-delay-0",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4)
           Put(s, p, r, 0, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 0)});
     }},
    {"delayed-key-off",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0,
             {xm::kKeyOffNote, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 3)});
       }
     }},
    {"delayed-note-volume-panning",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
           Put(s, p, r + 2, 1, {G5, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 1)});
         }
       Put(s, 0, 0, 1, {G5, 1, 0x10 + 24, xm::kSetPanning, 0xE0});
     }},
    {"volume-slide-limits",
     [](xmw::Song& s) {
       Put(s, 0, 0, 0, {C5, 1, 0x10 + 16, xm::kVolumeSlide, 0x0F});
       for (int r = 2; r < 16; ++r) Put(s, 0, r, 0, {0, 0, 0, xm::kVolumeSlide, 0x10});
       Put(s, 1, 0, 0, {0, 0, 0, xm::kSetVolume, 60});
       for (int r = 1; r < 16; ++r) Put(s, 1, r, 0, {0, 0, 0, 0xA, uint8_t(r < 8 ? 0x40 : 0x02)});
     }},
    {"global-volume-limits",
     [](xmw::Song& s) {
       Put(s, 0, 0, 0, {C5, 1, 0, xm::kGlobalVolume, 0x20});
       Put(s, 0, 8, 0, {0, 0, 0, xm::kGlobalVolumeSlide, 0xF0});
       Put(s, 1, 0, 0, {0, 0, 0, xm::kGlobalVolumeSlide, 0xF0});
       Put(s, 1, 8, 0, {0, 0, 0, xm::kGlobalVolume, 0x80});
       Put(s, 1, 12, 0, {0, 0, 0, xm::kGlobalVolumeSlide, 0x04});
     }},
    {"sample-offset-past-the-end",
     [](xmw::Song& s) {
       std::vector<int16_t> tone(40000);
       for (size_t i = 0; i < tone.size(); ++i)
         tone[i] = static_cast<int16_t>(i % 100 < 50 ? 9000 : -9000);
       s.instruments[0].samples[0] = xmw::Sample::OneShot(tone);
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {C5, 1, 0, xm::kSampleOffset, 0xF0});
         Put(s, p, 8, 0, {C5, 1, 0, xm::kSampleOffset, 0x40});
         Put(s, p, 12, 0, {0, 0, 0, xm::kSampleOffset, 0xF0});
       }
     }},
    {"short-hits-end-mid-sound",
     [](xmw::Song& s) {
       // A click of a drum: a few milliseconds that end far from 0, as short
       // percussion samples do.
       std::vector<int16_t> hit(100);
       for (size_t i = 0; i < hit.size(); ++i)
         hit[i] = static_cast<int16_t>(i % 8 < 4 ? 20000 : 9000);
       s.instruments[0].samples[0] = xmw::Sample::OneShot(hit);
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) Put(s, p, r, 0, {Either(r, G5, C5), 1, 0, 0, 0});
     }},
    {"set-finetune",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2)
           Put(s, p, r, 0, {Either(r, E5, C5), 1, 0, Either(r, 0, 0xE), Either(r, 0, 0x5F)});
     }},
    {"pattern-loop-row-carried",
     [](xmw::Song& s) {
       s.AddPattern(16);
       s.orders = {0, 1, 2};
       Put(s, 0, 0, 0, {C5, 1, 0, 0, 0});
       Put(s, 0, 8, 0, {E5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 0, 12, 0, {G5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       Put(s, 1, 0, 0, {xm::kKeyOffNote, 0, 0, 0, 0});
       for (int r = 8; r < 16; r += 2) Put(s, 1, r, 0, {Either(r, G5, C5), 1, 0, 0, 0});
       Put(s, 2, 0, 0, {E5, 1, 0, 0, 0});
     }},
    {"pattern-loops-for-ever",
     [](xmw::Song& s) {
       Put(s, 0, 0, 0, {C5, 1, 0, 0, 0});
       Put(s, 0, 2, 0, {E5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 0, 6, 0, {G5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       Put(s, 0, 10, 0, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 2)});
       Put(s, 1, 0, 0, {E5, 1, 0, 0, 0});
       Put(s, 1, 8, 0, {G5, 1, 0, 0, 0});
     }},
    {"pattern-loops-on-two-channels",
     [](xmw::Song& s) {
       Put(s, 0, 0, 0, {C5, 1, 0, 0, 0});
       Put(s, 0, 2, 0, {E5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 0, 6, 0, {G5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       Put(s, 0, 10, 1, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 2)});
       Put(s, 1, 0, 0, {E5, 1, 0, 0, 0});
     }},
    {"amiga-slides-past-the-lowest-period",
     [](xmw::Song& s) {
       s.linear_periods = false;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {Note("C-7"), 1, 0, xm::kPortaUp, 0x08});
         Put(s, p, 1, 0, {0, 0, 0, xm::kPortaUp, 0x08});
         Put(s, p, 4, 0, {0, 0, 0, xm::kSetVolume, 0x40});
         Put(s, p, 8, 0, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});
         for (int r = 9; r < 16; ++r)
           Put(s, p, r, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kFinePortaUp, 15)});
       }
     }},
    {"volume-column-vibrato",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0xA4, 0, 0});
         for (int r = 1; r < 4; ++r) Put(s, p, r, 0, {0, 0, 0xB6, 0, 0});
         for (int r = 4; r < 8; ++r) Put(s, p, r, 0, {0, 0, 0xA3, 0, 0});  // speed alone
         Put(s, p, 8, 0, {E5, 1, 0, xm::kVibrato, 0x46});
         for (int r = 9; r < 16; ++r)
           Put(s, p, r, 0,
               {0, 0, xm::ColumnByte(xm::kColumnVibrato, 0), xm::kVibrato, 0x00});  // depth 0
       }
     }},
    {"note-cut-0",
     [](xmw::Song& s) {
       s.speed = 16;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) Put(s, p, r, 0, {C5, 1, 0, 0xE, Either(r, 0xC0, 0xCA)});
     }},
    {"key-off-at-its-tick",
     [](xmw::Song& s) {
       s.speed = 16;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) Put(s, p, r, 0, {C5, 1, 0, 0x14, Either(r, 0, 10)});
     }},
    {"instrument-after-a-missing-one",
     [](xmw::Song& s) {
       s.instruments[0].samples[0].volume = 32;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {E5, 5, 0, 0, 0});
         Put(s, p, 6, 0, {0, 1, 0x20, 0, 0});
         Put(s, p, 8, 0, {G5, 0, 0, 0, 0});
       }
     }},
    {"instrument-beyond-the-song",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {0, 5, 0, 0, 0});
         Put(s, p, 6, 0, {E5, 0, 0, 0, 0});
         Put(s, p, 8, 0, {G5, 1, 0, 0, 0});
         Put(s, p, 12, 0, {E5, 6, 0, 0, 0});
       }
     }},
    {"panning-law",
     [](xmw::Song& s) {
       const uint8_t pans[4] = {0x80, 0x00, 0xFF, 0x40};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) Put(s, p, r, 0, {C5, 1, 0, 0x8, pans[r / 4]});
     }},
    {"tremor",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, xm::kTremor, 0x21});
         for (int r = 1; r < 6; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kTremor, 0});
         Put(s, p, 10, 0, {0, 0, 0, xm::kSetVolume, 48});
       }
     }},
    {"pattern-sizes",
     [](xmw::Song& s) {
       // Four bytes more header than the reader expects, and data that end
       // after row 7: the instrument that follows must still be found.
       s.patterns[0].header_length_field = 13;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) Put(s, p, r, 0, {Either(r, E5, C5), 1, 0, 0, 0});
       Put(s, 1, 1, 1, {G5, 1, 0, 0, 0});
       s.patterns[1].packed_size_field = 26;  // rows 0..7: a note takes 3 bytes, an empty cell 1
     }},
    {"quiet-volumes",
     [](xmw::Song& s) {
       // A loud square, centred, at the lowest volumes and at full volume.
       std::vector<int16_t> square(64);
       for (size_t i = 0; i < square.size(); ++i) square[i] = i < 32 ? 32000 : -32000;
       s.instruments[0].samples[0] = xmw::Sample::Looped(square, 0, 64);
       const uint8_t volumes[] = {1, 2, 3, 5, 64, 4, 7, 1};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2)
           Put(s, p, r, 0, {C5, 1, uint8_t(0x10 + volumes[(r / 2 + 3 * p) % 8]), 0, 0});
     }},
    {"vibrato",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, xm::kVibrato, 0x4F});
         for (int r = 1; r < 8; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kVibrato, 0});
         Put(s, p, 8, 0, {G5, 1, 0, xm::kVibrato, 0x38});
         for (int r = 9; r < 16; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kVibratoVolumeSlide, 0});
       }
     }},
    {"note-delay-without-note",
     [](xmw::Song& s) {
       // A decaying tone: a note started again is heard at once.
       std::vector<int16_t> tone(24000);
       for (size_t i = 0; i < tone.size(); ++i)
         tone[i] =
             static_cast<int16_t>((i % 64 < 32 ? 12000 : -12000) * std::exp(-double(i) / 4000));
       s.instruments[0].samples[0] = xmw::Sample::OneShot(tone);
       s.AddInstrument("fifth up").samples.push_back(s.instruments[0].samples[0]);
       s.instruments[1].samples[0].relative_note = 7;
       s.instruments[1].samples[0].finetune = 40;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 2, 0, {0, 2, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
         Put(s, p, 8, 0, {E5, 1, 0, 0, 0});
         Put(s, p, 10, 0, {0, 1, 0x30, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 3)});
       }
     }},
    {"note-delay-in-pattern-delay",
     [](xmw::Song& s) {
       // A short hit, so that each start is heard apart, ending at 0: the
       // reference lets a sample's last value die away.
       std::vector<int16_t> hit(640);
       for (size_t i = 0; i < 600; ++i) hit[i] = static_cast<int16_t>(i % 32 < 16 ? 9000 : -9000);
       s.instruments[0].samples[0] = xmw::Sample::OneShot(hit);
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
         Put(s, p, 0, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 2)});
         Put(s, p, 8, 0,
             {E5, 1, 0, xm::kExtended,
              xm::ExtendedParam(xm::kNoteDelay, 7)});  // never: as long as the speed and more
         Put(s, p, 8, 1, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)});
       }
     }},
    {"note-delay-without-note-saved-by-the-tracker",
     [](xmw::Song& s) {
       s.tracker = xm::kTrackerName;
       std::vector<int16_t> tone(24000);
       for (size_t i = 0; i < tone.size(); ++i)
         tone[i] =
             static_cast<int16_t>((i % 64 < 32 ? 12000 : -12000) * std::exp(-double(i) / 4000));
       s.instruments[0].samples[0] = xmw::Sample::OneShot(tone);
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 2, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)});
         Put(s, p, 8, 0, {E5, 1, 0, 0, 0});
         Put(s, p, 10, 0, {0, 1, 0x30, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 3)});
       }
     }},
    {"envelope-points-not-increasing",
     [](xmw::Song& s) {
       xmw::Envelope& pan = s.instruments[0].panning_envelope;
       pan.on = true;
       pan.points = {{0, 32}, {16, 0}, {8, 64}, {48, 32}};
       xmw::Envelope& vol = s.instruments[0].volume_envelope;
       vol.on = true;
       vol.points = {{0, 64}, {24, 64}, {24, 16}, {20, 48}, {90, 48}};
       for (int p = 0; p < 2; ++p) Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
     }},
    {"pattern-delay-row-speed",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0,
               {Either(r, E5, C5), 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 1)});
           Put(s, p, r, 1, {0, 0, 0, 0xF, uint8_t(r % 8 ? 6 : 3)});
           Put(s, p, r + 2, 0, {G5, 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternDelay, 2)});
         }
     }},
    {"key-off-without-envelope-fading",
     [](xmw::Song& s) {
       // The fadeout runs from each key-off, under the volume brought back
       // beside it, later or by a delayed key-off's instrument number.
       s.instruments[0].fadeout = 2048;
       const Cell key_offs[4] = {{xm::kKeyOffNote, 1, 0, 0, 0},
                                 {xm::kKeyOffNote, 0, 0, 0, 0},
                                 {xm::kKeyOffNote, 1, xm::ColumnByte(xm::kColumnSetPanning, 0),
                                  xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)},
                                 {0, 0, 0, xm::kKeyOff, 0}};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0, {C5, 1, 0, 0, 0});
           Put(s, p, r + 1, 0, key_offs[r / 4]);
           if (r == 4) Put(s, p, r + 2, 0, {0, 0, 0x50, 0, 0});
         }
     }},
    {"note-beside-k00",
     [](xmw::Song& s) {
       // The row's note is not played: the note playing takes the
       // instrument's volume back and fades, unless it was released.
       s.instruments[0].fadeout = 2048;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 2, 0, {E5, 1, 0, xm::kKeyOff, 0});
         Put(s, p, 8, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 10, 0, {0, 0, 0x30, xm::kKeyOff, 0});
         Put(s, p, 12, 0, {G5, 1, 0, xm::kKeyOff, 0});
       }
     }},
    {"key-off-without-envelope",
     [](xmw::Song& s) {
       // Each key-off leaves the note at volume 0 until a volume, an
       // instrument number or a delayed key-off's volume column brings it back.
       const Cell brings_back[4] = {
           {0, 0, 0x50, 0, 0},
           {0, 0, 0, xm::kSetVolume, 0x20},
           {0, 1, 0, 0, 0},
           {xm::kKeyOffNote, 0, 0x30, xm::kExtended, xm::ExtendedParam(xm::kNoteDelay, 2)}};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0, {C5, 1, 0, 0, 0});
           Put(s, p, r + 1, 0, {xm::kKeyOffNote, uint8_t(r == 8 ? 1 : 0), 0, 0, 0});
           Put(s, p, r + 2, 0, brings_back[r / 4]);
         }
     }},
    {"instrument-without-note",
     [](xmw::Song& s) {
       // A quieter square an octave up, panned left: heard only once a note
       // starts it; the numbers alone reset volume and panning from the
       // sample playing.
       std::vector<int16_t> square(64);
       for (size_t i = 0; i < square.size(); ++i) square[i] = i < 32 ? 9000 : -9000;
       xmw::Sample& q =
           s.AddInstrument("square").samples.emplace_back(xmw::Sample::Looped(square, 0, 64));
       q.volume = 24;
       q.panning = 0x30;
       q.relative_note = 12;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0x10 + 32, 0, 0});
         Put(s, p, 2, 0, {0, 2, 0, 0, 0});
         Put(s, p, 4, 0, {E5, 0, 0, 0, 0});
         Put(s, p, 6, 0, {0, 1, 0, 0, 0});
         Put(s, p, 8, 0, {0, 0, 0x10 + 48, 0, 0});
         Put(s, p, 10, 0, {G5, 0, 0, 0, 0});
         Put(s, p, 12, 0, {0, 2, 0x10 + 40, 0, 0});
       }
     }},
    {"fine-volume-memories",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0,
             {C5, 1, 0x10 + 40, xm::kExtended, xm::ExtendedParam(xm::kFineVolumeDown, 8)});
         for (int r = 2; r < 16; r += 2) Put(s, p, r, 0, {0, 0, 0, 0xE, Either(r, 0xA4, 0xB0)});
       }
     }},
    {"retrigger-0",
     [](xmw::Song& s) {
       // A one-shot sound of a third of a row, started again by E90 and E93.
       std::vector<int16_t> blip(2000);
       for (size_t i = 0; i < blip.size(); ++i)
         blip[i] = static_cast<int16_t>(-9000 + 140 * int(i % 128));
       s.instruments[0].samples[0] = xmw::Sample::OneShot(blip);
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0, {C5, 1, 0, 0, 0});
           Put(s, p, r + 1, 0,
               {0, 0, uint8_t(r == 4 ? 0x30 : 0), xm::kExtended,
                xm::ExtendedParam(xm::kRetrigger, 0)});
           Put(s, p, r + 2, 0, {0, 0, 0, 0xE, Either(r, 0x90, 0x93)});
         }
     }},
    {"sample-offset-without-note",
     [](xmw::Song& s) {
       // Loud for the first 8192 samples, quiet after: an offset of 0x20
       // pages is heard as a quiet note.
       std::vector<int16_t> tone(0x6000);
       for (size_t i = 0; i < tone.size(); ++i)
         tone[i] = static_cast<int16_t>((i / 32 % 2 ? 1 : -1) * (i < 0x2000 ? 9000 : 1800));
       s.instruments[0].samples[0] = xmw::Sample::OneShot(tone);
       const uint8_t c4 = Note("C-4");
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {c4, 1, 0, 0, 0});
         Put(s, p, 2, 0, {0, 0, 0, xm::kSampleOffset, 0x20});
         Put(s, p, 4, 0, {c4, 1, 0, 0, 0});
         Put(s, p, 6, 0, {c4, 1, xm::ColumnByte(xm::kColumnTonePorta, 0), xm::kSampleOffset, 0x20});
         Put(s, p, 8, 0, {c4, 1, 0, xm::kSampleOffset, 0x20});
         Put(s, p, 10, 0, {c4, 1, 0, 0, 0});
         Put(s, p, 12, 0, {c4, 1, 0, xm::kSampleOffset, 0});
       }
     }},
    {"envelope-position-moves-panning",
     [](xmw::Song& s) {
       xmw::Instrument& ins = s.instruments[0];
       ins.volume_envelope.points = {{0, 64}, {200, 48}};
       ins.volume_envelope.on = ins.volume_envelope.sustain = true;
       ins.panning_envelope.points = {{0, 0}, {96, 64}};
       ins.panning_envelope.on = true;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {0, 0, 0, xm::kEnvelopePosition, 0x50});
         Put(s, p, 10, 0, {0, 0, 0, xm::kEnvelopePosition, 0x10});
       }
     }},
    {"arpeggio-at-speed-5",
     [](xmw::Song& s) {
       // The order of the notes depends on the speed in a song the tracker
       // did not save.
       s.speed = 5;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) {
           Put(s, p, r, 0, {Either(r, E5, C5), 1, 0, 0, 0x3C});
           Put(s, p, r + 1, 0, {0, 0, 0, 0, 0x47});
         }
     }},
    {"panning-slides",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, xm::kPanSlide, 0x02});
         for (int r = 1; r < 8; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kPanSlide, 0});
         for (int r = 8; r < 16; ++r) Put(s, p, r, 0, {0, 0, uint8_t(r < 12 ? 0xE3 : 0xD1), 0, 0});
       }
     }},
    {"tone-portamento-onto-an-ended-sample",
     [](xmw::Song& s) {
       // A short decaying tone, over before each slide starts.
       std::vector<int16_t> tone(6000);
       for (size_t i = 0; i < tone.size(); ++i)
         tone[i] =
             static_cast<int16_t>((i % 64 < 32 ? 12000 : -12000) * std::exp(-double(i) / 1500));
       s.instruments[0].samples[0] = xmw::Sample::OneShot(tone);
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {G5, 1, 0, 0, 0});
         Put(s, p, 6, 0, {C5, 1, 0, xm::kTonePorta, 0x04});
         Put(s, p, 7, 0, {0, 0, 0, xm::kTonePorta, 0});
         Put(s, p, 12, 0, {E5, 0, 0xF2, 0, 0});
       }
     }},
    {"tone-portamento-to-another-instrument",
     [](xmw::Song& s) {
       // Two decaying tones, the second a quieter square: a slide onto it
       // goes on with it from where the first had got to.
       std::vector<int16_t> saw(48000), square(48000);
       for (size_t i = 0; i < saw.size(); ++i) {
         const double fall = std::exp(-double(i) / 12000);
         saw[i] = static_cast<int16_t>((-12000 + 375 * int(i % 64)) * fall);
         square[i] = static_cast<int16_t>((i % 64 < 32 ? 9000 : -9000) * fall);
       }
       s.instruments[0].samples[0] = xmw::Sample::OneShot(saw);
       s.AddInstrument("square").samples.push_back(xmw::Sample::OneShot(square));
       s.instruments[1].samples[0].volume = 40;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {G5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {C5, 2, 0, xm::kTonePorta, 0x08});
         Put(s, p, 5, 0, {0, 0, 0, xm::kTonePorta, 0});
         Put(s, p, 8, 0, {G5, 1, 0, 0, 0});
         Put(s, p, 12, 0, {E5, 2, 0xF4, 0, 0});
       }
     }},
    {"pattern-loop-beside-a-break",
     [](xmw::Song& s) {
       const uint8_t notes[3] = {C5, E5, G5};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) Put(s, p, r, 0, {notes[(r / 2 + p) % 3], 1, 0, 0, 0});
       Put(s, 0, 4, 0, {notes[2], 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 0)});
       Put(s, 0, 8, 0, {notes[1], 1, 0, xm::kExtended, xm::ExtendedParam(xm::kPatternLoop, 1)});
       Put(s, 0, 8, 1, {0, 0, 0, xm::kPatternBreak, 0x06});
     }},
    {"portamento-memories",
     [](xmw::Song& s) {
       // 1xx then 2xx with no parameter: the memory it finds decides the slide.
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, xm::kPortaUp, 0x06});
         for (int r = 1; r < 4; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kPortaUp, 0});
         for (int r = 4; r < 8; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kPortaDown, 0});
         Put(s, p, 8, 0, {G5, 1, 0, xm::kPortaDown, 0x03});
         for (int r = 9; r < 12; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kPortaDown, 0});
         for (int r = 12; r < 16; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kPortaUp, 0});
       }
     }},
    {"tone-portamento-target",
     [](xmw::Song& s) {
       // Channel 0: a slide up that arrives, 2xx below its target, then 305
       // without a note; later a plain note, and 305 again. Channel 1 slides
       // with 1xx and then has 305, but never a portamento's note.
       const uint8_t c6 = Note("C-6");
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 1, 0, {c6, 0, 0, xm::kTonePorta, 0xFF});
         Put(s, p, 3, 0, {0, 0, 0, xm::kPortaDown, 0x10});
         for (int r = 5; r < 7; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kTonePorta, 0x05});
         Put(s, p, 8, 0, {G5, 1, 0, 0, 0});
         for (int r = 10; r < 12; ++r) Put(s, p, r, 0, {0, 0, 0, xm::kTonePorta, 0x05});
         Put(s, p, 12, 0, {E5, 0, 0xF1, 0, 0});
         Put(s, p, 14, 0, {0, 0, 0, xm::kPortaDown, 0x10});
         Put(s, p, 15, 0, {0, 0, 0, xm::kTonePorta, 0x05});
       }
       Put(s, 0, 0, 1, {E5, 1, 0x20, 0, 0});
       Put(s, 0, 2, 1, {0, 0, 0, xm::kPortaUp, 0x10});
       for (int r = 5; r < 8; ++r) Put(s, 0, r, 1, {0, 0, 0, xm::kTonePorta, 0x03});
     }},
    {"key-off-beside-an-instrument-number",
     [](xmw::Song& s) {
       // Quiet notes whose key-off brings the sample's full volume back: the
       // rise takes the key-off's whole tick, a 20 ms window.
       xmw::Instrument& ins = s.instruments[0];
       ins.volume_envelope.points = {{0, 64}, {4, 64}};
       ins.volume_envelope.on = ins.volume_envelope.sustain = true;
       ins.fadeout = 1024;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) {
           Put(s, p, r, 0, {Either(r, E5, C5), 1, 0x14, 0, 0});
           Put(s, p, r + 1, 0, {xm::kKeyOffNote, 1, 0, 0, 0});
         }
     },
     0.98},
    {"instrument-before-a-channels-first-note",
     [](xmw::Song& s) {
       // Channel 1 names the instrument at volume 0 before any note has
       // taken one (its note without a number plays nothing); its next note
       // comes later, without a number. Channel 0 holds a quiet note.
       Put(s, 0, 0, 0, {C5, 1, 0x18, 0, 0});
       Put(s, 0, 0, 1, {G5, 0, 0, 0, 0});
       Put(s, 0, 1, 1, {0, 1, 0x10, 0, 0});
       Put(s, 0, 4, 1, {E5, 0, 0, 0, 0});
       Put(s, 1, 8, 1, {G5, 0, 0, 0, 0});
     }},
    {"volume-column-slides",
     [](xmw::Song& s) {
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0x10 + 64, xm::kSetPanning, 0x80});
         for (int r = 1; r < 8; ++r) Put(s, p, r, 0, {0, 0, uint8_t(r < 5 ? 0x64 : 0x73), 0, 0});
         for (int r = 8; r < 16; ++r) Put(s, p, r, 0, {0, 0, uint8_t(r < 12 ? 0xDF : 0xEF), 0, 0});
       }
     }},
    {"one-point-envelopes",
     [](xmw::Song& s) {
       // Each envelope is a single point: the volume one halves the note and
       // lets a key-off fade it, the panning one puts it hard left.
       xmw::Instrument& ins = s.instruments[0];
       ins.volume_envelope.points = {{0, 32}};
       ins.volume_envelope.on = true;
       ins.panning_envelope.points = {{0, 0}};
       ins.panning_envelope.on = true;
       ins.fadeout = 1500;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 8) {
           Put(s, p, r, 0, {Either(r, E5, C5), 1, 0, 0, 0});
           Put(s, p, r + 3, 0, {xm::kKeyOffNote, 0, 0, 0, 0});
         }
     }},
    {"retrigger-restarts-envelopes",
     [](xmw::Song& s) {
       // A decaying envelope struck again by E9x, and E9x beside a number
       // naming a quieter instrument a fifth up, without a note.
       // Added first: adding moves the instruments, and a reference into them with it.
       xmw::Instrument& fifth = s.AddInstrument("fifth up");
       xmw::Envelope& vol = s.instruments[0].volume_envelope;
       vol.on = true;
       vol.points = {{0, 64}, {8, 12}, {9, 12}};
       fifth.samples.push_back(s.instruments[0].samples[0]);
       fifth.samples[0].relative_note = 7;
       fifth.samples[0].volume = 20;
       fifth.volume_envelope = vol;
       for (int p = 0; p < 2; ++p) {
         Put(s, p, 0, 0, {C5, 1, 0, 0, 0});
         Put(s, p, 4, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 3)});
         Put(s, p, 6, 0, {0, 0, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 0)});
         Put(s, p, 8, 0, {E5, 1, 0, 0, 0});
         Put(s, p, 10, 0, {0, 2, 0, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 3)});
         Put(s, p, 14, 0, {0, 1, 0x10 + 40, xm::kExtended, xm::ExtendedParam(xm::kRetrigger, 0)});
       }
     }},
    {"key-off-at-its-tick-with-envelope",
     [](xmw::Song& s) {
       // A release that falls silent in one tick shows the tick it came on.
       s.speed = 16;
       xmw::Envelope& vol = s.instruments[0].volume_envelope;
       vol.on = vol.sustain = true;
       vol.points = {{0, 64}, {2, 64}, {3, 0}};
       vol.sustain_point = 1;
       const uint8_t ticks[4] = {3, 9, 14, 6};
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 4) Put(s, p, r, 0, {C5, 1, 0, 0x14, ticks[r / 4]});
     }},
    {"short-ramps",
     [](xmw::Song& s) {
       // Notes that start and, released, fall silent within a few ticks:
       // each start and end shows how long its ramp takes.
       s.speed = 5;
       xmw::Envelope& vol = s.instruments[0].volume_envelope;
       vol.on = vol.sustain = true;
       vol.points = {{0, 64}, {3, 0}};
       s.instruments[0].fadeout = 128;
       for (int p = 0; p < 2; ++p)
         for (int r = 0; r < 16; r += 2) {
           Put(s, p, r, 0, {Either(r, E5, C5), 1, 0, 0, 0});
           Put(s, p, r + 1, 0, {xm::kKeyOffNote, 0, 0, 0, 0});
         }
     },
     0.98},
};

bool HaveOpenmpt() {
  return std::system("command -v openmpt123 >/dev/null 2>&1") == 0;
}

// The reference's "Tracker" line for the file: who it takes to have saved it.
std::string ReferenceTracker(const fs::path& xm) {
  const std::string command = "openmpt123 --info '" + xm.string() + "' 2>/dev/null";
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return "";
  std::string tracker;
  char line[512];
  const std::string key = "Tracker....: ";
  while (std::fgets(line, sizeof line, pipe)) {
    const std::string text = line;
    if (text.compare(0, key.size(), key) == 0)
      tracker = text.substr(key.size(), text.find_last_not_of("\r\n") + 1 - key.size());
  }
  ::pclose(pipe);
  return tracker;
}

std::string OurTracker(const std::vector<uint8_t>& bytes) {
  Engine engine;
  MemorySongSource source(bytes.data(), static_cast<uint32_t>(bytes.size()));
  PlayOptions options;
  options.tracker_compatible = true;
  return engine.LoadFrom(source, options) ? engine.Info().tracker : "";
}

TEST(TrackerLikenessTest, CompatibleModeSoundsLikeTheTracker) {
  if (!HaveOpenmpt()) GTEST_SKIP() << "openmpt123 is not installed";
  const char* keep = std::getenv("VZ_LIKENESS_DIR");
  // A folder of this run's own, so that two runs at once do not render over each other.
  const fs::path dir =
      keep ? fs::path(keep)
           : fs::temp_directory_path() / ("vz_likeness_test." + std::to_string(::getpid()));
  fs::create_directories(dir);
  // Each point as the module writes it (another program's song), as the
  // tracker itself saves it and as ModPlug did: the reference plays each by
  // rules of its own.
  std::vector<std::pair<const Point*, xmw::SavedAs>> runs;
  for (const Point& point : kPoints)
    for (const xmw::SavedAs saved_as :
         {xmw::SavedAs::kAsGiven, xmw::SavedAs::kFastTracker2, xmw::SavedAs::kModPlug})
      runs.emplace_back(&point, saved_as);
  for (const auto& [point, savedAs] : runs) {
    xmw::Song song = Module();
    point->build(song);
    // A point that names its maker is played as that one only.
    if (savedAs != xmw::SavedAs::kAsGiven && song.tracker != Module().tracker) continue;
    song.saved_as = savedAs;
    const char* prefix = savedAs == xmw::SavedAs::kFastTracker2 ? "ft2-"
                         : savedAs == xmw::SavedAs::kModPlug    ? "modplug-"
                                                                : "";
    const std::string name = prefix + std::string(point->name);
    const fs::path xm = dir / (name + ".xm");
    ASSERT_TRUE(xmw::SaveXm(song, xm.string()));
    const std::vector<uint8_t> bytes = xmw::WriteXm(song);
    EXPECT_EQ(OurTracker(bytes), ReferenceTracker(xm)) << name;
    const std::string command =
        "openmpt123 --quiet --force --render --no-float --filter 2 --dither 0 --samplerate 48000 "
        "'" +
        xm.string() + "' >/dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << name;
    const Frames reference = ReadWav(xm.string() + ".wav");
    ASSERT_FALSE(reference.empty()) << name;
    const Frames compatible = RenderOurs(bytes, true);
    const Likeness l = Compare(compatible, reference);
    std::printf("%-30s compatible: level %.3f pitch %.3f\n", name.c_str(), l.level, l.pitch);
    EXPECT_GE(l.level, point->min_level) << name;
    if (point->min_level > 0) {
      EXPECT_GE(l.pitch, 0.8) << name;
    }
    if (keep) {
      WriteWav(compatible, dir / (name + ".compatible.wav"));
      WriteWav(RenderOurs(bytes, false), dir / (name + ".engine.wav"));
    } else {
      fs::remove(xm);
      fs::remove(xm.string() + ".wav");
    }
  }
  if (!keep) fs::remove(dir);
}

}  // namespace
}  // namespace vz::player
