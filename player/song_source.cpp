// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "player/song_source.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vz::player {

// Moves the position that both Read methods start from. A target below 0 or past size_ leaves it
// unchanged; size_ itself is accepted.
void SongSource::Seek(int64_t offset, bool relative) {
  const int64_t target = relative ? static_cast<int64_t>(position_) + offset : offset;
  if (target >= 0 && static_cast<uint64_t>(target) <= size_)
    position_ = static_cast<uint64_t>(target);
}

// A null pointer gets size 0, so Read never copies from it.
MemorySongSource::MemorySongSource(const void* data, uint32_t size)
    : data_(static_cast<const uint8_t*>(data)), data_size_(data ? size : 0) {
  size_ = data_size_;
}

bool MemorySongSource::Open() {
  position_ = 0;
  return true;
}

void MemorySongSource::Read(void* dst, uint32_t n) {
  if (n != 0 && position_ < size_) {
    const uint64_t count = std::min<uint64_t>(n, size_ - position_);
    std::memcpy(dst, data_ + position_, static_cast<size_t>(count));
  }
  // Advances by the full request even when fewer bytes were copied: with size 10 and position 8,
  // reading 4 copies 2, leaves the rest of dst untouched and ends at 12.
  position_ += n;
}

FileSongSource::FileSongSource(std::string path) : path_(std::move(path)) {
  // The real length is not measured here; the end of the file shows up as a short count from
  // ReadFileAt.
  size_ = 0xFFFFFFFFu;
}

FileSongSource::~FileSongSource() {
  Close();
}

bool FileSongSource::Open() {
  Close();
  position_ = 0;
  buffer_valid_ = false;
  file_ = std::fopen(path_.c_str(), "rb");
  return file_ != nullptr;
}

void FileSongSource::Close() {
  if (file_) std::fclose(file_);
  file_ = nullptr;
  buffer_valid_ = false;
}

uint32_t FileSongSource::ReadFileAt(uint64_t at, void* dst, uint32_t n) {
  if (!file_ || n == 0) return 0;
  if (std::fseek(file_, static_cast<long>(at), SEEK_SET) != 0) return 0;
  const size_t got = std::fread(dst, 1, n, file_);
  std::clearerr(file_);
  return static_cast<uint32_t>(got);
}

void FileSongSource::Read(void* dst, uint32_t n) {
  uint8_t* out = static_cast<uint8_t*>(dst);
  uint64_t pos = position_;
  uint64_t left = position_ < size_ ? std::min<uint64_t>(n, size_ - position_) : 0;
  while (left > 0) {
    if (buffer_valid_ && pos >= buffer_start_ && pos < buffer_start_ + kBufferSize) {
      const uint64_t count = std::min<uint64_t>(left, buffer_start_ + kBufferSize - pos);
      // Only the bytes the file really had are delivered; a short stretch at
      // the end of the file must not hand out what an earlier stretch left.
      const uint64_t filled_end = buffer_start_ + buffer_fill_;
      if (pos < filled_end) {
        const uint64_t real = std::min<uint64_t>(count, filled_end - pos);
        std::memcpy(out, buffer_ + (pos - buffer_start_), static_cast<size_t>(real));
      }
      // Steps over the bytes the file lacked too, so the loop ends; their places in dst stay
      // unwritten.
      out += count;
      pos += count;
      left -= count;
      continue;
    }
    const uint64_t end = pos + left;
    // The mask needs kBufferSize to be a power of two. If it were 4096, pos 100 and left 10000
    // would give boundary 8192: 8092 bytes go straight to dst, the last 1908 through the buffer.
    const uint64_t last_boundary = end & ~static_cast<uint64_t>(kBufferSize - 1);
    if (last_boundary > pos) {
      // Whole stretches before the request's last boundary bypass the buffer.
      const uint64_t count = last_boundary - pos;
      ReadFileAt(pos, out, static_cast<uint32_t>(count));
      out += count;
      pos += count;
      left -= count;
      continue;
    }
    buffer_start_ = pos & ~static_cast<uint64_t>(kBufferSize - 1);
    // Valid even if nothing could be read: the next turn then takes the buffered branch and moves
    // on instead of refilling forever.
    buffer_valid_ = true;
    buffer_fill_ = ReadFileAt(buffer_start_, buffer_, kBufferSize);
  }
  position_ += n;
}

}  // namespace vz::player
