// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Small file helpers over POSIX. Errors that the caller cannot prevent are thrown as
// FileError with a message naming the file and the reason, ready to show to the user.
//
// Writing and deleting act on the file a path names: a symbolic link is followed to its
// target, which changes while the link stays. A file without any write permission is
// read-only for everyone, root included.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vz::platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for an existing regular file (or a link to one); folders do not count.
bool FileExists(const std::string& path);

// Deletes a file; returns whether it was deleted. A read-only file is kept. A file with
// further hard links is emptied instead, so that every name of it is reset alike.
bool DeleteFile(const std::string& path);

// The whole content of a file; throws FileError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Receives the bytes of a file being written, piece by piece.
using ByteSink = std::function<void(std::string_view)>;

// Replaces the file's content as one step: the new bytes go to a temporary file beside it,
// which then takes the old file's place with its owner, group and permissions. A crash or
// a full disk therefore leaves either the old content or the new one, never a truncated
// file. A file with further hard links, or one whose owner the caller cannot give to a new
// file, is written in place instead, after its new size has been reserved on the disk.
// `produce` hands the bytes to the sink it gets, and may be called more than once.
// Throws FileError and leaves the old file untouched when anything fails.
void WriteFileAtomically(const std::string& path,
                         const std::function<void(const ByteSink&)>& produce);
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// Removes the temporary files that a write to `path` left beside it (or beside its link's
// target) when the process was killed in the middle. A temporary still being written by
// another process, or one that may be about to be, is left alone. Returns how many were
// removed.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace vz::platform
