// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Envelopes, fadeout and auto-vibrato.

#include <cstdint>

#include "player/song.h"

namespace vz::player {

void ResetInstrumentState(ChannelState& c, bool keep_panning_envelope);
void EnvelopeStep(const EnvelopeShape& shape, EnvelopeState& e, bool key_off);
void FadeoutStep(ChannelState& c, const Instrument* inst);
void SetEnvelopePosition(const EnvelopeShape& shape, EnvelopeState& e, int32_t t);
// How the tracker-compatible mode's auto-vibrato differs (TrackerRules::
// auto_vibrato_steps_first and auto_vibrato_amiga_upwards).
struct AutoVibratoWay {
  bool steps_first = false;    // the position and sweep move on before the tick's offset
  bool amiga_upwards = false;  // with Amiga periods, a positive offset raises the pitch
};
void AutoVibrato(ChannelState& c, const Instrument* inst, AutoVibratoWay way = {},
                 bool amiga = false);

}  // namespace vz::player
