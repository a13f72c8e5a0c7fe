// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/piece_writer.h"

#include <algorithm>
#include <cstring>

namespace vz::xmrender {

// Two buffers trade places in HandOn: the caller fills filling_ without a lock while the thread
// writes writing_. The thread starts in the body, once every member it uses is initialised.
PieceWriter::PieceWriter(OutputFile& out, size_t piece_bytes)
    : out_(out),
      piece_bytes_(piece_bytes),
      capacity_(2 * piece_bytes),
      filling_(new uint8_t[capacity_]),
      writing_(new uint8_t[capacity_]) {
  thread_ = std::thread(&PieceWriter::WriteLoop, this);
}

PieceWriter::~PieceWriter() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  thread_.join();
}

void PieceWriter::WriteLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || busy_; });
    // A stop that comes while a piece is waiting is obeyed only after that piece is written; bytes
    // never handed on are not.
    if (!busy_) return;
    // The lock is off during the write so the caller can go on; busy_ alone keeps HandOn from
    // swapping the buffer away.
    lock.unlock();
    const bool ok = out_.Write(writing_.get(), writing_bytes_);
    lock.lock();
    failed_ = failed_ || !ok;
    busy_ = false;
    changed_.notify_all();
  }
}

bool PieceWriter::HandOn() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !busy_; });
  if (failed_) return false;
  if (filled_ == 0) return true;
  filling_.swap(writing_);
  handed_on_ = true;
  writing_bytes_ = filled_;
  filled_ = 0;
  busy_ = true;
  changed_.notify_all();
  return true;
}

// A piece holds two pieces' worth and is handed on once it holds one.
uint8_t* PieceWriter::Reserve() {
  if (filled_ >= piece_bytes_ && !HandOn()) return nullptr;
  return filling_.get() + filled_;
}

void PieceWriter::Commit(size_t bytes) {
  filled_ += bytes;
}

bool PieceWriter::Add(const void* data, size_t bytes) {
  const uint8_t* from = static_cast<const uint8_t*>(data);
  while (bytes > 0) {
    uint8_t* space = Reserve();
    if (!space) return false;
    // With pieces of 4 bytes and a capacity of 8, adding 10 to an empty buffer copies 8, hands
    // them on, then copies 2.
    const size_t n = std::min(bytes, capacity_ - filled_);
    std::memcpy(space, from, n);
    Commit(n);
    from += n;
    bytes -= n;
  }
  return true;
}

bool PieceWriter::PatchStart(const void* data, size_t bytes) {
  if (handed_on_ || bytes > filled_) return false;
  std::memcpy(filling_.get(), data, bytes);
  return true;
}

bool PieceWriter::Flush() {
  if (!HandOn()) return false;
  std::unique_lock<std::mutex> lock(mutex_);
  // HandOn reports only earlier pieces, so the last one needs this second wait.
  changed_.wait(lock, [this] { return !busy_; });
  return !failed_;
}

}  // namespace vz::xmrender
