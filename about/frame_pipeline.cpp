// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "about/frame_pipeline.h"

#include <algorithm>
#include <cstring>

namespace vz::about {

uint32_t MakeColor(int32_t r, int32_t g, int32_t b) {
  // A green of 256 becomes 0x10000, the lowest blue bit; a green of -1 fills the blue byte.
  return (uint32_t(r) & 0xFF) | ((uint32_t(g) & 0xFFFF) << 8) | ((uint32_t(b) & 0xFF) << 16);
}

uint32_t RandomColor(AboutState& state, const RandomSource& random) {
  state.ChannelR = random(255);
  state.ChannelB = random(255);
  state.ChannelG = random(255);
  return MakeColor(state.ChannelR, state.ChannelG, state.ChannelB);
}

void RampStep(int32_t& channel, int32_t& direction) {
  // Two separate ifs, so the turn happens within one call: 10 falls to 9, then rises back to 10.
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
  // Four pixels at a time as eight 16-bit words: the low bytes (blue, red) and the high
  // bytes (green, and the top byte, which Format_RGB32 keeps at 0xFF) are faded in
  // separate lanes, where 255 * 255 fits.
  using Words = uint16_t __attribute__((vector_size(16)));
  using Pixels = uint32_t __attribute__((vector_size(16)));
  auto fade_byte = [a](uint32_t v) { return v - ((a * v) >> 8); };
  const int width = bitmap.width(), height = bitmap.height();
  for (int y = 0; y < height; ++y) {
    uint8_t* row = bitmap.scanLine(y);
    int x = 0;
    for (; x + 4 <= width; x += 4) {
      Words w;
      std::memcpy(&w, row + 4 * x, sizeof w);
      Words low = w & 0xFF, high = w >> 8;
      low -= (low * a) >> 8;
      high -= (high * a) >> 8;
      Pixels out = Pixels(low | Words(high << 8)) | 0xFF000000u;
      std::memcpy(row + 4 * x, &out, sizeof out);
    }
    for (; x < width; ++x) {
      uint32_t p;
      std::memcpy(&p, row + 4 * x, 4);
      p = 0xFF000000u | fade_byte(p & 0xFF) | (fade_byte((p >> 8) & 0xFF) << 8) |
          (fade_byte((p >> 16) & 0xFF) << 16);
      std::memcpy(row + 4 * x, &p, 4);
    }
  }
}

}  // namespace vz::about
