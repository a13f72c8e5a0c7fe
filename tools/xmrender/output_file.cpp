// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/output_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>

namespace vz::xmrender {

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

constexpr char kTemporaryInfix[] = ".xmrender-";
constexpr size_t kTemporarySuffix = 6;  // the XXXXXX of mkostemp
constexpr char kMarkValue[] = "partial render";

// ".NAME.xmrender-" for a target NAME: the start of its temporary files' names.
std::string TemporaryPrefix(const std::string& target) {
  return "." + BaseOf(target) + kTemporaryInfix;
}

bool IsTemporaryOf(const char* entry, const std::string& prefix) {
  const size_t length = std::strlen(entry);
  if (length != prefix.size() + kTemporarySuffix ||
      prefix.compare(0, prefix.size(), entry, prefix.size()) != 0)
    return false;
  for (size_t i = prefix.size(); i < length; ++i)
    if (!std::isalnum(static_cast<unsigned char>(entry[i]))) return false;
  return true;
}

// Removes the named temporary files of renders into target that were killed: the
// name alone could be a user's, so only a regular file that carries the mark and
// that no running render holds locked goes.
void RemoveLeftovers(const std::string& target) {
  const std::string folder = FolderOf(target);
  const std::string prefix = TemporaryPrefix(target);
  DIR* dir = opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryOf(entry->d_name, prefix)) continue;
    const int fd =
        openat(dirfd(dir), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st {};
    char mark[sizeof kMarkValue] = {};
    const bool ours = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) &&
                      fgetxattr(fd, OutputFile::kMarkName, mark, sizeof mark) ==
                          static_cast<ssize_t>(sizeof kMarkValue - 1) &&
                      std::memcmp(mark, kMarkValue, sizeof kMarkValue - 1) == 0;
    if (ours && flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Still the file just looked at, not one a new render has put under that name.
      struct stat now {};
      if (fstatat(dirfd(dir), entry->d_name, &now, AT_SYMLINK_NOFOLLOW) == 0 &&
          now.st_dev == st.st_dev && now.st_ino == st.st_ino)
        unlinkat(dirfd(dir), entry->d_name, 0);
    }
    close(fd);
  }
  closedir(dir);
}

