// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "player/song_source.h"

namespace vz::player {

struct SongInfo {
  std::string title;       // the header's 20 characters, trailing spaces and NULs removed
  int format_version = 0;  // the header's version field, 0x0104 for the current layout
  // The program that saved the song, as the reference player names it from the
  // file ("FastTracker 2 or compatible", "ModPlug Tracker 1.10 - 1.16",
  // "OpenMPT 1.28.00.12", or the name another program wrote).
  std::string tracker;
  int channels = 0;
  int orders = 0;    // entries of the order list that are played
  int patterns = 0;  // patterns after the loader added the missing ones
  int instruments = 0;
  int restart_position = 0;
  bool linear_periods = false;
  // False when nothing can ever sound: no instrument holds sample data, or the
  // patterns the order list plays hold no note.
  bool has_sound = false;
};

// How the mixer reads a sample between its values: the nearest value before the
// position, a straight line between the two around it, or a cubic spline through
// the four around it (smoother; it takes the mixer 1.4 to 1.7 times as long).
enum class Interpolation : uint8_t { kNearest, kLinear, kCubic };

// How a song is read and played. The panel plays with the defaults (and playOnce
// where it plays a song once); the song tools turn on the other two.
struct PlayOptions {
  // The song ends at the end of its order list instead of going on at its restart
  // position.
  bool play_once = false;
  // With playOnce: the last row is played through and the song ends after it, as in
  // trackers, instead of at the first tick of the last row. A song that jumps back
  // to a row it has already played (other than by a pattern loop) ends there.
  bool full_ending = false;
  // Follow the reference tracker where it differs from the engine's own rules, and
  // load the older XM layouts and instruments with up to 32 samples: turns on every
  // rule of TrackerRules (player/tracker_rules.h).
  bool tracker_compatible = false;
  // Frames a second of output, 8000 to 192000: ticks, pitches and song lengths
  // follow it, so a song lasts as long and sounds at the same pitch at any rate.
  uint32_t frame_rate = 48000;
  Interpolation interpolation = Interpolation::kLinear;
};

// How long a song plays once through with the full ending, found by running its
// sequencer without mixing.
struct SongTiming {
  static constexpr uint64_t kNever = ~0ull;
  uint64_t frames = 0;  // up to the end, or the limit it was measured to
  bool ends = false;    // false: still playing at the limit
  // Where the song goes on when it is played again instead of ending: the frame
  // at which the row it goes back to (its restart position, or the row a jump
  // back names) first started.
  uint64_t loop_start = 0;
  // The frame where each order-list entry first starts; kNever for one not reached.
  uint64_t order_start[256] = {};
};

// One loaded song and everything needed to turn it into sound: the loader,
// the sequencer, the envelopes and the mixer. There are no globals; the
// real-time player and the offline renderer both drive an Engine through
// RenderBlock, so they produce the same blocks.
//
// Memory: Load takes everything the song keeps from the engine's own arena
// (zero-filled blocks, released whole by Unload or the destructor). Rendering
// takes no memory at all.
class Engine {
 public:
  static constexpr int kBlockFrames = 1024;  // stereo frames per block
  static constexpr int kBlockValues = 2 * kBlockFrames;
  static constexpr int kBlockBytes = 4 * kBlockFrames;  // 16-bit stereo
  static constexpr int kFrameRate = 48000;              // the default; see PlayOptions::frameRate
  static constexpr uint32_t kLowestFrameRate = 8000;
  static constexpr uint32_t kHighestFrameRate = 192000;
  // A song that needs more memory than this is rejected.
  static constexpr uint64_t kArenaBudget = 256ull << 20;

  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // Loads a song from an already opened source (the caller opens and closes
  // it). Any song loaded before is released first. On rejection returns false,
  // holds no song and, when reason is given, stores a one-line explanation.
  // With playOnce the song ends at the end of its order list; otherwise it
  // goes on at its restart position.
  bool Load(SongSource& source, bool play_once, std::string* reason = nullptr);
  bool Load(SongSource& source, const PlayOptions& options, std::string* reason = nullptr);

  // Opens, loads and closes in one call.
  bool LoadFrom(SongSource& source, bool play_once, std::string* reason = nullptr);
  bool LoadFrom(SongSource& source, const PlayOptions& options, std::string* reason = nullptr);

  // Releases the song and its whole arena.
  void Unload();
  bool loaded() const;

  // Renders the next block of kBlockFrames interleaved stereo int16 frames
  // (left, right) into out, exactly as the player hands it to the device.
  // Returns false when a play-once song has reached its end: the block is
  // abandoned (what out holds is undefined) and the engine renders nothing more.
  // Returns false when no song is loaded.
  bool RenderBlock(int16_t* out);

  // Like RenderBlock, but the block in which a play-once song ends is handed out
  // too: returns the frames rendered into out before the end (the rest of the
  // block is silent), kBlockFrames for every block before it, and 0 once the song
  // has ended or when none is loaded.
  uint32_t RenderFrames(int16_t* out);

  // Goes on by up to `blocks` whole blocks without mixing them, much faster
  // than rendering: what is rendered after is exactly what would have come
  // after them. Returns the whole blocks gone on by (fewer where a play-once
  // song ends).
  uint64_t SkipBlocks(uint64_t blocks);

  // Goes on at the start of the given order-list entry (clamped to the list) at
  // the next tick, also after a play-once song has ended; notes that sound keep
  // sounding until the new rows change them.
  void JumpToOrder(int order);

  // Loads a copy of the song (opening and closing the source) with playOnce and
  // fullEnding set, and runs its sequencer up to its end or `limit` frames.
  static bool Measure(SongSource& source, const PlayOptions& options, uint64_t limit,
                      SongTiming* timing, std::string* reason = nullptr);

  // (order << 16) | row of the song at the end of the block last rendered.
  uint32_t BlockPosition() const;

  // True once a play-once song has reached its end.
  bool ended() const;

  SongInfo Info() const;

  // Bytes taken from the arena by the loaded song.
  uint64_t arenaBytes() const;

  // What a paused player gives the device: a silent block.
  static void SilentBlock(int16_t* out);

  struct State;  // the loaded song and the playing state (internal)

 private:
  // RenderFrames, or without out the same steps without mixing.
  uint32_t NextBlock(int16_t* out);

  std::unique_ptr<State> state_;
};

// What Load does to the engine's fresh state: takes the options, then loads the song from
// the opened source. The player's tests load their songs with it to look at the records.
bool LoadState(Engine::State& s, SongSource& source, const PlayOptions& options,
               std::string* reason);

}  // namespace vz::player
