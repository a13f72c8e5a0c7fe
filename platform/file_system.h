// Small file helpers over POSIX. Errors that the caller cannot prevent are thrown as
// FileError with a message naming the file and the reason, ready to show to the user.
#pragma once

#include <stdexcept>
#include <string>

namespace vz::platform {

class FileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// True for an existing regular file (or a link to one); folders do not count.
bool FileExists(const std::string& path);

// Deletes a file; returns whether it was deleted. A file the user may not write (read-only)
// is kept, as on systems where the file's own permission guards its deletion.
bool DeleteFile(const std::string& path);

// The whole content of a file; throws FileError when it cannot be read.
std::string ReadWholeFile(const std::string& path);

// Replaces the file's content as one step: the new bytes go to a temporary file in the same
// folder, which then takes the old file's place (and its permissions). A crash or a full
// disk therefore leaves either the old content or the new one, never a truncated file.
// Throws FileError and leaves the old file untouched when anything fails.
void WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace vz::platform
