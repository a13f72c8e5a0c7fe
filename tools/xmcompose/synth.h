// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Synthesized instruments of the program's songs. Every sample is computed from
// formulas and a fixed-seed noise generator, so the songs come out the same on
// every run and every machine.

#include "xm/writer.h"

namespace vz::compose {

// Drums and cymbals are one-shot samples pitched so that note C-5 plays them at
// their natural speed.
xmw::Instrument Kick();
xmw::Instrument Snare();
xmw::Instrument ClosedHat();
xmw::Instrument OpenHat();
xmw::Instrument Crash();

// Tonal instruments are looped waveforms tuned so that every note sounds at its
// written pitch (A-4 = 440 Hz).
xmw::Instrument Bass();   // round saw bass, short decay to a sustain, quick fadeout
xmw::Instrument Lead();   // pulse lead with delayed auto-vibrato
xmw::Instrument Pad();    // three detuned saws, slow attack and long release
xmw::Instrument Pluck();  // bright square pluck for arpeggios, decays on its own
xmw::Instrument Bell();   // soft bell tone that rings out

}  // namespace vz::compose