std::string RandomSuffix() {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static std::mt19937 random{std::random_device{}()};
  std::string suffix(kTemporarySuffix, 'X');
  for (char& c : suffix) c = kLetters[random() % (sizeof kLetters - 1)];
  return suffix;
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

const char OutputFile::kMarkName[] = "user.xmrender";

namespace {
bool g_namedTemporaries = false;
}  // namespace

void OutputFile::UseNamedTemporaries(bool named) {
  g_namedTemporaries = named;
}

OutputFile::~OutputFile() {
  if (placed_)
    Settle();
  else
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
  RemoveLeftovers(target_);
  // An unnamed file gets its name through /proc at the end: without /proc the named
  // way is taken now rather than a finished render failing then.
  fd_ = g_namedTemporaries || access("/proc/self/fd", X_OK) != 0
            ? -1
            : open(FolderOf(target_).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd_ >= 0) {
    owns_fd_ = positional_ = unnamed_ = true;
    // It has a name for a moment before it takes the target's: marked, a render
    // killed just then leaves a file the next one knows.
    Mark();
    return true;
  }
  return OpenNamed(path);
}

void OutputFile::Mark() {
  // The lock tells a running render's file from a leftover; without the mark (a
  // file system with no extended attributes) the file is never taken for one.
  flock(fd_, LOCK_EX | LOCK_NB);
  fsetxattr(fd_, kMarkName, kMarkValue, sizeof kMarkValue - 1, 0);
}

bool OutputFile::OpenNamed(const std::string& path) {
  std::string pattern = FolderOf(target_) + "/" + TemporaryPrefix(target_) + "XXXXXX";
  fd_ = mkostemp(pattern.data(), O_CLOEXEC);
  if (fd_ < 0) return Fail("cannot write " + path + ": " + std::strerror(errno));
  owns_fd_ = positional_ = true;
  temporary_ = pattern;
  Mark();
  return true;
}

bool OutputFile::NameUnnamed() {
  const std::string prefix = FolderOf(target_) + "/" + TemporaryPrefix(target_);
  const std::string self = "/proc/self/fd/" + std::to_string(fd_);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name = prefix + RandomSuffix();
    // Through /proc no privilege is needed; AT_EMPTY_PATH would need CAP_DAC_READ_SEARCH.
    if (linkat(AT_FDCWD, self.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
      temporary_ = name;
      unnamed_ = false;
      return true;
    }
    if (errno != EEXIST) return false;
  }
  errno = EEXIST;
  return false;
}

bool OutputFile::Write(const void* data, size_t size) {
  return WriteAll(data, size, -1);
}

bool OutputFile::WriteAt(const void* data, size_t size, off_t offset) {
  return WriteAll(data, size, offset);
}

// Blocks set aside ahead of the writes, a few pieces' worth at a time: the file
// system then finds each written page's block in place instead of reserving it
// then, which takes a good part of the kernel's time for the data. What is left
// past the end is given back by Finish.
constexpr off_t kAllocationAhead = 8 << 20;

void OutputFile::AllocateAhead(off_t end) {
  if (!allocates_ || end <= allocated_) return;
  const off_t from = std::max(allocated_, written_);
  if (fallocate(fd_, FALLOC_FL_KEEP_SIZE, from, end - from + kAllocationAhead) == 0)
    allocated_ = end + kAllocationAhead;
  else
    allocates_ = false;  // not on this file system, or no room: the writes will tell
}

bool OutputFile::ReleaseAhead() {
  if (allocated_ == 0) return true;
  struct stat st {};
  if (fstat(fd_, &st) != 0) return false;
  if (allocated_ <= st.st_size) return true;
  // Cut to the size it has, a file gives back the blocks past its end on most file
  // systems; one that shrinks, on any.
  const off_t size = st.st_size;
  if (ftruncate(fd_, size) != 0 || fstat(fd_, &st) != 0) return false;
  if (static_cast<off_t>(st.st_blocks) * 512 <= size + st.st_blksize) return true;
  return ftruncate(fd_, size + 1) == 0 && ftruncate(fd_, size) == 0;
}

bool OutputFile::WriteAll(const void* data, size_t size, off_t offset) {
  const char* p = static_cast<const char*>(data);
  off_t at = offset < 0 ? written_ : offset;
  if (offset < 0 && positional_ && owns_fd_) AllocateAhead(at + static_cast<off_t>(size));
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
  if (!Finish() || !Place()) return false;
  Settle();
  return true;
}

bool OutputFile::Finish() {
  if (finished_) return true;
  finished_ = true;
  if (!owns_fd_) return true;
  if (!positional_) {
    const int fd = fd_;
    fd_ = -1;
    owns_fd_ = false;
    if (close(fd) != 0) return Fail("cannot write " + shown_ + ": " + std::strerror(errno));
    return true;
  }
  // Over an existing file the data reaches the disk before the name does, so a crash
  // cannot leave an empty file where the old one was. A new file has nothing to lose:
  // waiting for the disk would only double the time the render takes.
  const bool ok = ReleaseAhead() && fchmod(fd_, mode_) == 0 && (!replacing_ || fsync(fd_) == 0) &&
                  (!unnamed_ || NameUnnamed());
  const int error = errno;
  if (!ok) {
    Abandon();
    return Fail("cannot write " + shown_ + ": " + std::strerror(error));
  }
  // The lock and the mark stay on the file until its name is the target's: a
  // render killed before then leaves a file the next one knows for a leftover.
  return true;
}

bool OutputFile::Place() {
  if (temporary_.empty()) return true;
  bool ok;
  if (replacing_) {
    // Swapped, the old file stays under the temporary name until every output is
    // in place, and can be put back if one is not.
    exchanged_ =
        renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0;
    ok = exchanged_ ||
         ((errno == EINVAL || errno == ENOSYS) && rename(temporary_.c_str(), target_.c_str()) == 0);
  } else {
    // A file that appeared meanwhile is someone else's: it is not written over.
    ok =
        renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) == 0 ||
        ((errno == EINVAL || errno == ENOSYS) && rename(temporary_.c_str(), target_.c_str()) == 0);
  }
  if (!ok) {
    const int error = errno;
    Abandon();
    return Fail("cannot write " + shown_ + ": " + std::strerror(error));
  }
  placed_ = true;
  fremovexattr(fd_, kMarkName);
  if (!exchanged_) temporary_.clear();
  return true;
}

void OutputFile::Settle() {
  if (exchanged_) unlink(temporary_.c_str());
  exchanged_ = placed_ = false;
  temporary_.clear();
  Abandon();
}

void OutputFile::Restore() {
  if (placed_ && exchanged_) {
    if (renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0)
      unlink(temporary_.c_str());
  } else if (placed_ && !replacing_) {
    // A new file that is still ours goes again.
    struct stat st {
    }, now{};
    if (fstat(fd_, &st) == 0 && stat(target_.c_str(), &now) == 0 && st.st_dev == now.st_dev &&
        st.st_ino == now.st_ino)
      unlink(target_.c_str());
  }
  exchanged_ = placed_ = false;
  temporary_.clear();
  Abandon();
}

void OutputFile::Abandon() {
  if (owns_fd_ && fd_ >= 0) close(fd_);
  owns_fd_ = false;
  fd_ = -1;
  if (!temporary_.empty() && !placed_) unlink(temporary_.c_str());
  temporary_.clear();
  placed_ = exchanged_ = false;
}

}  // namespace vz::xmrender
