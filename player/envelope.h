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
void AutoVibrato(ChannelState& c, const Instrument* inst);

}  // namespace vz::player
