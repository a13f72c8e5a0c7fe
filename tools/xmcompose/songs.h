// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include "xm/writer.h"

namespace vz::compose {

// The About screen's song: 27 orders of 64 rows, speed 6, 125 BPM, played once.
xmw::Song AboutSong();

// The Donate screen's song: 10 channels, 19 orders, restart at order 3, 130 BPM,
// looping without a seam from its last order back to order 3.
xmw::Song DonateSong();

}  // namespace vz::compose
