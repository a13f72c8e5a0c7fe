// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The song clock: one tick of the song at a time.

#include "player/song.h"

namespace vz::player {

// True when a play-once song has ended.
bool StartTick(Engine::State& s);

}  // namespace vz::player
