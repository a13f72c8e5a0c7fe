// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace vz::player {

// Where the loader reads a song from. Reads past the end deliver nothing but
// still move the position on by the full amount asked for, so a truncated
// song loads with zeros (or the bytes last read) where its data is missing.
class SongSource {
 public:
  virtual ~SongSource() = default;

  // Prepares the source for reading from position 0. False when the data
  // cannot be reached at all (a file that does not open).
  virtual bool Open() = 0;
  virtual void Close() = 0;

  // Copies min(n, size - position) bytes to dst (none when that is zero or
  // less) and advances the position by n.
  virtual void Read(void* dst, uint32_t n) = 0;

  // Moves to offset (absolute) or position + offset (relative) when the
  // target lies in 0..size; otherwise the position stays.
  void Seek(int64_t offset, bool relative);

  uint64_t position() const { return position_; }
  uint64_t size() const { return size_; }

 protected:
  uint64_t position_ = 0;
  uint64_t size_ = 0;
};

// A song held in memory (also used for embedded resources).
class MemorySongSource final : public SongSource {
 public:
  MemorySongSource(const void* data, uint32_t size);
  bool Open() override;
  void Close() override {}
  void Read(void* dst, uint32_t n) override;

 private:
  const uint8_t* data_;
  uint32_t data_size_;
};

// A song read from a file through an 8192-byte buffer that holds one aligned
// 8192-byte stretch of the file. The size is unknown, so it is 0xFFFFFFFF.
class FileSongSource final : public SongSource {
 public:
  static constexpr uint32_t kBufferSize = 8192;

  explicit FileSongSource(std::string path);
  ~FileSongSource() override;
  FileSongSource(const FileSongSource&) = delete;
  FileSongSource& operator=(const FileSongSource&) = delete;

  bool Open() override;
  void Close() override;
  void Read(void* dst, uint32_t n) override;

 private:
  // Reads up to n bytes at file offset `at` into dst and returns how many the
  // file had; what lies past its end is left as it was.
  uint32_t ReadFileAt(uint64_t at, void* dst, uint32_t n);

  std::string path_;
  std::FILE* file_ = nullptr;
  uint8_t buffer_[kBufferSize] = {};
  bool buffer_valid_ = false;
  uint32_t buffer_fill_ = 0;  // bytes of the stretch the file really has
  uint64_t buffer_start_ = 0;
};

}  // namespace vz::player
