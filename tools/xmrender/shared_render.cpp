// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/shared_render.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <system_error>

#include "tools/songtool/stop_signals.h"

namespace vz::xmrender {

using vz::player::Engine;
namespace st = vz::songtool;

namespace {

// No range is smaller: a range costs a skip and a wait, which must stay small
// beside its rendering.
constexpr uint64_t kLeastRange = 128;
// Blocks written in place at a time.
constexpr uint64_t kChunkBlocks = 256;
// Without a file, at most this much is kept beyond what has been handed on.
constexpr uint64_t kHeldBlocks = (64u << 20) / Engine::kBlockBytes;
constexpr uint64_t kLongestSkip = 1024;  // blocks between looks at a stop
// How long a wait goes before it looks at the stop signals again.
constexpr auto kSignalPoll = std::chrono::milliseconds(10);

}  // namespace

void ToLittleEndian(int16_t* values, uint64_t count) {
  if constexpr (std::endian::native == std::endian::big) {
    for (uint64_t i = 0; i < count; ++i)
      values[i] = static_cast<int16_t>(__builtin_bswap16(values[i]));
  }
}

// Text that is no number parses as 0 and falls through to the core count; "40" gives 16.
// hardware_concurrency may return 0 when it can't tell, which the clamp turns into 1.
unsigned SharedRender::Workers() {
  constexpr unsigned kMost = 4;
  if (const char* forced = std::getenv("VZ_RENDER_THREADS")) {
    const long n = std::strtol(forced, nullptr, 10);
    if (n >= 1) return static_cast<unsigned>(std::min<long>(n, 16));
  }
  return std::clamp(std::thread::hardware_concurrency(), 1u, kMost);
}

bool SharedRender::Worth(uint64_t from, uint64_t end) {
  // The first test keeps the unsigned difference from wrapping; the second asks for 256 blocks,
  // enough for two ranges of the least size.
  return end > from && end - from >= 2 * kLeastRange;
}

SharedRender::SharedRender(const st::Song& song, unsigned workers, OutputFile* file,
                           uint64_t data_offset)
    : song_(song), workers_(std::max(workers, 1u)), file_(file), data_offset_(data_offset) {
  for (unsigned i = 1; i < workers_; ++i) {
    try {
      helpers_.emplace_back(&SharedRender::Help, this);
    } catch (const std::system_error&) {
      break;  // no thread for it: the others render its share
    }
  }
}

SharedRender::~SharedRender() {
  {
    // Set under the mutex so that a helper which has just tested its wait condition can't miss the
    // wake-up. Helpers in the middle of a range read stop_ without the mutex, through Stopped.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  for (std::thread& helper : helpers_) helper.join();
}

bool SharedRender::Stopped() const {
  return stop_.load(std::memory_order_relaxed) || st::StopSignal() != 0;
}

uint64_t SharedRender::LargestHeldRange() const {
  return std::max(kLeastRange, kHeldBlocks / (2 * workers_));
}

// Each claim takes the remaining blocks divided by twice the workers. Into a file, with 8000
// blocks and 4 workers, the first range is 1000, the next 7000 / 8 = 875, and so on down to 128;
// the very last may be smaller. The returned pointer stays good while others claim or hand on,
// since a deque's push and pop at its ends leave the other elements where they are.
SharedRender::Range* SharedRender::ClaimLocked() {
  if (ended_ || next_ >= end_) return nullptr;
  const uint64_t left = end_ - next_;
  uint64_t size = std::max(kLeastRange, left / (2 * workers_));
  if (!file_) size = std::min(size, LargestHeldRange());
  size = std::min(size, left);
  // Here nullptr means "not now": blocks remain, but the claim would reach more than kHeldBlocks
  // past the output. It can succeed once emitted_ has moved on.
  if (!file_ && next_ + size - emitted_ > kHeldBlocks) return nullptr;
  Range& r = ranges_.emplace_back();
  r.first = next_;
  r.count = size;
  next_ += size;
  return &r;
}

// Once the state is kDone the caller's thread may hand the range on and remove it, so a helper
// must not touch r after this call.
void SharedRender::Finish(Range& r, State state) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    r.state = state;
  }
  changed_.notify_all();
}

bool SharedRender::SkipTo(Engine& engine, uint64_t& at, uint64_t target) const {
  while (at < target) {
    if (Stopped()) return false;
    const uint64_t step = std::min(target - at, kLongestSkip);
    const uint64_t gone = engine.SkipBlocks(step);
    at += gone;
    // Fewer blocks skipped than asked means the song has ended. That still returns true, and the
    // caller tells it by at being short of target.
    if (gone < step) break;
  }
  return true;
}

