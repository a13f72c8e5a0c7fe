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

Engine::Engine() : state_(std::make_unique<State>(kArenaBudget)) {}

Engine::~Engine() = default;

bool Engine::Load(SongSource& source, bool playOnce, std::string* reason) {
  PlayOptions options;
  options.playOnce = playOnce;
  return Load(source, options, reason);
}

bool LoadState(Engine::State& s, SongSource& source, const PlayOptions& options,
               std::string* reason) {
  s.playOnce = options.playOnce;
  s.fullEnding = options.playOnce && options.fullEnding;
  s.rules = TrackerRules(options.trackerCompatible);
  s.frameRate = std::clamp(options.frameRate, Engine::kLowestFrameRate, Engine::kHighestFrameRate);
  s.interpolation = options.interpolation;
  s.emptySample = Sample{};
  s.emptySample.data = s.emptyData + 1;
  return LoadSong(s, source, reason);
}

bool Engine::Load(SongSource& source, const PlayOptions& options, std::string* reason) {
  Unload();
  if (!LoadState(*state_, source, options, reason)) {
    Unload();
    return false;
  }
  state_->loaded = true;
  return true;
}

bool Engine::LoadFrom(SongSource& source, bool playOnce, std::string* reason) {
  PlayOptions options;
  options.playOnce = playOnce;
  return LoadFrom(source, options, reason);
}

bool Engine::LoadFrom(SongSource& source, const PlayOptions& options, std::string* reason) {
  if (!source.Open()) {
    if (reason) *reason = "the song cannot be opened";
    return false;
  }
  const bool ok = Load(source, options, reason);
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

uint32_t Engine::NextBlock(int16_t* out) {
  State& s = *state_;
  if (!s.loaded || s.ended) return 0;
  int32_t* mix = out ? s.mix : nullptr;
  if (mix) std::memset(s.mix, 0, sizeof(s.mix));
  uint32_t produced = 0;
  while (produced < static_cast<uint32_t>(kBlockFrames)) {
    if (s.framesLeftInTick == 0 && StartTick(s)) {
      s.ended = true;
      break;
    }
    const uint32_t n = std::min(static_cast<uint32_t>(kBlockFrames) - produced, s.framesLeftInTick);
    MixFrames(s, mix ? mix + 2 * produced : nullptr, n);
    produced += n;
    s.framesLeftInTick -= n;
  }
  if (produced == 0) return 0;
  s.blockPosition = (static_cast<uint32_t>(s.order) << 16) | static_cast<uint32_t>(s.row);
  if (mix) ConvertBlock(s.mix, out);
  return produced;
}

void Engine::JumpToOrder(int order) {
  State& s = *state_;
  if (!s.loaded) return;
  s.ended = false;  // a song that has just ended can be gone back into
  s.nextOrder = std::clamp(order, 0, s.songLength - 1);
  s.nextRow = 0;
  s.tick = 0;
  s.extraTicks = 0;
  s.framesLeftInTick = 0;
  // Rows played before the jump may be played again.
  s.endAtNextRow = false;
  std::memset(s.playedRows, 0, sizeof(s.playedRows));
  s.loopPassCount = 0;
}

bool Engine::Measure(SongSource& source, const PlayOptions& options, uint64_t limit,
                     SongTiming* timing, std::string* reason) {
  PlayOptions once = options;
  once.playOnce = true;
  once.fullEnding = true;
  Engine copy;
  if (!copy.LoadFrom(source, once, reason)) return false;
  State& s = *copy.state_;
  *timing = SongTiming{};
  std::fill(std::begin(timing->orderStart), std::end(timing->orderStart), SongTiming::kNever);
  std::vector<uint64_t> rowStart(256 * 256, SongTiming::kNever);
  auto rowIndex = [](int32_t order, int32_t row) { return (order & 0xFF) * 256 + (row & 0xFF); };
  while (timing->frames < limit) {
    const bool startsRow = s.tick == 0;
    if (StartTick(s)) {
      timing->ends = true;
      // The natural end goes on at the restart position; a jump back, at the row it names.
      const bool natural = s.endAtNextRow;
      const int32_t order =
          natural ? (s.restartPosition < s.songLength ? s.restartPosition : 0) : s.order;
      const uint64_t at = rowStart[rowIndex(order, natural ? 0 : s.row)];
      timing->loopStart = at == SongTiming::kNever ? 0 : at;
      break;
    }
    if (startsRow) {
      uint64_t& row = rowStart[rowIndex(s.order, s.row)];
      if (row == SongTiming::kNever) row = timing->frames;
      uint64_t& order = timing->orderStart[s.order & 0xFF];
      if (order == SongTiming::kNever) order = timing->frames;
    }
    timing->frames += s.samplesPerTick;
  }
  timing->frames = std::min(timing->frames, limit);
  return true;
}

uint32_t Engine::BlockPosition() const {
  return state_->blockPosition;
}

namespace {

bool HasSound(const Engine::State& s) {
  bool sampleData = false;
  for (int32_t i = 0; i < s.instrumentCount && !sampleData; ++i)
    for (const Sample* smp : s.instruments[i].samples)
      if (smp && smp->length > 0) sampleData = true;
  if (!sampleData) return false;
  for (int32_t o = 0; o < s.songLength; ++o) {
    const Pattern& pat = s.patterns[s.orderList[o]];
    if (!pat.cells) continue;
    const uint32_t cells = static_cast<uint32_t>(pat.rows) * static_cast<uint32_t>(s.channelCount);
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
  info.title.assign(s.title, strnlen(s.title, sizeof(s.title)));
  while (!info.title.empty() && info.title.back() == ' ') info.title.pop_back();
  info.formatVersion = s.formatVersion;
  info.tracker = s.maker.name;
  info.channels = s.channelCount;
  info.orders = s.songLength;
  info.patterns = s.patternCount;
  info.instruments = s.instrumentCount;
  info.restartPosition = s.restartPosition;
  info.linearPeriods = s.linear();
  info.hasSound = HasSound(s);
  return info;
}

uint64_t Engine::arenaBytes() const {
  return state_->arena.used();
}

void Engine::SilentBlock(int16_t* out) {
  std::memset(out, 0, kBlockBytes);
}

}  // namespace vz::player
