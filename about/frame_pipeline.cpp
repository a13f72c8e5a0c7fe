#include "about/frame_pipeline.h"

#include <algorithm>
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
  const uint16_t a = uint16_t(std::clamp(amount, 0, 255));
  // Every byte of the pixel words is faded alike, as plain 16-bit arithmetic that the
  // compiler vectorises; then the top byte of each Format_RGB32 word is set back to
  // 0xFF. Rows are handled one by one since the image may pad them.
  const int width = bitmap.width(), height = bitmap.height();
  for (int y = 0; y < height; ++y) {
    uint8_t* bytes = bitmap.scanLine(y);
    const int count = width * 4;
    for (int k = 0; k < count; ++k) {
      const uint16_t v = bytes[k];
      bytes[k] = uint8_t(v - uint16_t(a * v >> 8));
    }
    auto* pixels = reinterpret_cast<uint32_t*>(bytes);
    for (int x = 0; x < width; ++x) pixels[x] |= 0xFF000000u;
  }
}

}  // namespace vz::about
