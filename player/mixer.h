// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Voices, resampling and the 16-bit conversion.

#include <cstdint>

#include "player/song.h"

namespace vz::player {

void UpdateVoice(Engine::State& s, ChannelState& c, const Instrument* inst, const Sample* sample);
// The voice plays on with another sample from where it stands: into the new
// sample's loop when it stands past the loop's end, silent past the end of
// one without a loop.
void SwitchVoiceSample(Voice& v, const Sample* sample);
// The volume part of UpdateVoice alone: the voice's level from the channel's
// volume, envelope, fadeout and the song's global volume.
void UpdateVoiceVolume(const Engine::State& s, ChannelState& c);
// Mixes the voices' next frames into mix; without mix, they only move on as
// mixing would move them.
void MixFrames(Engine::State& s, int32_t* mix, uint32_t frames);
void ConvertBlock(const int32_t* mix, int16_t* out);

}  // namespace vz::player
