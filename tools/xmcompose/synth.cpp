// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmcompose/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

namespace vz::compose {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Rate at which note C-5 plays a sample with relative note 0 and finetune 0.
constexpr double kDrumRate = 16726.0;

// xorshift32: a noise source that is the same on every platform.
class Noise {
 public:
  explicit Noise(uint32_t seed) : state_(seed) {}
  double Next() {  // -1 .. 1
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<double>(state_) / 2147483648.0 - 1.0;
  }

 private:
  uint32_t state_;
};

std::vector<int16_t> ToPcm(const std::vector<double>& wave, double peak) {
  double max = 1e-9;
  for (double v : wave) max = std::max(max, std::abs(v));
  std::vector<int16_t> out(wave.size());
  for (size_t i = 0; i < wave.size(); ++i)
    out[i] = static_cast<int16_t>(std::lround(wave[i] / max * peak * 32767.0));
  return out;
}

std::vector<double> Render(double seconds, const std::function<double(double)>& at) {
  std::vector<double> wave(static_cast<size_t>(seconds * kDrumRate));
  for (size_t i = 0; i < wave.size(); ++i) wave[i] = at(i / kDrumRate);
  return wave;
}

xmw::Instrument OneShot(const std::string& name, std::vector<int16_t> pcm, uint8_t volume,
                        uint8_t panning) {
  xmw::Instrument ins;
  ins.name = name;
  xmw::Sample s = xmw::Sample::OneShot(std::move(pcm), /*sixteen_bit=*/false);
  s.name = name;
  s.volume = volume;
  s.panning = panning;
  ins.samples.push_back(std::move(s));
  return ins;
}

// A loop of `cycles` periods of `period` samples each, built from harmonics. With
// `detune` the loop holds three oscillators of cycles - 1, cycles and cycles + 1
// periods, which beat slowly against each other like a chorus.
std::vector<double> Wavetable(int period, int cycles, bool detune,
                              const std::function<double(int)>& harmonic) {
  const int length = period * cycles;
  std::vector<double> wave(length, 0.0);
  const int spread = detune ? 1 : 0;
  for (int o = -spread; o <= spread; ++o) {
    const int c = cycles + o;
    for (int h = 1; h <= period / 2 - 1; ++h) {
      const double a = harmonic(h);
      if (a == 0) continue;
      // Fixed phases per oscillator and harmonic avoid a spike where they all align.
      const double phase = 0.7 * h * (o + 2) + 1.3 * o;
      for (int n = 0; n < length; ++n)
        wave[n] += a * std::sin(2 * kPi * h * c * static_cast<double>(n) / length + phase);
    }
  }
  return wave;
}

// Relative note and finetune that make a table of `period` samples per cycle sound
// at its written pitch: C-4 must give 261.63 Hz where the player runs C-4 at 8363 Hz.
void Tune(xmw::Sample& s, int period) {
  const double semis = 12.0 * std::log2(261.6256 * period / 8363.0);
  const int whole = static_cast<int>(std::lround(semis));
  s.relative_note = static_cast<int8_t>(whole);
  s.finetune = static_cast<int8_t>(std::lround((semis - whole) * 128.0));
}

xmw::Instrument Looped(const std::string& name, const std::vector<double>& wave, int period,
                       uint8_t volume, uint8_t panning, double peak = 0.9) {
  xmw::Instrument ins;
  ins.name = name;
  std::vector<int16_t> pcm = ToPcm(wave, peak);
  const uint32_t length = static_cast<uint32_t>(pcm.size());
  xmw::Sample s = xmw::Sample::Looped(std::move(pcm), 0, length);
  s.name = name;
  s.volume = volume;
  s.panning = panning;
  Tune(s, period);
  ins.samples.push_back(std::move(s));
  return ins;
}

xmw::Envelope Envelope(std::vector<xmw::EnvelopePoint> points, int sustain_point = -1) {
  xmw::Envelope e;
  e.points = std::move(points);
  e.on = true;
  if (sustain_point >= 0) {
    e.sustain = true;
    e.sustain_point = static_cast<uint8_t>(sustain_point);
  }
  return e;
}

}  // namespace

xmw::Instrument Kick() {
  double phase = 0;
  double last = 0;
  Noise noise(0x1234567u);
  auto wave = Render(0.32, [&](double t) {
    const double f = 44.0 + 125.0 * std::exp(-t / 0.032);
    const double dt = t - last;
    last = t;
    phase += 2 * kPi * f * dt;
    const double body = std::sin(phase) * std::exp(-t / 0.12);
    const double click = t < 0.004 ? noise.Next() * 0.35 * (1 - t / 0.004) : 0.0;
    return std::tanh(1.6 * (body + click));
  });
  return OneShot("kick", ToPcm(wave, 0.98), 64, 128);
}

