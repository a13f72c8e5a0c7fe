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
  uint32_t loop_start = 0;
  uint32_t loop_length = 0;
  uint8_t volume = 0;
  int8_t finetune = 0;
  uint8_t sixteen_bit = 0;
  uint8_t panning = 0;
  int8_t relative_note = 0;
  uint8_t reserved = 0;
  uint8_t loop_type = 0;  // 0 none, 1 forward, 2 ping-pong, 3 kept as stored
  // length + 3 values, and one before the first (0) that the cubic spline
  // reads at the sample's start.
  int16_t* data = nullptr;

  // A loop a voice goes round (type 3 plays once, as no loop).
  bool looped() const {
    return (loop_type == kLoopForward || loop_type == kLoopPingPong) && loop_length != 0;
  }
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
  uint8_t loop_start = 0;
  uint8_t loop_end = 0;
  uint8_t type = 0;

  // Points named by a stored index beyond the twelve of the file read as (0, 0).
  EnvelopePoint At(int32_t i) const {
    return (i >= 0 && i < kMaxPoints) ? points[i] : EnvelopePoint{};
  }
};

struct Instrument {
  // Up to 32 samples (TrackerRules::thirty_two_samples; the panel's songs have at
  // most 16). References past the instrument's own samples stay null, so a note
  // mapped beyond them gets no sample.
  static constexpr uint32_t kMaxSamples = 32;
  Sample* samples[kMaxSamples] = {};
  uint8_t sample_for_note[96] = {};
  EnvelopeShape volume;
  EnvelopeShape panning;
  uint8_t vibrato_type = 0;
  uint8_t vibrato_sweep = 0;
  uint8_t vibrato_depth = 0;
  uint8_t vibrato_rate = 0;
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
  uint16_t packed_size = 0;
  Cell* cells = nullptr;  // rows * channels, row-major; null without data
  bool missing = false;   // named by the order list, not held by the file
};

struct Voice {
  uint32_t total_volume = 0;  // 0..127; in 1/128 steps with TrackerRules::fine_volume
  uint32_t panning = 0;
  uint32_t start_offset = 0;
  int32_t right_target = 0;
  int32_t left_target = 0;
  uint64_t position = 0;  // 32.32: integer sample index and fraction
  uint64_t step = 0;      // 32.32 samples per output frame
  uint32_t target_key = 0;
  int32_t right_increment = 0;
  int32_t left_increment = 0;
  const Sample* sample = nullptr;  // null: idle
  int32_t right_current = 0;
  int32_t left_current = 0;
  uint16_t ramp_counter = 0;
  uint8_t direction = 0;  // 0 forward, else backward
  // Frames of a ramp between two sounding levels set on a later tick of a
  // row (TrackerRules::tick_long_ramps); 0 for the short ramp.
  uint16_t long_ramp = 0;
  // The long ramp under way: its length (0 while none is) and the levels it
  // started from.
  uint16_t ramp_length = 0;
  int32_t ramp_from_right = 0;
  int32_t ramp_from_left = 0;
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
  // takes (TrackerRules::instrument_waits_for_note); 0 for none.
  uint8_t waiting_instrument = 0;
  // A note or a retrigger has taken an instrument number on this channel: it
  // no longer counts as fresh (TrackerRules::waiting_instrument_on_fresh_channel).
  uint8_t instrument_taken = 0;
  Voice* voice = nullptr;
  int32_t period = 0;
  int32_t volume = 0;
  int32_t volume_offset = 0;
  int32_t period_offset = 0;
  int32_t panning = 0;
  uint8_t key_off = 0;
  // Released notes of an instrument without a volume envelope fade out too
  // (TrackerRules::key_off_fades_without_envelope, key_off_effect_early).
  uint8_t fades_without_envelope = 0;
  // A note delay acted on this tick (TrackerRules::note_delay_tick_ramps_short).
  uint8_t delayed_row_tick = 0;
  // The row's cell for this channel is empty, or sets no level of its own
  // (TrackerRules::empty_cell_ramps_long, level_free_cell_ramps_long).
  uint8_t empty_cell = 0;
  int32_t base_period = 0;
  uint32_t sample_offset_memory = 0;
  int32_t portamento_target = 0;
  // A slide up reached the target (TrackerRules::reached_tone_porta_slides_down).
  uint8_t portamento_reached = 0;
  uint8_t pattern_loop_counter = 0;
  int32_t pattern_loop_row = 0;
  // The row of the loop that last ran its course in this pattern, or -1
  // (TrackerRules::finished_loops_stay).
  int32_t finished_loop_row = -1;
  uint8_t note_with_relative = 0;
  uint8_t previous_effect = 0;

