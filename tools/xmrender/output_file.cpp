// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool IsNullDevice(const struct stat& st) {
  struct stat null {};
  return S_ISCHR(st.st_mode) && stat("/dev/null", &null) == 0 && st.st_rdev == null.st_rdev;
}

}  // namespace

OutputPlace PlaceOf(const std::string& path) {
  OutputPlace place;
  struct stat st {};
  if (path == "-" ? fstat(STDOUT_FILENO, &st) == 0 : stat(path.c_str(), &st) == 0) {
    place.exists = place.known = true;
  } else if (path != "-" && !path.empty() && path.back() != '/' &&
             stat(FolderOf(path).c_str(), &st) == 0) {
    place.known = true;
    place.name = BaseOf(path);
  }
  if (place.exists && IsNullDevice(st)) place.known = false;
  place.device = st.st_dev;
  place.inode = st.st_ino;
  return place;
}

bool SamePlace(const OutputPlace& a, const OutputPlace& b) {
  return a.known && b.known && a.exists == b.exists && a.device == b.device && a.inode == b.inode &&
         a.name == b.name;
}

OutputFile::~OutputFile() {
  Abandon();
}

bool OutputFile::Fail(const std::string& what) {
  if (!failed_.exchange(true)) std::fprintf(stderr, "%s: %s\n", program_, what.c_str());
  return false;
}

bool OutputFile::Open(const char* program, const std::string& path, const struct stat* input) {
  program_ = program;
  shown_ = path == "-" ? "standard output" : path;
  if (path == "-") {
    if (isatty(STDOUT_FILENO))
      return Fail("standard output is a terminal; give a file name or redirect it");
    fd_ = STDOUT_FILENO;
  }
  struct stat st {};
  const bool exists = fd_ >= 0 ? fstat(fd_, &st) == 0 : stat(path.c_str(), &st) == 0;
  if (exists && input && st.st_dev == input->st_dev && st.st_ino == input->st_ino)
    return Fail(shown_ + " is the song being read; it is left as it is");
  if (fd_ >= 0) return true;
  if (exists && S_ISDIR(st.st_mode)) return Fail("cannot write " + path + ": it is a folder");
  if (exists && !S_ISREG(st.st_mode)) {
    // A device or a pipe cannot be replaced: write straight into it.
    fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
    owns_fd_ = true;
    return true;
  }
  // A link is followed, so the file it names is replaced rather than the link.
  char resolved[PATH_MAX];
  target_ = exists && realpath(path.c_str(), resolved) ? resolved : path;
  mode_ = exists ? (st.st_mode & 07777) : NewFileMode();
  replacing_ = exists;
  if (exists && access(target_.c_str(), W_OK) != 0)
    return Fail("cannot write " + path + ": " + std::strerror(errno));
  std::string pattern = FolderOf(target_) + "/." + BaseOf(target_) + ".XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
  owns_fd_ = true;
  temporary_ = pattern;
  return true;
}

bool OutputFile::Write(const void* data, size_t size) {
  return WriteAll(data, size, -1);
}

bool OutputFile::WriteAt(const void* data, size_t size, off_t offset) {
  return WriteAll(data, size, offset);
}

bool OutputFile::WriteAll(const void* data, size_t size, off_t offset) {
  const char* p = static_cast<const char*>(data);
  off_t at = offset < 0 ? written_ : offset;
  while (size > 0) {
    const ssize_t n = offset < 0 ? write(fd_, p, size) : pwrite(fd_, p, size, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return Fail("cannot write " + shown_ + ": " + std::strerror(n < 0 ? errno : EIO));
    // Replacing a file, the data must be on the disk before the rename: its writing
    // starts now, so the render overlaps it and the last wait is short.
    if (replacing_) sync_file_range(fd_, at, n, SYNC_FILE_RANGE_WRITE);
    p += n;
    size -= static_cast<size_t>(n);
    at += n;
    if (offset < 0) written_ = at;
  }
  return true;
}

bool OutputFile::Rewrite(const void* data, size_t size) {
  if (lseek(fd_, 0, SEEK_SET) != 0) return false;
  written_ = 0;
  return Write(data, size);
}

bool OutputFile::Commit() {
  if (!owns_fd_) return true;
  const int fd = fd_;
  fd_ = -1;
  owns_fd_ = false;
  if (temporary_.empty()) {
    if (close(fd) != 0) return Fail("cannot write " + shown_ + ": " + std::strerror(errno));
    return true;
  }
  // Over an existing file the data reaches the disk before the name does, so a crash
  // cannot leave an empty file where the old one was. A new file has nothing to lose:
  // waiting for the disk would only double the time the render takes.
  const bool ok = fchmod(fd, mode_) == 0 && (!replacing_ || fsync(fd) == 0);
  const int error = errno;
  if (close(fd) != 0 || !ok) {
    Abandon();
    return Fail("cannot write " + shown_ + ": " + std::strerror(ok ? errno : error));
  }
  if (rename(temporary_.c_str(), target_.c_str()) != 0) {
    const int renameError = errno;
    Abandon();
    return Fail("cannot write " + shown_ + ": " + std::strerror(renameError));
  }
  temporary_.clear();
  return true;
}

void OutputFile::Abandon() {
  if (owns_fd_ && fd_ >= 0) close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  if (!temporary_.empty()) unlink(temporary_.c_str());
  temporary_.clear();
}
