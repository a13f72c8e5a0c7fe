// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The records a loaded song is made of, and the playing state of the
// sequencer, envelopes and mixer. Everything here lives in the song's arena
// except the fixed-size parts of Engine::State.

#include <cstdint>

#include "player/arena.h"
#include "player/engine.h"
#include "player/tracker_rules.h"

namespace vz::player {

// Changes a channel hands to its voice at the end of its tick.
enum ChannelFlag : uint8_t {
  kFlagFrequency = 1,
  kFlagVolume = 2,
  kFlagPanning = 4,
  kFlagTrigger = 8,
};

enum LoopKind : uint8_t { kLoopNone = 0, kLoopForward = 1, kLoopPingPong = 2 };

struct Sample {
  uint32_t length = 0;  // in samples
  uint32_t loopStart = 0;
  uint32_t loopLength = 0;
  uint8_t volume = 0;
  int8_t finetune = 0;
  uint8_t sixteenBit = 0;
  uint8_t panning = 0;
  int8_t relativeNote = 0;
  uint8_t reserved = 0;
  uint8_t loopType = 0;  // 0 none, 1 forward, 2 ping-pong, 3 kept as stored
  // length + 3 values, and one before the first (0) that the cubic spline
  // reads at the sample's start.
  int16_t* data = nullptr;
};

struct EnvelopePoint {
  uint16_t x = 0;
  uint16_t y = 0;
};

enum EnvelopeBits : uint8_t { kEnvelopeOn = 1, kEnvelopeSustain = 2, kEnvelopeLoop = 4 };

struct EnvelopeShape {
  static constexpr int kMaxPoints = 12;
  EnvelopePoint points[kMaxPoints];
  uint8_t count = 0;
  uint8_t sustain = 0;
  uint8_t loopStart = 0;
  uint8_t loopEnd = 0;
  uint8_t type = 0;

  // Points named by a stored index beyond the twelve of the file read as (0, 0).
  EnvelopePoint At(int32_t i) const {
    return (i >= 0 && i < kMaxPoints) ? points[i] : EnvelopePoint{};
  }
};

struct Instrument {
  // Up to 32 samples (TrackerRules::thirtyTwoSamples; the panel's songs have at
  // most 16). References past the instrument's own samples stay null, so a note
  // mapped beyond them gets no sample.
  static constexpr uint32_t kMaxSamples = 32;
  Sample* samples[kMaxSamples] = {};
  uint8_t sampleForNote[96] = {};
  EnvelopeShape volume;
  EnvelopeShape panning;
  uint8_t vibratoType = 0;
  uint8_t vibratoSweep = 0;
  uint8_t vibratoDepth = 0;
  uint8_t vibratoRate = 0;
  uint32_t fadeout = 0;  // already doubled
};

struct Cell {
  uint8_t note;
  uint8_t instrument;
  uint8_t volume;
  uint8_t effect;
  uint8_t param;
};
static_assert(sizeof(Cell) == 5);

struct Pattern {
  uint16_t rows = 0;
  uint16_t packedSize = 0;
  Cell* cells = nullptr;  // rows * channels, row-major; null without data
};

struct Voice {
  uint32_t totalVolume = 0;  // 0..127; in 1/128 steps with TrackerRules::fineVolume
  uint32_t panning = 0;
  uint32_t startOffset = 0;
  int32_t rightTarget = 0;
  int32_t leftTarget = 0;
  uint64_t position = 0;  // 32.32: integer sample index and fraction
  uint64_t step = 0;      // 32.32 samples per output frame
  uint32_t targetKey = 0;
  int32_t rightIncrement = 0;
  int32_t leftIncrement = 0;
  const Sample* sample = nullptr;  // null: idle
  int32_t rightCurrent = 0;
  int32_t leftCurrent = 0;
  uint16_t rampCounter = 0;
  uint8_t direction = 0;  // 0 forward, else backward
  // Frames of a ramp between two sounding levels set on a later tick of a
  // row (TrackerRules::tickLongRamps); 0 for the short ramp.
  uint16_t longRamp = 0;
  // The long ramp under way: its length (0 while none is) and the levels it
  // started from.
  uint16_t rampLength = 0;
  int32_t rampFromRight = 0;
  int32_t rampFromLeft = 0;
};

struct EnvelopeState {
  int32_t x = 0;
  int32_t index = 0;
  int32_t slope = 0;  // 16.16 per tick
  int32_t value = 0;  // 16.16
  int32_t output = 0;
  uint8_t done = 0;
};

struct ChannelState {
  uint8_t note = 0;
  uint8_t flags = 0;
  uint8_t instrument = 0;
  // An instrument number (1-based) named without a note, which the next note
  // takes (TrackerRules::instrumentWaitsForNote); 0 for none.
  uint8_t waitingInstrument = 0;
  Voice* voice = nullptr;
  int32_t period = 0;
  int32_t volume = 0;
  int32_t volumeOffset = 0;
  int32_t periodOffset = 0;
  int32_t panning = 0;
  uint8_t keyOff = 0;
  // Released notes of an instrument without a volume envelope fade out too
  // (TrackerRules::keyOffFadesWithoutEnvelope, keyOffEffectEarly).
  uint8_t fadesWithoutEnvelope = 0;
  // A note delay acted on this tick (TrackerRules::noteDelayTickRampsShort).
  uint8_t delayedRowTick = 0;
  // The row's cell for this channel is empty (TrackerRules::emptyCellRampsLong).
  uint8_t emptyCell = 0;
  int32_t basePeriod = 0;
  uint32_t sampleOffsetMemory = 0;
  int32_t portamentoTarget = 0;
  uint8_t patternLoopCounter = 0;
  int32_t patternLoopRow = 0;
  // The row of the loop that last ran its course in this pattern, or -1
  // (TrackerRules::finishedLoopsStay).
  int32_t finishedLoopRow = -1;
  uint8_t noteWithRelative = 0;
  uint8_t previousEffect = 0;