  uint8_t portamento_memory = 0;       // 1xx's, and 2xx's unless apart
  uint8_t portamento_down_memory = 0;  // TrackerRules::portamento_memories_apart
  uint8_t extra_fine_up_memory = 0;
  uint8_t extra_fine_down_memory = 0;
  uint8_t volume_slide_memory = 0;
  uint8_t global_volume_slide_memory = 0;  // TrackerRules::global_volume_slide_per_channel
  uint8_t panning_slide_memory = 0;
  uint8_t retrigger_memory = 0;
  uint8_t retrigger_count = 0;  // TrackerRules::tracker_multi_retrigger
  uint8_t tone_portamento_speed = 0;
  int8_t fine_volume_slide_memory = 0;
  uint8_t fine_volume_up_memory = 0;  // TrackerRules::separate_fine_volume_memories
  uint8_t fine_volume_down_memory = 0;
  uint8_t fine_portamento_up_memory = 0;
  uint8_t fine_portamento_down_memory = 0;

  uint8_t vibrato_position = 0;
  uint8_t vibrato_speed = 0;
  int8_t vibrato_depth = 0;
  uint8_t tremolo_position = 0;
  uint8_t tremolo_speed = 0;
  int8_t tremolo_depth = 0;
  int8_t tremor_counter = 0;
  uint8_t tremor_on = 0;
  uint8_t tremor_off = 0;
  uint8_t tremor_silent = 0;  // TrackerRules::tracker_tremor: in the silent phase
  uint8_t waveform_control = 0;

  EnvelopeState volume_envelope;
  EnvelopeState panning_envelope;
  uint32_t fadeout = 0;
  int32_t auto_vibrato_counter = 0;
  uint8_t auto_vibrato_position = 0;
  // The step last worked out, for this period and offset (when step_known).
  uint8_t step_known = 0;
  int32_t step_period = 0;
  int32_t step_period_offset = 0;
  uint64_t step = 0;
};

struct Engine::State {
  explicit State(uint64_t budget) : arena(budget) {}

  Arena arena;
  bool loaded = false;
  bool play_once = false;
  bool full_ending = false;     // see PlayOptions
  TrackerRules rules;           // by PlayOptions::trackerCompatible and the song's maker
  SongMaker maker;              // who saved the song, as the reference decides it
  uint32_t frame_rate = 48000;  // see PlayOptions
  Interpolation interpolation = Interpolation::kLinear;
  bool ended = false;
  // The length pass: where the song goes and when depends on the rows alone, so
  // the voices, their envelopes and levels are not worked out.
  bool timing_only = false;
  // With the full ending: the song ends where its next row would start, and the
  // rows played so far (bit order * 256 + row), so a jump back to one ends it too.
  bool end_at_next_row = false;
  uint8_t played_rows[256 * 256 / 8] = {};

  char title[20] = {};
  uint16_t format_version = 0;

  // Song header.
  int32_t song_length = 0;
  int32_t restart_position = 0;
  int32_t channel_count = 0;
  int32_t pattern_count = 0;
  int32_t instrument_count = 0;
  uint16_t flags = 0;  // bit 0: linear periods
  uint8_t order_list[256] = {};

  Voice* voices = nullptr;
  ChannelState* channels = nullptr;
  Pattern* patterns = nullptr;
  Instrument* instruments = nullptr;

  // Song clock.
  uint32_t frames_left_in_tick = 0;
  int32_t global_volume = 0;
  int32_t tick = 0;
  int32_t speed = 0;
  int32_t order = 0;
  int32_t row = 0;
  int32_t extra_ticks = 0;
  int32_t pattern_delay = 0;  // the row's EEx (TrackerRules::pattern_delay_at_row_speed)
  int32_t next_order = 0;
  int32_t next_row = 0;
  // The row the next pattern starts at when this one ends by itself
  // (TrackerRules::loop_row_carried).
  int32_t next_pattern_row = 0;
  // This row's pattern loop jumped back (TrackerRules::loop_before_break).
  bool loop_jumped = false;
  // The passes pattern loops have started since the song last went back to
  // an earlier order (TrackerRules::repeated_loop_moves_on), hashed.
  static constexpr int32_t kMostLoopPasses = 1024;
  uint64_t loop_passes[kMostLoopPasses] = {};
  int32_t loop_pass_count = 0;
  uint32_t samples_per_tick = 0;
  uint8_t global_volume_slide_memory = 0;

  Sample empty_sample;
  int16_t empty_data[4] = {};

  int32_t mix[Engine::kBlockValues] = {};
  // What voices that stopped mid-sound at their sample's end left in the mix,
  // left and right, dying away (TrackerRules::sample_end_tails).
  int32_t tail[2] = {};
  uint32_t block_position = 0;

  bool linear() const { return (flags & 1) != 0; }
};

}  // namespace vz::player
