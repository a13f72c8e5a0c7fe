// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The full ending of a song played once.

#include "player/song.h"

namespace vz::player {

// At the start of a row: true when the song ends here; otherwise marks the row
// played. After the row's effects: a pattern loop's jump back makes the rows it
// repeats unplayed again.
bool FullEndingReached(Engine::State& s);
void ForgetLoopedRows(Engine::State& s);

// After a row's effects: true when its pattern loop's jump back would start a
// pass already played (TrackerRules::repeated_loop_moves_on); otherwise the pass
// is remembered.
bool RepeatsALoopPass(Engine::State& s);

}  // namespace vz::player