SharedRender::State SharedRender::RenderRange(Engine& engine, uint64_t& at, Range& r,
                                              int16_t* chunk, uint64_t chunk_blocks) {
  if (!SkipTo(engine, at, r.first)) return State::kCut;
  // Run filled frames_ with zeros, so a range left unrendered reads as past the end when Drain
  // reaches it.
  if (at < r.first) {  // the song ends before the range: its blocks stay empty
    std::lock_guard<std::mutex> lock(mutex_);
    ended_ = true;
    return State::kDone;
  }
  uint64_t held = 0, held_bytes = 0, held_first = r.first;  // blocks not yet written
  for (uint64_t i = r.first; i < r.first + r.count; ++i) {
    if (Stopped()) return State::kCut;
    int16_t* block = file_ ? chunk + held * Engine::kBlockValues
                           : r.values.get() + (i - r.first) * Engine::kBlockValues;
    const uint32_t n = engine.RenderFrames(block);
    ++at;
    // Written without the mutex: every block belongs to one range and so to one engine, and Finish
    // publishes the values by changing the state under the mutex.
    frames_[i - from_] = n;
    positions_[i - from_] = engine.BlockPosition();
    if (file_) {
      const uint64_t frame = i * Engine::kBlockFrames;
      // A frame is two 16-bit values, 4 bytes. If wanted ends 5 frames into this block, kept is 5:
      // 10 values are converted and 20 bytes written. Blocks wholly past wanted are still rendered
      // and counted, but add no bytes.
      const uint64_t kept = frame < wanted_ ? std::min<uint64_t>(n, wanted_ - frame) : 0;
      ToLittleEndian(block, 2 * kept);
      held_bytes += 4 * kept;
      ++held;
      const bool last = n < Engine::kBlockFrames || i + 1 == r.first + r.count;
      // A chunk goes out when it is full, at the range's end or at the song's last block, so
      // nothing stays behind in it when the loop ends.
      if (held == chunk_blocks || last) {
        if (held_bytes > 0 &&
            !file_->WriteAt(chunk, static_cast<size_t>(held_bytes),
                            static_cast<off_t>(data_offset_ + held_first * Engine::kBlockBytes)))
          return State::kFailed;
        held_first += held;
        held = held_bytes = 0;
      }
    }
    if (n < Engine::kBlockFrames) {
      std::lock_guard<std::mutex> lock(mutex_);
      ended_ = true;
      break;
    }
  }
  return State::kDone;
}

// A helper has an engine of its own and may give up at any point before it claims: ranges are
// claimed, not assigned, so the remaining engines take its share.
void SharedRender::Help() {
  Engine engine;
  {
    vz::player::MemorySongSource source(song_.bytes.data(),
                                        static_cast<uint32_t>(song_.bytes.size()));
    if (!engine.LoadFrom(source, song_.options)) return;  // the others render it all
  }
  std::unique_ptr<int16_t[]> chunk;
  if (file_) {
    chunk.reset(new (std::nothrow) int16_t[kChunkBlocks * Engine::kBlockValues]);
    if (!chunk) return;
  }
  {
    std::unique_lock<std::mutex> lock(mutex_);
    // Run sets the range bounds and tables before started_, so they can be read without the mutex
    // from here on. stop_ covers an object destroyed without a Run.
    changed_.wait(lock, [this] { return started_ || stop_; });
  }
  uint64_t at = 0;
  for (;;) {
    std::unique_ptr<int16_t[]> values;
    if (!file_) {
      // The buffer is obtained before claiming, because a claimed range that nobody renders would
      // hold up the output at that place.
      values = HeldBuffer();
      if (!values) return;
    }
    Range* r = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // The claim is made inside the wait condition, so a helper refused for lack of room tries
      // again whenever a range is handed on. r stays null when there is nothing more to do.
      changed_.wait(lock, [&] {
        if (stop_ || ended_ || next_ >= end_) return true;
        r = ClaimLocked();
        return r != nullptr;
      });
      if (!r) return;
      r->values = std::move(values);
    }
    const State state = RenderRange(engine, at, *r, chunk.get(), kChunkBlocks);
    Finish(*r, state);
    // Tests the local copy, as the range itself may be gone by now. After kCut or kFailed the
    // state left in the range makes Drain fail, which ends Run.
    if (state != State::kDone) return;
  }
}

bool SharedRender::Drain(const Emit& emit) {
  for (;;) {
    Range* r = nullptr;
    {
      std::lock_guard<std::mutex> lock(mutex_);
      if (ranges_.empty()) return true;
      r = &ranges_.front();
      // Output is in order, so a front range still being rendered holds back finished ones behind
      // it. This is no failure.
      if (r->state == State::kRendering) return true;
      if (r->state != State::kDone) return false;
    }
    // Finished: only this thread touches it now.
    for (uint64_t i = r->first; i < r->first + r->count; ++i) {
      const uint32_t n = frames_[i - from_];
      if (n == 0) {
        std::lock_guard<std::mutex> lock(mutex_);
        ended_ = true;
        break;
      }
      int16_t* values = file_ ? nullptr : r->values.get() + (i - r->first) * Engine::kBlockValues;
      // Called without the mutex, so helpers can claim and finish ranges while the output is being
      // written.
      if (!emit(i, values, n, positions_[i - from_])) return false;
    }
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Moves past the whole range even where the song ended inside it, which opens room for
      // claims that ClaimLocked refused.
      emitted_ = r->first + r->count;
      if (!spare_) spare_ = std::move(r->values);
      ranges_.pop_front();
    }
    changed_.notify_all();
  }
}

