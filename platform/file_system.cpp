// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

namespace vz::platform {
namespace {

// mkstemp replaces the X's with letters and digits. A temporary is locked (flock) from
// before its first byte is written until it has taken the file's place or been removed.
constexpr std::string_view kTemporaryPrefix = ".settings-";
constexpr std::string_view kTemporaryPattern = ".settings-XXXXXX";

[[noreturn]] void Fail(const std::string& action, const std::string& path, int error) {
  throw FileError("Cannot " + action + " file \"" + path + "\": " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file that `path` names once every symbolic link is followed; the last one may point
// to a file that does not exist yet. Sets errno and returns false on a loop or an error.
bool ResolveLinks(const std::string& path, std::string* target) {
  std::string current = path;
  for (int hops = 0; hops < 40; ++hops) {
    struct stat st {};
    if (::lstat(current.c_str(), &st) != 0) {
      if (errno != ENOENT) return false;
      *target = current;
      return true;
    }
    if (!S_ISLNK(st.st_mode)) {
      *target = current;
      return true;
    }
    std::vector<char> link(PATH_MAX + 1);
    const ssize_t n = ::readlink(current.c_str(), link.data(), link.size());
    if (n < 0) return false;
    if (static_cast<size_t>(n) >= link.size()) {
      errno = ENAMETOOLONG;
      return false;
    }
    const std::string next(link.data(), static_cast<size_t>(n));
    current = next.starts_with('/') ? next : FolderOf(current) + "/" + next;
  }
  errno = ELOOP;
  return false;
}

std::string ResolveOrFail(const std::string& action, const std::string& path) {
  std::string target;
  if (!ResolveLinks(path, &target)) Fail(action, path, errno);
  return target;
}

// Write permission as the file itself grants it: a file that grants it to nobody is
// read-only for root as well, as the visualizer's users expect of a read-only file.
bool MayWrite(const std::string& path, const struct stat& st) {
  if ((st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    errno = EACCES;
    return false;
  }
  return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

struct WriteFailure {
  int error;
};

// Hands the produced bytes to `fd`; a failed write is thrown as WriteFailure.
void Produce(int fd, const std::function<void(const ByteSink&)>& produce) {
  produce([fd](std::string_view piece) {
    if (!WriteAll(fd, piece)) throw WriteFailure{errno};
  });
}

off_t ProducedSize(const std::function<void(const ByteSink&)>& produce) {
  off_t size = 0;
  produce([&size](std::string_view piece) { size += static_cast<off_t>(piece.size()); });
  return size;
}

// For a file that a new file cannot replace without losing its links or its owner. The
// new size is reserved first, so a full disk stops the write before anything changed.
void WriteInPlace(const std::string& path, const std::string& target, const struct stat& old,
                  const std::function<void(const ByteSink&)>& produce) {
  const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) Fail("write", path, errno);
  const off_t size = ProducedSize(produce);
  int error = 0;
  if (size > old.st_size) {
    error = ::posix_fallocate(fd, 0, size);
    if (error == EOPNOTSUPP || error == EINVAL) error = 0;  // the write itself will tell
    if (error != 0 && ::ftruncate(fd, old.st_size) != 0) error = errno;
  }
  if (error == 0) {
    try {
      Produce(fd, produce);
      if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) error = errno;
    } catch (const WriteFailure& failure) {
      error = failure.error;
    }
  }
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail("write", path, error);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

bool IsTemporaryName(std::string_view name) {
  if (name.size() != kTemporaryPattern.size() || !name.starts_with(kTemporaryPrefix)) return false;
  for (char c : name.substr(kTemporaryPrefix.size()))
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return true;
}

// A temporary is abandoned when its lock is free although it holds bytes: its writer took
// the lock before the first byte and kept it until the name was gone. An empty one may
// belong to a writer that has not taken its lock yet, and is left alone.
bool RemoveIfAbandoned(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  bool removed = false;
  struct stat held {};
  struct stat named {};
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) &&
      held.st_size > 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
      named.st_dev == held.st_dev && named.st_ino == held.st_ino)
    removed = ::unlinkat(folder, name, 0) == 0;
  ::close(fd);
  return removed;
}

}  // namespace

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool DeleteFile(const std::string& path) {
  std::string target;
  struct stat st {};
  if (!ResolveLinks(path, &target) || ::stat(target.c_str(), &st) != 0 || !MayWrite(target, st))
    return false;
  // unlink would leave the other names with the old settings.
  if (S_ISREG(st.st_mode) && st.st_nlink > 1) return ::truncate(target.c_str(), 0) == 0;
  return ::unlink(target.c_str()) == 0;
}

std::string ReadWholeFile(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) Fail("read", path, errno);
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      const int error = errno;
      ::close(fd);
      Fail("read", path, error);
    }
    bytes.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return bytes;
}

void WriteFileAtomically(const std::string& path,
                         const std::function<void(const ByteSink&)>& produce) {
  const std::string target = ResolveOrFail("write", path);
  struct stat old {};
  const bool existed = ::stat(target.c_str(), &old) == 0;
  if (existed) {
    if (S_ISDIR(old.st_mode)) Fail("write", path, EISDIR);
    if (!MayWrite(target, old)) Fail("write", path, errno);
    if (S_ISREG(old.st_mode) && old.st_nlink > 1) return WriteInPlace(path, target, old, produce);
  }

  std::string temp = FolderOf(target) + "/" + std::string(kTemporaryPattern);
  const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
  if (fd < 0) Fail("write", path, errno);
  int error = 0;
  if (::flock(fd, LOCK_EX) != 0) error = errno;
  if (error == 0 && existed && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // A new file would belong to the caller, not to the file's owner.
    ::unlink(temp.c_str());
    ::close(fd);
    return WriteInPlace(path, target, old, produce);
  }
  if (error == 0 && ::fchmod(fd, existed ? (old.st_mode & 07777) : NewFileMode()) != 0)
    error = errno;
  if (error == 0) {
    try {
      Produce(fd, produce);
      if (::fsync(fd) != 0 || ::rename(temp.c_str(), target.c_str()) != 0) error = errno;
    } catch (const WriteFailure& failure) {
      error = failure.error;
    } catch (...) {
      ::unlink(temp.c_str());
      ::close(fd);
      throw;
    }
  }
  // The name goes while the lock is held, so no other process takes it for abandoned.
  if (error != 0) ::unlink(temp.c_str());
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error != 0) Fail("write", path, error);
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  WriteFileAtomically(path, [&bytes](const ByteSink& sink) { sink(bytes); });
}

int RemoveStaleTemporaries(const std::string& path) {
  std::vector<std::string> folders = {FolderOf(path)};
  std::string target;
  if (ResolveLinks(path, &target) && FolderOf(target) != folders.front())
    folders.push_back(FolderOf(target));
  int removed = 0;
  for (const std::string& folder : folders) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = ::readdir(dir)) {
      if (IsTemporaryName(entry->d_name) && RemoveIfAbandoned(::dirfd(dir), entry->d_name))
        ++removed;
    }
    ::closedir(dir);
  }
  return removed;
}

}  // namespace vz::platform
