// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Reads an XM song into the engine's state.

#include <string>

#include "player/song.h"

namespace vz::player {

// False and a reason when the song is rejected.
bool LoadSong(Engine::State& s, SongSource& src, std::string* reason);

}  // namespace vz::player
