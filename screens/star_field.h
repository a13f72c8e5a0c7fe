// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The Donate screen's star field: 200 stars flying out of the centre of a panel. Plain
// integer arithmetic with no drawing of its own, so the screen paints what it holds and a
// test can follow every star.
#pragma once

#include <array>
#include <cstdint>
#include <functional>

namespace vz::screens {

struct Star {
  int32_t x;  // position in space, 128 units per pixel at depth 1
  int32_t y;
  int32_t z;        // depth, from 200 down to below 1
  int32_t drawn_x;  // the square drawn last; -1, -1, size 0 before the first drawing
  int32_t drawn_y;
  int32_t drawn_size;
};

// A square on the panel, in device pixels.
struct Square {
  int32_t left;
  int32_t top;
  int32_t size;
};

class StarField {
 public:
  static constexpr int kStarCount = 200;

  // R(n): a random integer uniform in 0 to n - 1, and 0 for n = 0.
  using Random = std::function<int32_t(int32_t n)>;

  explicit StarField(Random random);

  // Before the first tick: every star undrawn, placed with the current centre, at the
  // depths 1 to 200.
  void Initialise();

  // One step of the animation for a panel of the given size in device pixels. Returns false,
  // and changes nothing but the centre, when the panel has no area.
  bool Tick(int32_t panel_width, int32_t panel_height);

  // The dots to paint after a tick: for each star in index order, its square of the
  // previous tick filled black, then its new square filled white. Replaying both in that
  // order gives the very pixels the fills made, a later star's erasing included.
  const std::array<Star, kStarCount>& stars() const { return stars_; }
  const std::array<Square, kStarCount>& erased() const { return erased_; }

  int32_t centreX() const { return centre_x_; }
  int32_t centreY() const { return centre_y_; }

 private:
  void Place(Star& star);

  Random random_;
  std::array<Star, kStarCount> stars_{};
  std::array<Square, kStarCount> erased_{};
  int32_t centre_x_ = 0;
  int32_t centre_y_ = 0;
};

}  // namespace vz::screens
