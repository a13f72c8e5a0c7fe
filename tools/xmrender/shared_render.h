// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The rest of a render made by several engines at once, one per core. The blocks
// still to render are handed out in ranges from one counter, each about a share of
// what is left, so the ranges shrink towards the end and every engine finishes at
// about the same time however the work is spread over the song. Claims only move
// forward: an engine whose next range lies further on goes there without mixing
// (much faster than rendering), never back. The bytes are those of one engine
// rendering everything.
//
// Into a file of its own every range is written in place as it is made. Otherwise
// ranges made ahead of the output are kept in memory, within a bound, until the
// caller's thread hands them on in order.

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "player/engine.h"
#include "tools/songtool/song_input.h"
#include "tools/xmrender/output_file.h"

namespace vz::xmrender {

// The WAV's samples are little-endian; the engine's blocks are in the processor's
// order.
void ToLittleEndian(int16_t* values, uint64_t count);

class SharedRender {
 public:
  // Room for one block at the end of the output; nullptr when writing failed.
  using Room = std::function<int16_t*()>;
  // Block `index`, in order: its values in the processor's order (where room
  // gave, when made there; nullptr when the block is in the file already), its
  // frames and the engine's BlockPosition after it. False stops the render.
  using Emit =
      std::function<bool(uint64_t index, int16_t* values, uint32_t frames, uint32_t position)>;

  // How many engines to render with: one per core, a few at most; VZ_RENDER_THREADS
  // sets it (for tests).
  static unsigned Workers();

  // Starts workers - 1 helpers that load the song and wait for Run. Into `file`
  // (when not null) block i goes at byte dataOffset + i * Engine::kBlockBytes.
  SharedRender(const vz::songtool::Song& song, unsigned workers, OutputFile* file,
               uint64_t data_offset);
  ~SharedRender();  // stops and waits for the helpers
  SharedRender(const SharedRender&) = delete;
  SharedRender& operator=(const SharedRender&) = delete;

  // Whether sharing blocks [from, end) is worth it.
  static bool Worth(uint64_t from, uint64_t end);

  // Renders blocks [from, end), of which the first `wanted` frames of the song are
  // kept, with the caller's `engine` (at block `from`) and the helpers, handing
  // every block in order to emit on the caller's thread; it ends early where the
  // song does. Blocks the caller makes at the output's end go straight into room.
  // False when a signal, a write or emit stopped it.
  bool Run(vz::player::Engine& engine, uint64_t from, uint64_t end, uint64_t wanted,
           const Room& room, const Emit& emit);

 private:
  enum class State { kRendering, kDone, kCut, kFailed };
  struct Range {
    uint64_t first = 0, count = 0;
    State state = State::kRendering;
    std::unique_ptr<int16_t[]> values;  // without a file: the range's blocks
  };

  void Help();
  // Without a file, in blocks.
  uint64_t LargestHeldRange() const;
  // Room for a range kept in memory: the one last handed on, or a new one.
  std::unique_ptr<int16_t[]> HeldBuffer();
  // The next range (with the mutex held); nullptr when none is left, or while
  // claiming would keep too much in memory.
  Range* ClaimLocked();
  // Renders r with engine, which is at block `at`, into r.values or (through
  // chunk, of chunkBlocks) into the file.
  State RenderRange(vz::player::Engine& engine, uint64_t& at, Range& r, int16_t* chunk,
                    uint64_t chunk_blocks);
  // Moves engine, which is at block `at`, on to `target` without mixing, in steps
  // so that a stop is not kept waiting; `at` stays short of it where the song
  // ends first. False when a stop came.
  bool SkipTo(vz::player::Engine& engine, uint64_t& at, uint64_t target) const;
  void Finish(Range& r, State state);
  // Hands on the finished ranges at the front; false on a failure or a stop.
  bool Drain(const Emit& emit);
  // The caller's own range.
  bool RenderOwn(vz::player::Engine& engine, uint64_t& at, Range& r, const Room& room,
                 const Emit& emit);
  bool Stopped() const;

  const vz::songtool::Song& song_;
  const unsigned workers_;
  OutputFile* const file_;
  const uint64_t data_offset_;

  // Set by Run before the helpers start, then only read.
  uint64_t from_ = 0, end_ = 0, wanted_ = 0;
  // Per block from from_: its frames (0 after the song's end) and position, each
  // written by the engine that renders it before its range is marked done.
  std::vector<uint32_t> frames_, positions_;

  std::mutex mutex_;
  std::condition_variable changed_;
  bool started_ = false;
  std::atomic<bool> stop_ = false;
  bool ended_ = false;                    // a range reached the song's end: no more claims
  uint64_t next_ = 0;                     // the first block not claimed
  uint64_t emitted_ = 0;                  // the first block not handed on
  uint64_t direct_end_ = 0;               // where the caller's writes through room end
  std::deque<Range> ranges_;              // claimed and not handed on, in order
  std::unique_ptr<int16_t[]> spare_;      // a range's room, handed on, kept for the next
  std::unique_ptr<int16_t[]> own_chunk_;  // the caller's, into a file
  std::vector<std::thread> helpers_;
};

}  // namespace vz::xmrender
