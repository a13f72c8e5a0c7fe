#include "about/frame_pipeline.h"

#include <chrono>
#include <memory>
#include <random>

namespace vz::about {

RandomSource ClockSeededRandom() {
  auto engine = std::make_shared<std::mt19937>(
      uint32_t(std::chrono::system_clock::now().time_since_epoch().count()));
  return [engine](int n) {
    return n <= 1 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(*engine));
  };
}

uint32_t MakeColor(int32_t r, int32_t g, int32_t b) {
  return (uint32_t(r) & 0xFF) | ((uint32_t(g) & 0xFFFF) << 8) | ((uint32_t(b) & 0xFF) << 16);
}

uint32_t RandomColor(AboutState& state, const RandomSource& random) {
  state.ChannelR = random(255);
  state.ChannelB = random(255);
  state.ChannelG = random(255);
  return MakeColor(state.ChannelR, state.ChannelG, state.ChannelB);
}

void RampStep(int32_t& channel, int32_t& direction) {
  if (direction == 0) {
    --channel;
    if (channel < 10) direction = 1;
  }
  if (direction == 1) {
    ++channel;
    if (channel > 250) direction = 0;
  }
}

void FadeBitmap(QImage& bitmap, int amount) {
  if (bitmap.isNull()) return;
  if (bitmap.format() != QImage::Format_RGB32)
    bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
  const uint32_t a = uint32_t(amount);
  uint8_t table[256];
  for (uint32_t v = 0; v < 256; ++v) table[v] = uint8_t(v - ((a * v) >> 8));
  // Format_RGB32 keeps its colour bytes in the low 24 bits of each pixel word; the top
  // byte stays 0xFF.
  for (int y = 0; y < bitmap.height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(bitmap.scanLine(y));
    for (int x = 0; x < bitmap.width(); ++x) {
      const uint32_t p = row[x];
      row[x] = (p & 0xFF000000u) | table[p & 0xFF] | (uint32_t(table[(p >> 8) & 0xFF]) << 8) |
               (uint32_t(table[(p >> 16) & 0xFF]) << 16);
    }
  }
}

}  // namespace vz::about
