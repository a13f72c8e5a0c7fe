// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Note periods and playback steps.

#include <cstdint>

namespace vz::player {

int32_t NotePeriod(bool linear, int32_t n, int32_t finetune);
// The Amiga period of note n (0 is C-0) as the reference tracker's table gives
// it: finetune in steps of 8, each octave up halving it, the remainder dropped.
int32_t TableAmigaPeriod(int32_t n, int32_t finetune);
// 32.32 step for a period (with its offset) at the output rate.
uint64_t PeriodToStep(bool linear, int32_t period, int32_t period_offset,
                      uint32_t frame_rate = 48000);
// Frames a tick lasts at a tempo (0 counts as 1): 2.5 seconds / bpm.
uint32_t TickFrames(uint32_t frame_rate, uint32_t bpm);

}  // namespace vz::player
