// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/engine.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

#include "player/loader.h"
#include "player/mixer.h"
#include "player/sequencer.h"
#include "player/song.h"

namespace vz::player {

// Drives a loaded song through the sequencer and mixer, and owns the state both work on. Loading
// fills a fresh state; rendering and skipping then share one loop that starts a tick whenever the
// last one's frames are used up and mixes up to the block's or the tick's end, whichever comes
// first. A jump only rewrites the position fields, which the next tick picks up. Measuring runs
// the same ticks on a separate engine and adds up their lengths instead of mixing.
Engine::Engine() : state_(std::make_unique<State>(kArenaBudget)) {}

Engine::~Engine() = default;

bool Engine::Load(SongSource& source, bool play_once, std::string* reason) {
  PlayOptions options;
  options.play_once = play_once;
  return Load(source, options, reason);
}

bool LoadState(Engine::State& s, SongSource& source, const PlayOptions& options,
               std::string* reason) {
  s.play_once = options.play_once;
  // The full ending counts only together with play_once; alone it is dropped.
  s.full_ending = options.play_once && options.full_ending;
  s.rules = TrackerRules(options.tracker_compatible);
  s.frame_rate =
      std::clamp(options.frame_rate, Engine::kLowestFrameRate, Engine::kHighestFrameRate);
  s.interpolation = options.interpolation;
  s.empty_sample = Sample{};
  // One value into the buffer, as NewSample places its data, so that a value exists before the
  // first.
  s.empty_sample.data = s.empty_data + 1;
  return LoadSong(s, source, reason);
}

bool Engine::Load(SongSource& source, const PlayOptions& options, std::string* reason) {
  Unload();
  // state_ is read only after Unload, which puts a new State behind it. A load that fails partway
  // may leave records behind, so the second Unload drops them.
  if (!LoadState(*state_, source, options, reason)) {
    Unload();
    return false;
  }
  state_->loaded = true;
  return true;
}

bool Engine::LoadFrom(SongSource& source, bool play_once, std::string* reason) {
  PlayOptions options;
  options.play_once = play_once;
  return LoadFrom(source, options, reason);
}

bool Engine::LoadFrom(SongSource& source, const PlayOptions& options, std::string* reason) {
  if (!source.Open()) {
    if (reason) *reason = "the song cannot be opened";
    return false;
  }
  const bool ok = Load(source, options, reason);
  // Closed whether or not the load succeeded; by then the samples and patterns are in the arena.
  source.Close();
  return ok;
}

void Engine::Unload() {
  // The whole state is replaced: the arena, the clock, every record and the
  // fixed buffers start afresh.
  auto fresh = std::make_unique<State>(kArenaBudget);
  state_->arena.Release();
  state_.swap(fresh);
}

bool Engine::loaded() const {
  return state_->loaded;
}

bool Engine::ended() const {
  return state_->ended;
}

bool Engine::RenderBlock(int16_t* out) {
  return RenderFrames(out) == static_cast<uint32_t>(kBlockFrames);
}

uint32_t Engine::RenderFrames(int16_t* out) {
  return NextBlock(out);
}

uint64_t Engine::SkipBlocks(uint64_t blocks) {
  uint64_t skipped = 0;
  while (skipped < blocks && NextBlock(nullptr) == static_cast<uint32_t>(kBlockFrames)) ++skipped;
  return skipped;
}

// Ticks and blocks need not line up: with 960-frame ticks, the first block takes one whole tick
// and 64 frames of the next, and the 896 left in frames_left_in_tick open the following block.
uint32_t Engine::NextBlock(int16_t* out) {
  State& s = *state_;
  if (!s.loaded || s.ended) return 0;
  int32_t* mix = out ? s.mix : nullptr;
  if (mix) std::memset(s.mix, 0, sizeof(s.mix));
  uint32_t produced = 0;
  while (produced < static_cast<uint32_t>(kBlockFrames)) {
    // StartTick runs only once the current tick is used up; true from it means the song has ended.
    if (s.frames_left_in_tick == 0 && StartTick(s)) {
      s.ended = true;
      break;
    }
    const uint32_t n =
        std::min(static_cast<uint32_t>(kBlockFrames) - produced, s.frames_left_in_tick);
    // Called even without a buffer, so that skipped blocks move the voices on as rendered ones do.
    MixFrames(s, mix ? mix + 2 * produced : nullptr, n);
    produced += n;
    s.frames_left_in_tick -= n;
  }
  // The end fell on the block's first frame: out and the block position stay as they were.
  if (produced == 0) return 0;
  s.block_position = (static_cast<uint32_t>(s.order) << 16) | static_cast<uint32_t>(s.row);
  // Converts the whole block; frames after an early end are still zero from the memset.
  if (mix) ConvertBlock(s.mix, out);
  return produced;
}

void Engine::JumpToOrder(int order) {
  State& s = *state_;
  if (!s.loaded) return;
  s.ended = false;  // a song that has just ended can be gone back into
  // The loader refuses a song length below 1, so the upper bound is never negative.
  s.next_order = std::clamp(order, 0, s.song_length - 1);
  s.next_row = 0;
  s.tick = 0;
  s.extra_ticks = 0;
  // With no frames left, the next block begins with StartTick instead of finishing the old tick.
  s.frames_left_in_tick = 0;
  // Rows played before the jump may be played again.
  s.end_at_next_row = false;
  std::memset(s.played_rows, 0, sizeof(s.played_rows));
  s.loop_pass_count = 0;
}

bool Engine::Measure(SongSource& source, const PlayOptions& options, uint64_t limit,
                     SongTiming* timing, std::string* reason) {
  PlayOptions once = options;
  once.play_once = true;
  once.full_ending = true;
  Engine copy;
  if (!copy.LoadFrom(source, once, reason)) return false;
  State& s = *copy.state_;
  s.timing_only = true;
  *timing = SongTiming{};
  std::fill(std::begin(timing->order_start), std::end(timing->order_start), SongTiming::kNever);
  std::vector<uint64_t> row_start(256 * 256, SongTiming::kNever);
  // Order 2, row 5 gives 517; the masks keep every index inside the 65536 entries.
  auto row_index = [](int32_t order, int32_t row) { return (order & 0xFF) * 256 + (row & 0xFF); };
  while (timing->frames < limit) {
    // Taken before StartTick, which can move the tick on.
    const bool starts_row = s.tick == 0;
    if (StartTick(s)) {
      timing->ends = true;
      // The natural end goes on at the restart position; a jump back, at the row it names.
      const bool natural = s.end_at_next_row;
      // A restart position past the order list falls back to order 0.
      const int32_t order =
          natural ? (s.restart_position < s.song_length ? s.restart_position : 0) : s.order;
      const uint64_t at = row_start[row_index(order, natural ? 0 : s.row)];
      timing->loop_start = at == SongTiming::kNever ? 0 : at;
      break;
    }
    if (starts_row) {
      uint64_t& row = row_start[row_index(s.order, s.row)];
      // Only the first visit counts, so rows repeated by a pattern loop keep their earliest frame.
      if (row == SongTiming::kNever) row = timing->frames;
      uint64_t& order = timing->order_start[s.order & 0xFF];
      if (order == SongTiming::kNever) order = timing->frames;
    }
    timing->frames += s.samples_per_tick;
  }
  // Whole ticks are added, so the last one may overshoot the limit.
  timing->frames = std::min(timing->frames, limit);
  return true;
}

uint32_t Engine::BlockPosition() const {
  return state_->block_position;
}

namespace {

bool HasSound(const Engine::State& s) {
  bool sample_data = false;
  for (int32_t i = 0; i < s.instrument_count && !sample_data; ++i)
    for (const Sample* smp : s.instruments[i].samples)
      if (smp && smp->length > 0) sample_data = true;
  if (!sample_data) return false;
  for (int32_t o = 0; o < s.song_length; ++o) {
    const Pattern& pat = s.patterns[s.order_list[o]];
    // A pattern with a packed size of 0 has no cells and so holds no note.
    if (!pat.cells) continue;
    const uint32_t cells = static_cast<uint32_t>(pat.rows) * static_cast<uint32_t>(s.channel_count);
    for (uint32_t c = 0; c < cells; ++c)
      if (pat.cells[c].note >= 1 && pat.cells[c].note <= 96) return true;
  }
  return false;
}

}  // namespace

SongInfo Engine::Info() const {
  const State& s = *state_;
  SongInfo info;
  if (!s.loaded) return info;
  // A title that fills its field may have no terminating NUL, so the search is bounded by the
  // field's size.
  info.title.assign(s.title, strnlen(s.title, sizeof(s.title)));
  while (!info.title.empty() && info.title.back() == ' ') info.title.pop_back();
  info.format_version = s.format_version;
  info.tracker = s.maker.name;
  info.channels = s.channel_count;
  info.orders = s.song_length;
  info.patterns = s.pattern_count;
  info.instruments = s.instrument_count;
  info.restart_position = s.restart_position;
  info.linear_periods = s.linear();
  info.has_sound = HasSound(s);
  return info;
}

uint64_t Engine::arenaBytes() const {
  return state_->arena.used();
}

void Engine::SilentBlock(int16_t* out) {
  std::memset(out, 0, kBlockBytes);
}

}  // namespace vz::player
