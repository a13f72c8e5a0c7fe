// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The small routines and the shared state of the About screen's frame pipeline.
#pragma once

#include <QImage>
#include <cstdint>
#include <functional>

namespace vz::about {

// What the scenes share from tick to tick. TickCount only ever grows; the rest is reset
// (partly) when the window is shown.
struct AboutState {
  int32_t TickCount = 0;
  int32_t SceneIndex = 0;
  uint32_t SceneDeadline = 0;
  int32_t ChannelR = 0;
  int32_t ChannelG = 0;
  int32_t ChannelB = 0;
  int32_t RampDirection = 0;  // 0 falling, 1 rising
};

// A random integer in 0 .. n - 1.
using RandomSource = std::function<int(int n)>;

// Colour value from three channels: red and blue keep 8 bits, green keeps 16, so a
// green above 255 or below 0 spills into the blue byte. Never sets bits above 23.
uint32_t MakeColor(int32_t r, int32_t g, int32_t b);

// New random channels, drawn in the order red, blue, green, each 0..254; returns their
// colour.
uint32_t RandomColor(AboutState& state, const RandomSource& random);

// One step of the colour ramp shared by the three channels: falls to below 10, then
// rises to above 250, then falls again.
void RampStep(int32_t& channel, int32_t& direction);

// Darkens every pixel: each colour byte v becomes v - ((amount * v) >> 8). Fading by 255
// leaves bytes of 1 where the frame was lit, never pure black.
void FadeBitmap(QImage& bitmap, int amount);

}  // namespace vz::about
