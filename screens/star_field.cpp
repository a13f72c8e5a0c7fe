// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "screens/star_field.h"

#include <utility>

namespace vz::screens {

StarField::StarField(Random random) : random_(std::move(random)) {}

void StarField::Place(Star& star) {
  // x is drawn first; the order of the draws decides where every star appears.
  star.x = (random_(2 * centre_x_) - centre_x_) * 128;
  star.y = (random_(2 * centre_y_) - centre_y_) * 128;
}

void StarField::Initialise() {
  for (int i = 0; i < kStarCount; ++i) {
    Star& star = stars_[i];
    star.drawn_x = -1;
    star.drawn_y = -1;
    star.drawn_size = 0;
    Place(star);
    star.z = i + 1;
    erased_[i] = {-1, -1, 0};
  }
}

bool StarField::Tick(int32_t panel_width, int32_t panel_height) {
  centre_x_ = panel_width / 2;
  centre_y_ = panel_height / 2;
  if (centre_x_ == 0 || centre_y_ == 0) return false;

  for (int i = 0; i < kStarCount; ++i) {
    Star& star = stars_[i];
    erased_[i] = {star.drawn_x, star.drawn_y, star.drawn_size};
    star.drawn_size = 2;
    // Integer division rounds toward zero, as the field's look depends on.
    star.drawn_x = star.x / star.z + centre_x_ - 2;
    star.drawn_y = star.y / star.z + centre_y_ - 2;
    star.z -= 2;
    if (star.z < 1) {
      star.z = 200;
      Place(star);
    }
  }
  return true;
}

}  // namespace vz::screens