std::unique_ptr<int16_t[]> SharedRender::HeldBuffer() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (spare_) return std::move(spare_);
  }
  // Room for the largest range there can be, allocated untouched: what a smaller
  // range does not reach costs nothing.
  return std::unique_ptr<int16_t[]>(new (std::nothrow)
                                        int16_t[LargestHeldRange() * Engine::kBlockValues]);
}

// Chooses between three ways: straight into room when the output has reached this range, else into
// the file at its offset or into a held buffer, and, with no memory for that buffer, waiting until
// the output arrives.
bool SharedRender::RenderOwn(Engine& engine, uint64_t& at, Range& r, const Room& room,
                             const Emit& emit) {
  // Into a file, being at the front is not enough: room continues where the caller last wrote. If
  // the caller wrote blocks 0 to 999 and a helper took 1000 to 1874, a range at 1875 does not
  // match direct_end_ of 1000 and goes through WriteAt.
  auto at_front = [&] { return &ranges_.front() == &r && (!file_ || direct_end_ == r.first); };
  bool direct = false;
  {
    std::unique_lock<std::mutex> lock(mutex_);
    direct = at_front();
  }
  if (!direct && file_) {
    if (!own_chunk_)
      own_chunk_.reset(new (std::nothrow) int16_t[kChunkBlocks * Engine::kBlockValues]);
    int16_t block[Engine::kBlockValues];  // without memory for a chunk: block by block
    const State state = own_chunk_ ? RenderRange(engine, at, r, own_chunk_.get(), kChunkBlocks)
                                   : RenderRange(engine, at, r, block, 1);
    Finish(r, state);
    return state == State::kDone;
  }
  if (!direct) {
    r.values = HeldBuffer();
    if (r.values) {
      const State state = RenderRange(engine, at, r, nullptr, 0);
      Finish(r, state);
      return state == State::kDone;
    }
  }
  if (!direct) {
    // No memory to keep the range in: it is made once the output reaches it.
    std::unique_lock<std::mutex> lock(mutex_);
    while (!at_front()) {
      if (st::StopSignal()) return false;
      changed_.wait_for(lock, kSignalPoll);
      // Drain locks the mutex itself, so it must be released here. Drain stops at r, which is
      // still marked kRendering.
      lock.unlock();
      const bool ok = Drain(emit);
      lock.lock();
      if (!ok) return false;
    }
  }
  if (!SkipTo(engine, at, r.first)) return false;
  uint64_t i = r.first;
  if (at == r.first) {
    for (; i < r.first + r.count; ++i) {
      if (st::StopSignal()) return false;
      int16_t* block = room();
      if (!block) return false;
      const uint32_t n = engine.RenderFrames(block);
      ++at;
      if (n == 0) break;
      if (!emit(i, block, n, engine.BlockPosition())) return false;
      if (n < Engine::kBlockFrames) {
        // Counts the short block as made; one with no frames leaves i where it is.
        ++i;
        break;
      }
    }
  }
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (i < r.first + r.count) ended_ = true;
    emitted_ = r.first + r.count;
    direct_end_ = emitted_;
    // The range was emitted as it was made, so it is removed without ever being marked done;
    // otherwise Drain would emit it again. r is invalid from here on.
    ranges_.pop_front();
  }
  changed_.notify_all();
  return true;
}

// ended_ and started_ are not reset, so an object serves one Run.
bool SharedRender::Run(Engine& engine, uint64_t from, uint64_t end, uint64_t wanted,
                       const Room& room, const Emit& emit) {
  Range* first = nullptr;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    from_ = from;
    end_ = end;
    wanted_ = wanted;
    frames_.assign(end - from, 0);
    positions_.assign(end - from, 0);
    next_ = emitted_ = direct_end_ = from;
    // This engine is at the first block: it takes the first range.
    first = ClaimLocked();
    started_ = true;
  }
  changed_.notify_all();
  uint64_t at = from;
  if (first && !RenderOwn(engine, at, *first, room, emit)) return false;
  for (;;) {
    if (!Drain(emit)) return false;
    Range* r = nullptr;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      // Having nothing left to claim is not the end: ranges claimed by helpers must be handed on
      // first.
      if (ranges_.empty() && (ended_ || next_ >= end_)) return true;
      r = ClaimLocked();
      if (!r) {
        // Nothing to claim now: wait for the range at the front.
        if (st::StopSignal()) return false;
        // The wait is bounded because a signal does not notify changed_; the stop is noticed on
        // the next round.
        changed_.wait_for(lock, kSignalPoll, [this] {
          return ranges_.empty() || ranges_.front().state != State::kRendering;
        });
        continue;
      }
    }
    if (!RenderOwn(engine, at, *r, room, emit)) return false;
  }
}

}  // namespace vz::xmrender
