// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Small file helpers over POSIX. Errors that the caller cannot prevent are thrown as
// FileError with a message naming the file and the reason, ready to show to the user.
//
// Writing acts on the file a path names: a symbolic link is followed to its target, which
// changes while the link stays. Deleting removes the path's own name and nothing it points
// to. A file without any write permission is read-only for everyone, root included. Only
// regular files are read, written or deleted; a folder, a pipe or a device is refused.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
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

// True when nothing is there to read: no entry at all, or a link to a file not written
// yet. A folder, a pipe or a link loop is something, and reading it says what it is.
bool NothingAt(const std::string& path);

// Deletes the path's own name; returns whether it was deleted. A symbolic link is removed
// as a link and its target stays; of a hard-linked file only this name goes. A read-only
// file (or a link to one) is kept, and so is anything that is not a regular file.
bool DeleteFile(const std::string& path);

// The whole content of a regular file; throws FileError when it cannot be read, when it is
// not a regular file, or when it holds more than `max_size` bytes (told by its size before
// anything is read).
std::string ReadWholeFile(const std::string& path, size_t max_size = SIZE_MAX);

// The same, read until two reads in a row agree, so that a file another program is
// writing at that moment is not taken for its whole.
std::string ReadSettledFile(const std::string& path, size_t max_size = SIZE_MAX);

// Which content a file held, as far as a later write needs to know.
struct FileVersion {
  bool exists = false;
  uint64_t size = 0;
  uint64_t hash = 0;

  static FileVersion Of(std::optional<std::string_view> bytes);
  friend bool operator==(const FileVersion&, const FileVersion&) = default;
};

// Receives the bytes of a file being written, piece by piece.
using ByteSink = std::function<void(std::string_view)>;
using Producer = std::function<void(const ByteSink&)>;

// Replaces the file's content as one step: the new bytes go to a temporary file beside it,
// which then takes the old file's place with its owner, group, permissions, ACLs and
// extended attributes. A crash or a full disk therefore leaves either the old content or
// the new one, never a truncated file. A file with further hard links, one whose owner or
// ACL the caller cannot give to a new file, or one in a folder the caller cannot write, is
// written in place instead: a synced copy of the old content is kept beside it (or in the
// user's state folder) until the new content is synced, and RemoveStaleTemporaries puts
// it back should the write not finish.
// `produce` hands the bytes to the sink it gets, and may be called more than once.
// Throws FileError and leaves the old file as it was when anything fails.
void WriteFileAtomically(const std::string& path, const Producer& produce);
void WriteFileAtomically(const std::string& path, const std::string& bytes);

// Gets what the file holds instead of the version the content was made from (nothing when
// the file is gone); from then on `produce` writes the content merged with it.
using Remerge = std::function<void(const std::optional<std::string>& found)>;

// The same for content made from `based_on`: when the file turns out to hold something
// else at the moment of the replacement (another program wrote it meanwhile), what it held
// is handed to `remerge` and the merged content is written over it, until what is replaced
// is what the content was made from. Returns the version written.
FileVersion ReplaceFileMerging(const std::string& path, const FileVersion& based_on,
                               const Producer& produce, const Remerge& remerge);

// Cleans up after a write to `path` that was killed in the middle: removes the panel's own
// temporaries beside the file (or beside its link's target), and puts back the old content
// of a file whose in-place write did not finish. Files the panel did not write, and those
// another save is still using, are left alone. Returns how many were handled.
int RemoveStaleTemporaries(const std::string& path);

}  // namespace vz::platform