  uint8_t portamentoMemory = 0;      // 1xx's, and 2xx's unless apart
  uint8_t portamentoDownMemory = 0;  // TrackerRules::portamentoMemoriesApart
  uint8_t extraFineUpMemory = 0;
  uint8_t extraFineDownMemory = 0;
  uint8_t volumeSlideMemory = 0;
  uint8_t panningSlideMemory = 0;
  uint8_t retriggerMemory = 0;
  uint8_t tonePortamentoSpeed = 0;
  int8_t fineVolumeSlideMemory = 0;
  uint8_t fineVolumeUpMemory = 0;  // TrackerRules::separateFineVolumeMemories
  uint8_t fineVolumeDownMemory = 0;
  uint8_t finePortamentoUpMemory = 0;
  uint8_t finePortamentoDownMemory = 0;

  uint8_t vibratoPosition = 0;
  uint8_t vibratoSpeed = 0;
  int8_t vibratoDepth = 0;
  uint8_t tremoloPosition = 0;
  uint8_t tremoloSpeed = 0;
  int8_t tremoloDepth = 0;
  int8_t tremorCounter = 0;
  uint8_t tremorOn = 0;
  uint8_t tremorOff = 0;
  uint8_t tremorSilent = 0;  // TrackerRules::trackerTremor: in the silent phase
  uint8_t waveformControl = 0;

  EnvelopeState volumeEnvelope;
  EnvelopeState panningEnvelope;
  uint32_t fadeout = 0;
  int32_t autoVibratoCounter = 0;
  uint8_t autoVibratoPosition = 0;
};

struct Engine::State {
  explicit State(uint64_t budget) : arena(budget) {}

  Arena arena;
  bool loaded = false;
  bool playOnce = false;
  bool fullEnding = false;     // see PlayOptions
  TrackerRules rules;          // by PlayOptions::trackerCompatible and the song's maker
  SongMaker maker;             // who saved the song, as the reference decides it
  uint32_t frameRate = 48000;  // see PlayOptions
  Interpolation interpolation = Interpolation::kLinear;
  bool ended = false;
  // With the full ending: the song ends where its next row would start, and the
  // rows played so far (bit order * 256 + row), so a jump back to one ends it too.
  bool endAtNextRow = false;
  uint8_t playedRows[256 * 256 / 8] = {};

  char title[20] = {};
  uint16_t formatVersion = 0;

  // Song header.
  int32_t songLength = 0;
  int32_t restartPosition = 0;
  int32_t channelCount = 0;
  int32_t patternCount = 0;
  int32_t instrumentCount = 0;
  uint16_t flags = 0;  // bit 0: linear periods
  uint8_t orderList[256] = {};

  Voice* voices = nullptr;
  ChannelState* channels = nullptr;
  Pattern* patterns = nullptr;
  Instrument* instruments = nullptr;

  // Song clock.
  uint32_t framesLeftInTick = 0;
  int32_t globalVolume = 0;
  int32_t tick = 0;
  int32_t speed = 0;
  int32_t order = 0;
  int32_t row = 0;
  int32_t extraTicks = 0;
  int32_t patternDelay = 0;  // the row's EEx (TrackerRules::patternDelayAtRowSpeed)
  int32_t nextOrder = 0;
  int32_t nextRow = 0;
  // The row the next pattern starts at when this one ends by itself
  // (TrackerRules::loopRowCarried).
  int32_t nextPatternRow = 0;
  // This row's pattern loop jumped back (TrackerRules::loopBeforeBreak).
  bool loopJumped = false;
  // The passes pattern loops have started since the song last went back to
  // an earlier order (TrackerRules::repeatedLoopMovesOn), hashed.
  static constexpr int32_t kMostLoopPasses = 1024;
  uint64_t loopPasses[kMostLoopPasses] = {};
  int32_t loopPassCount = 0;
  uint32_t samplesPerTick = 0;
  uint8_t globalVolumeSlideMemory = 0;

  Sample emptySample;
  int16_t emptyData[4] = {};

  int32_t mix[Engine::kBlockValues] = {};
  uint32_t blockPosition = 0;

  bool linear() const { return (flags & 1) != 0; }
};

}  // namespace vz::player