xmw::Instrument Snare() {
  Noise noise(0xBADC0DEu);
  double previous = 0;
  auto wave = Render(0.24, [&](double t) {
    const double n = noise.Next();
    const double bright = n - 0.6 * previous;  // tilts the noise towards the highs
    previous = n;
    const double tone = std::sin(2 * kPi * 188.0 * t) * std::exp(-t / 0.045) * 0.55 +
                        std::sin(2 * kPi * 331.0 * t) * std::exp(-t / 0.03) * 0.2;
    return tone + bright * std::exp(-t / 0.07) * 0.75;
  });
  return OneShot("snare", ToPcm(wave, 0.95), 64, 128);
}

namespace {

std::vector<double> Metal(double seconds, double decay, uint32_t seed) {
  Noise noise(seed);
  double x1 = 0, y1 = 0;
  return Render(seconds, [&](double t) {
    // A first-order high-pass leaves the hiss and takes away the rumble.
    const double x = noise.Next();
    const double y = 0.55 * (y1 + x - x1);
    x1 = x;
    y1 = y;
    const double attack = std::min(1.0, t / 0.0015);
    return y * attack * std::exp(-t / decay);
  });
}

}  // namespace

xmw::Instrument ClosedHat() {
  return OneShot("closed hat", ToPcm(Metal(0.07, 0.016, 77u), 0.9), 64, 150);
}

xmw::Instrument OpenHat() {
  return OneShot("open hat", ToPcm(Metal(0.3, 0.085, 91u), 0.9), 64, 150);
}

xmw::Instrument Crash() {
  Noise noise(4242u);
  double x1 = 0, y1 = 0;
  auto wave = Render(0.6, [&](double t) {
    const double x = noise.Next();
    const double y = 0.7 * (y1 + x - x1);
    x1 = x;
    y1 = y;
    return y * std::min(1.0, t / 0.002) * (0.7 * std::exp(-t / 0.22) + 0.3 * std::exp(-t / 0.05));
  });
  return OneShot("crash", ToPcm(wave, 0.9), 64, 110);
}

xmw::Instrument Bass() {
  // A saw with its top rounded off and a little extra fundamental for weight.
  auto wave =
      Wavetable(128, 1, false, [](int h) { return (h == 1 ? 1.4 : 1.0) * std::exp(-h / 7.0) / h; });
  xmw::Instrument ins = Looped("bass", wave, 128, 64, 128);
  ins.volume_envelope = Envelope({{0, 64}, {6, 50}, {24, 40}, {60, 34}}, 3);
  ins.fadeout = 2400;
  return ins;
}

xmw::Instrument Lead() {
  // A pulse of 30 % duty, gently low-passed.
  auto wave = Wavetable(64, 1, false,
                        [](int h) { return std::sin(kPi * h * 0.3) / h * std::exp(-h / 14.0); });
  xmw::Instrument ins = Looped("lead", wave, 64, 64, 128);
  ins.volume_envelope = Envelope({{0, 0}, {1, 64}, {8, 50}, {24, 44}}, 3);
  ins.fadeout = 1400;
  ins.vibrato_type = 0;
  ins.vibrato_sweep = 40;
  ins.vibrato_depth = 5;
  ins.vibrato_rate = 28;
  return ins;
}

xmw::Instrument Pad() {
  auto wave = Wavetable(32, 96, true, [](int h) { return std::exp(-h / 4.5) / h; });
  xmw::Instrument ins = Looped("pad", wave, 32, 64, 128);
  ins.volume_envelope = Envelope({{0, 0}, {18, 64}, {40, 52}, {80, 48}}, 3);
  ins.fadeout = 500;
  return ins;
}

xmw::Instrument Pluck() {
  auto wave = Wavetable(64, 1, false,
                        [](int h) { return (h % 2 == 1 ? 1.0 : 0.25) / h * std::exp(-h / 10.0); });
  xmw::Instrument ins = Looped("pluck", wave, 64, 64, 96);
  ins.volume_envelope = Envelope({{0, 64}, {3, 44}, {10, 22}, {24, 8}, {48, 0}});
  ins.fadeout = 3000;
  return ins;
}

xmw::Instrument Bell() {
  auto wave = Wavetable(64, 1, false, [](int h) {
    switch (h) {
      case 1:
        return 1.0;
      case 2:
        return 0.35;
      case 3:
        return 0.12;
      case 4:
        return 0.22;
      case 6:
        return 0.08;
      default:
        return 0.0;
    }
  });
  xmw::Instrument ins = Looped("bell", wave, 64, 64, 160);
  ins.volume_envelope = Envelope({{0, 64}, {2, 58}, {14, 32}, {40, 14}, {96, 0}});
  ins.fadeout = 1000;
  return ins;
}

}  // namespace vz::compose
