// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Where xmrender writes: standard output for "-", straight into an existing
// device or pipe, and otherwise a temporary file beside the target that is
// put in its place only once everything is written. A failed or interrupted
// render so leaves no partial file and an existing one as it was.
//
// The temporary file has no name (O_TMPFILE) where the file system allows it, so
// even kill -9 leaves nothing behind; it gets one just before it takes the
// target's place. Elsewhere it is named ".NAME.xmrender-XXXXXX" and marked with
// an extended attribute, and such a file that no running xmrender holds locked is
// a leftover of one that was killed: the next render into that folder removes it.

#include <sys/stat.h>

#include <atomic>
#include <cstddef>
#include <string>

namespace vz::xmrender {

// Where an output lands: the file itself when it exists (its device and inode,
// through links), else the folder it would be made in and its name there. Two
// different names for one place compare equal.
struct OutputPlace {
  bool exists = false;
  dev_t device = 0;
  ino_t inode = 0;
  std::string name;    // only when it does not exist
  bool known = false;  // false when the place could not be found out
};
OutputPlace PlaceOf(const std::string& path);  // "-": standard output
// True when writing both would mix two outputs in one file. The null device takes
// any number of outputs.
bool SamePlace(const OutputPlace& a, const OutputPlace& b);

class OutputFile {
 public:
  OutputFile() = default;
  ~OutputFile();
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Prepares path ("-": standard output) for writing. Refuses (printing why on
  // standard error) the file the song is read from, a folder, standard output on a
  // terminal, and a folder where no file can be created.
  bool Open(const char* program, const std::string& path, const struct stat* input);

  // Writes everything or fails, printing why.
  bool Write(const void* data, size_t size);

  // Rewrites the start of the output where it can be sought; false otherwise
  // (nothing printed: the caller decides).
  bool Rewrite(const void* data, size_t size);

  // Whether WriteAt can be used: the output is a file of its own (the
  // temporary one), not standard output or a device.
  bool Positional() const { return positional_; }
  // Writes everything at the offset, leaving where Write goes on; from
  // another thread too, beside Write. False (printed) on failure.
  bool WriteAt(const void* data, size_t size, off_t offset);

  // The descriptor written to, for a library that writes by itself.
  int fd() const { return fd_; }

  // Puts the file in place; false (printed) when that fails. Commit is Finish and
  // Place; where several outputs must all change or none, each is finished first,
  // then placed, then Settled (or, where one fails, the placed ones Restored).
  bool Commit();
  // Everything but the name: the data on the disk, the mode, a name of its own
  // beside the target. False (printed) on failure.
  bool Finish();
  // Takes the target's place (the old file kept until Settle). False (printed).
  bool Place();
  // Drops the old file that Place kept.
  void Settle();
  // Puts the old file back after Place, where the file system allows it.
  void Restore();

  // Drops the temporary file, if any.
  void Abandon();

  // A named temporary file's mark, for tests.
  static const char kMarkName[];
  // Takes the way of a file system without unnamed files (for tests).
  static void UseNamedTemporaries(bool named);

  const std::string& name() const { return shown_; }

 private:
  // Prints why, once: writers on several threads may each fail after the first.
  bool Fail(const std::string& what);
  // Write (offset -1) or WriteAt.
  bool WriteAll(const void* data, size_t size, off_t offset);
  // Sets the file's blocks aside up to past `end`, where the file system can.
  void AllocateAhead(off_t end);
  // Gives back those past the file's end; false (errno set) on failure.
  bool ReleaseAhead();
  // A named temporary file beside the target, marked and locked.
  bool OpenNamed(const std::string& path);
  // Locks the temporary file and marks it as a render's.
  void Mark();
  // Links the unnamed file under a fresh temporary name.
  bool NameUnnamed();

  const char* program_ = "";
  std::string shown_;      // the name in messages
  std::string target_;     // the file renamed into place
  std::string temporary_;  // its name; empty while it has none
  bool positional_ = false;
  bool unnamed_ = false;  // an O_TMPFILE file that has no name yet
  bool finished_ = false;
  bool exchanged_ = false;  // Place swapped the old file under temporary_
  bool placed_ = false;
  int fd_ = -1;
  bool owns_fd_ = false;
  mode_t mode_ = 0;
  bool replacing_ = false;  // the target existed: its old content is kept safe
  off_t written_ = 0;       // the file offset writes go to
  off_t allocated_ = 0;     // blocks are set aside up to here
  bool allocates_ = true;   // until the file system refuses
  std::atomic<bool> failed_ = false;
};

}  // namespace vz::xmrender
