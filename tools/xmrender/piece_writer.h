// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Hands the WAV to its file in large pieces, written by a thread of its own: the
// kernel's copy of one piece overlaps the render of the next, and blocks are
// rendered straight into the piece, so no byte is copied twice in the program.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "tools/xmrender/output_file.h"

namespace vz::xmrender {

class PieceWriter {
 public:
  // Pieces are handed on once they hold at least pieceBytes.
  PieceWriter(OutputFile& out, size_t piece_bytes);
  ~PieceWriter();  // waits for the writing thread
  PieceWriter(const PieceWriter&) = delete;
  PieceWriter& operator=(const PieceWriter&) = delete;

  // Room for at least one piece's worth at the end of the current piece; nullptr
  // when an earlier piece failed to be written.
  uint8_t* Reserve();
  // Counts in `bytes` of the room last reserved.
  void Commit(size_t bytes);
  bool Add(const void* data, size_t bytes);

  // True when the next Reserve hands the current piece on.
  bool PieceFull() const { return filled_ >= piece_bytes_; }
  // Rewrites the output's first bytes while they are still here; false once they
  // have left.
  bool PatchStart(const void* data, size_t bytes);

  // Writes everything handed so far and waits for it; false (printed) on failure.
  bool Flush();

 private:
  bool HandOn();  // gives the current piece to the thread
  void WriteLoop();

  OutputFile& out_;
  const size_t piece_bytes_;
  const size_t capacity_;  // of each buffer: two pieces' worth
  // Allocated untouched: the pages a short render never reaches cost nothing.
  std::unique_ptr<uint8_t[]> filling_;  // the piece being rendered into
  size_t filled_ = 0;
  bool handed_on_ = false;  // a piece has left

  std::mutex mutex_;
  std::condition_variable changed_;
  std::unique_ptr<uint8_t[]> writing_;  // the piece the thread writes, when busy_
  size_t writing_bytes_ = 0;
  bool busy_ = false;
  bool failed_ = false;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace vz::xmrender
