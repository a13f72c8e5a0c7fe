// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

namespace vz::platform {
namespace {

// The panel's temporaries carry the hash of the content they were made for in their names.
// A file of such a name is only taken for one of them when its content has that hash, so
// nothing the user made, under any name, is ever removed or copied back.
//   .vizmora-new-<new>-<old>.<pid>          the new content, before it takes the file's
//                                           place; afterwards it holds the old content
//   .vizmora-old-<dev>-<ino>-<old>-<new>.<pid>
//                                           the old content of file <dev>:<ino>, while it
//                                           is written in place
constexpr std::string_view kNewPrefix = ".vizmora-new-";
constexpr std::string_view kOldPrefix = ".vizmora-old-";

// A file that changes at every read is given up on after this many.
constexpr int kReadRounds = 100;
// Saves that keep meeting another program's new content give up after this many rounds.
constexpr int kMergeRounds = 50;
// An in-place write ends within this many seconds of its copy; a file changed later than
// that was changed by someone else, after the write was cut off.
constexpr time_t kWriteSeconds = 60;

[[noreturn]] void Fail(const std::string& action, const std::string& path, int error) {
  throw FileError("Cannot " + action + " file \"" + path + "\": " + std::strerror(error));
}

[[noreturn]] void FailNotRegular(const std::string& action, const std::string& path, mode_t mode) {
  if (S_ISDIR(mode)) Fail(action, path, EISDIR);
  const char* what = S_ISFIFO(mode)                   ? "a named pipe (FIFO)"
                     : S_ISSOCK(mode)                 ? "a socket"
                     : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                      : "not a file";
  throw FileError("Cannot " + action + " file \"" + path + "\": it is " + what +
                  ", not a regular file");
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Hex(uint64_t value) {
  char text[17];
  std::snprintf(text, sizeof text, "%016" PRIx64, value);
  return text;
}

class Hasher {
 public:
  void Add(std::string_view bytes) {
    for (char c : bytes) hash_ = (hash_ ^ static_cast<unsigned char>(c)) * 1099511628211u;
    size_ += bytes.size();
  }
  FileVersion Version() const { return {true, size_, hash_}; }

 private:
  uint64_t hash_ = 14695981039346656037u;
  uint64_t size_ = 0;
};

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
    if (next.starts_with('/')) {
      current = next;
    } else {
      current = FolderOf(current);
      current += '/';
      current += next;
    }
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
FileVersion Produce(int fd, const Producer& produce) {
  Hasher hasher;
  produce([fd, &hasher](std::string_view piece) {
    if (!WriteAll(fd, piece)) throw WriteFailure{errno};
    hasher.Add(piece);
  });
  return hasher.Version();
}

FileVersion Measure(const Producer& produce) {
  Hasher hasher;
  produce([&hasher](std::string_view piece) { hasher.Add(piece); });
  return hasher.Version();
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

std::string ReadFd(int fd, const std::string& path, size_t max_size) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) Fail("read", path, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular("read", path, st.st_mode);
  if (static_cast<uint64_t>(st.st_size) > max_size) Fail("read", path, EFBIG);
  std::string bytes;
  bytes.reserve(static_cast<size_t>(st.st_size));
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail("read", path, errno);
    }
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > max_size) Fail("read", path, EFBIG);
  }
  return bytes;
}

// Owns a descriptor; closes it at the end of the scope.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  void Reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  // Closes now, for the error close may report.
  int Close() {
    const int result = ::close(fd_);
    fd_ = -1;
    return result;
  }

 private:
  int fd_;
};

std::string StateFolder() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  if (state_home != nullptr && state_home[0] == '/')
    return std::string(state_home) + "/vizmora-panel";
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') return std::string();
  return std::string(home) + "/.local/state/vizmora-panel";
}

bool ListAttributes(int fd, std::vector<std::string>* names) {
  names->clear();
  const ssize_t size = ::flistxattr(fd, nullptr, 0);
  if (size < 0) return errno == ENOTSUP;
  std::vector<char> list(static_cast<size_t>(size) + 1);
  const ssize_t got = ::flistxattr(fd, list.data(), list.size());
  if (got < 0) return false;
  for (size_t at = 0; at < static_cast<size_t>(got);) {
    const std::string name(list.data() + at);
    at += name.size() + 1;
    names->push_back(name);
  }
  return true;
}

bool IsAcl(const std::string& name) {
  return name.starts_with("system.posix_acl_");
}

// Gives `to` the extended attributes of `from`, as cp --preserve=all does: what the
// caller may not set (security labels of others, trusted attributes) is left as the
// system makes it. False when an ACL could not be given, as the new file would then grant
// other rights than the old one.
bool CopyAttributes(int from, int to) {
  std::vector<std::string> wanted;
  std::vector<std::string> present;
  if (!ListAttributes(from, &wanted) || !ListAttributes(to, &present)) return false;
  for (const std::string& name : present) {
    // A default ACL of the folder gives a new file an ACL the old one may not have had.
    if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
        ::fremovexattr(to, name.c_str()) != 0 && IsAcl(name))
      return false;
  }
  for (const std::string& name : wanted) {
    const ssize_t size = ::fgetxattr(from, name.c_str(), nullptr, 0);
    if (size < 0) {
      if (IsAcl(name)) return false;
      continue;
    }
    std::vector<char> value(static_cast<size_t>(size));
    const ssize_t got = ::fgetxattr(from, name.c_str(), value.data(), value.size());
    if (got < 0 || ::fsetxattr(to, name.c_str(), value.data(), static_cast<size_t>(got), 0) != 0) {
      if (IsAcl(name)) return false;
    }
  }
  return true;
}

// An unnamed file in `folder` where the file system has them (a kill leaves nothing
// behind); otherwise nothing, and the caller writes a named one.
int OpenUnnamed(const std::string& folder, int* error) {
  // Such a file gets its name through /proc; without it only privileged processes can.
  if (::access("/proc/self/fd", X_OK) != 0 && ::geteuid() != 0) {
    *error = EOPNOTSUPP;
    return -1;
  }
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  *error = fd < 0 ? errno : 0;
  return fd;
}

bool NoUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL || error == ENOENT;
}

// Gives the unnamed (or already named) file `fd` the name `name` in `folder`.
bool GiveName(int fd, const std::string& folder, const std::string& name, bool unnamed) {
  if (!unnamed) return true;
  const std::string proc = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, proc.c_str(), AT_FDCWD, (folder + "/" + name).c_str(),
               AT_SYMLINK_FOLLOW) == 0)
    return true;
  // Without /proc, only a process with CAP_DAC_READ_SEARCH can link by descriptor.
  return ::linkat(fd, "", AT_FDCWD, (folder + "/" + name).c_str(), AT_EMPTY_PATH) == 0;
}

// Writes `bytes` into a new file `name` of `folder`, synced, complete or not there at all
// where the file system has unnamed files. Returns the open, locked descriptor, or -1.
int WriteNamedCopy(const std::string& folder, const std::string& name, std::string_view bytes) {
  int error = 0;
  int fd = OpenUnnamed(folder, &error);
  const bool unnamed = fd >= 0;
  if (!unnamed) {
    if (!NoUnnamedFiles(error)) return -1;
    fd = ::open((folder + "/" + name).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return -1;
  }
  if (::flock(fd, LOCK_EX) != 0 || !WriteAll(fd, bytes) || ::fsync(fd) != 0 ||
      !GiveName(fd, folder, name, unnamed)) {
    if (!unnamed) ::unlink((folder + "/" + name).c_str());
    ::close(fd);
    return -1;
  }
  SyncFolder(folder);
  return fd;
}

// Writes over the file at `fd` from its start and cuts it to the new length.
int Overwrite(int fd, off_t old_size, const Producer& produce, off_t size) {
  int error = 0;
  if (size > old_size) {
    // The new size is reserved first, so a full disk stops the write before anything
    // changed.
    error = ::posix_fallocate(fd, 0, size);
    if (error == EOPNOTSUPP || error == EINVAL) error = 0;  // the write itself will tell
    if (error != 0 && ::ftruncate(fd, old_size) != 0) error = errno;
  }
  if (error != 0) return error;
  try {
    Produce(fd, produce);
    if (::ftruncate(fd, size) != 0 || ::fsync(fd) != 0) error = errno;
  } catch (const WriteFailure& failure) {
    error = failure.error;
  }
  return error;
}

// For a file that a new file cannot replace without losing its links, its owner or its
// ACL, or that sits in a folder the caller cannot write. A copy of the old content is
// synced beside it (or in the state folder) before the first byte changes.
void WriteInPlace(const std::string& path, const std::string& target, const std::string& old,
                  const FileVersion& new_version, const Producer& produce) {
  Fd fd(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
  if (fd.get() < 0) Fail("write", path, errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) Fail("write", path, errno);
  if (!S_ISREG(st.st_mode)) FailNotRegular("write", path, st.st_mode);
  if (FileVersion::Of(old) == new_version) return;  // nothing would change

  const std::string name = std::string(kOldPrefix) + Hex(st.st_dev) + "-" + Hex(st.st_ino) + "-" +
                           Hex(FileVersion::Of(old).hash) + "-" + Hex(new_version.hash) + "." +
                           std::to_string(::getpid());
  std::string folder = FolderOf(target);
  Fd copy(WriteNamedCopy(folder, name, old));
  if (copy.get() < 0) {
    const int beside = errno;
    folder = StateFolder();
    if (!folder.empty()) {
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      ::chmod(folder.c_str(), 0700);  // the old content is no business of other users
      copy.Reset(WriteNamedCopy(folder, name, old));
    }
    if (copy.get() < 0) Fail("write", path, beside);
  }
  int error = Overwrite(fd.get(), static_cast<off_t>(old.size()), produce,
                        static_cast<off_t>(new_version.size));
  if (fd.Close() != 0 && error == 0) error = errno;
  if (error != 0) {
    // Put back what the write changed; the copy stays should that fail too.
    Fd again(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    const Producer put_back = [&old](const ByteSink& sink) { sink(old); };
    if (again.get() >= 0 && Overwrite(again.get(), static_cast<off_t>(new_version.size), put_back,
                                      static_cast<off_t>(old.size())) == 0)
      ::unlink((folder + "/" + name).c_str());
    Fail("write", path, error);
  }
  ::unlink((folder + "/" + name).c_str());
  SyncFolder(folder);
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// What one attempt at a replacement ended with.
struct Attempt {
  bool done = false;
  std::optional<std::string> found;  // when not done: what the file holds instead
  FileVersion written;               // when not done: what this attempt put in place
};

// The file holds `found` although the content was made from `based_on`.
Attempt Changed(std::optional<std::string> found, const FileVersion& written = {}) {
  return {false, std::move(found), written};
}

// The new content's temporary beside the file: unnamed until it is complete where the file
// system allows, named otherwise.
struct Temporary {
  Fd fd;
  bool unnamed = false;
  std::string folder;
  std::string name;
  int error = 0;

  std::string Path() const { return folder + "/" + name; }
  // Removes a named one; an unnamed one goes with its descriptor.
  void Discard() const {
    if (!name.empty()) ::unlink(Path().c_str());
  }
};

std::string NewName(const FileVersion& version, const std::optional<std::string>& old) {
  std::string name(kNewPrefix);
  name += Hex(version.hash);
  name += '-';
  name += Hex(FileVersion::Of(old).hash);
  name += '.';
  name += std::to_string(::getpid());
  return name;
}

void OpenTemporary(Temporary* temp, const std::optional<std::string>& old,
                   const Producer& produce) {
  temp->fd.Reset(OpenUnnamed(temp->folder, &temp->error));
  temp->unnamed = temp->fd.get() >= 0;
  if (temp->unnamed || !NoUnnamedFiles(temp->error)) return;
  temp->name = NewName(Measure(produce), old);
  temp->fd.Reset(::open(temp->Path().c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
  temp->error = temp->fd.get() < 0 ? errno : 0;
}

// Gives the temporary the old file's owner, group and extended attributes (ACLs among
// them); false where a new file cannot have them.
bool TakeOverOwnerAndAttributes(int fd, const std::string& target, const struct stat& old) {
  const Fd old_fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  return ::fchown(fd, old.st_uid, old.st_gid) == 0 && old_fd.get() >= 0 &&
         CopyAttributes(old_fd.get(), fd);
}

// Writes the content into the temporary and names it; an error in temp->error.
FileVersion FillTemporary(Temporary* temp, const std::optional<std::string>& old,
                          const Producer& produce) {
  FileVersion written;
  try {
    written = Produce(temp->fd.get(), produce);
    if (::fsync(temp->fd.get()) != 0) temp->error = errno;
  } catch (const WriteFailure& failure) {
    temp->error = failure.error;
  } catch (...) {
    temp->Discard();
    throw;
  }
  if (temp->error == 0 && temp->unnamed) {
    temp->name = NewName(written, old);
    if (!GiveName(temp->fd.get(), temp->folder, temp->name, true)) temp->error = errno;
  }
  return written;
}

// Puts the temporary in the place of the existing file by exchanging the two, and looks
// at what it replaced.
Attempt ExchangeWithOld(const std::string& path, const std::string& target, const Temporary& temp,
                        const std::optional<std::string>& current, const FileVersion* based_on,
                        const FileVersion& written) {
  const std::string temp_path = temp.Path();
  // The old file keeps a name until it has been looked at, so that another program's
  // write that came after the read above is not lost.
  const Fd old_fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
  if (old_fd.get() >= 0) ::flock(old_fd.get(), LOCK_SH | LOCK_NB);
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) != 0) {
    // Where the file system cannot exchange, or the file is gone, a plain rename.
    if ((errno != EINVAL && errno != ENOSYS && errno != ENOENT) ||
        ::rename(temp_path.c_str(), target.c_str()) != 0) {
      const int error = errno;
      temp.Discard();
      Fail("write", path, error);
    }
    return {true, {}, written};
  }
  std::optional<std::string> replaced;
  try {
    replaced = ReadSettledFile(temp_path);
  } catch (const FileError&) {
    // Another program is still writing into the old file: it goes back in place, so
    // that what it writes is not lost, and this save fails.
    if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, target.c_str(), RENAME_EXCHANGE) == 0)
      temp.Discard();
    throw FileError("Cannot write file \"" + path + "\": another program is writing it; try again");
  }
  temp.Discard();
  if (based_on != nullptr && FileVersion::Of(replaced) != FileVersion::Of(current))
    return Changed(replaced, written);
  return {true, {}, written};
}

// Gives the temporary the name of a file that did not exist.
Attempt CreateFromTemporary(const std::string& path, const std::string& target,
                            const Temporary& temp, const FileVersion* based_on,
                            const FileVersion& written) {
  const std::string temp_path = temp.Path();
  if (::renameat2(AT_FDCWD, temp_path.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0)
    return {true, {}, written};
  if (errno == EEXIST && based_on != nullptr) {
    // Created by another program since the read above.
    temp.Discard();
    struct stat now {};
    if (::lstat(target.c_str(), &now) == 0 && !S_ISREG(now.st_mode))
      FailNotRegular("write", path, now.st_mode);
    return Changed(ReadSettledFile(target));
  }
  int error = 0;
  if (errno != EINVAL && errno != ENOSYS && errno != EEXIST) error = errno;
  if (error == 0 && ::rename(temp_path.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    temp.Discard();
    Fail("write", path, error);
  }
  return {true, {}, written};
}

Attempt ReplaceOnce(const std::string& path, const std::string& target, const FileVersion* based_on,
                    const Producer& produce) {
  struct stat old {};
  const bool existed = ::lstat(target.c_str(), &old) == 0;
  if (!existed && errno != ENOENT) Fail("write", path, errno);
  if (existed) {
    if (!S_ISREG(old.st_mode)) FailNotRegular("write", path, old.st_mode);
    if (!MayWrite(target, old)) Fail("write", path, errno);
  }
  std::optional<std::string> current;
  if (existed) current = ReadSettledFile(target);
  if (based_on != nullptr && FileVersion::Of(current) != *based_on) return Changed(current);

  const auto in_place = [&] {
    const FileVersion version = Measure(produce);
    WriteInPlace(path, target, *current, version, produce);
    return Attempt{true, {}, version};
  };
  if (existed && old.st_nlink > 1) return in_place();

  Temporary temp;
  temp.folder = FolderOf(target);
  OpenTemporary(&temp, current, produce);
  if (temp.fd.get() < 0) {
    // A folder the caller may not write, with a file in it the caller may.
    if (existed && (temp.error == EACCES || temp.error == EPERM)) return in_place();
    Fail("write", path, temp.error);
  }
  if (::flock(temp.fd.get(), LOCK_EX) != 0) temp.error = errno;
  if (temp.error == 0 && existed && !TakeOverOwnerAndAttributes(temp.fd.get(), target, old)) {
    temp.Discard();
    return in_place();
  }
  if (temp.error == 0 &&
      ::fchmod(temp.fd.get(), existed ? (old.st_mode & 07777) : NewFileMode()) != 0)
    temp.error = errno;
  FileVersion written;
  if (temp.error == 0) written = FillTemporary(&temp, current, produce);
  if (temp.error != 0) {
    // The name goes while the lock is held, so no other process takes it for abandoned.
    if (!temp.unnamed) temp.Discard();
    Fail("write", path, temp.error);
  }
  return existed ? ExchangeWithOld(path, target, temp, current, based_on, written)
                 : CreateFromTemporary(path, target, temp, based_on, written);
}

FileVersion Replace(const std::string& path, const FileVersion* based_on, const Producer& produce,
                    const Remerge& remerge) {
  const std::string target = ResolveOrFail("write", path);
  std::optional<FileVersion> expected;
  if (based_on != nullptr) expected = *based_on;
  for (int round = 0; round < kMergeRounds; ++round) {
    Attempt attempt = ReplaceOnce(path, target, expected ? &*expected : nullptr, produce);
    if (attempt.done) return attempt.written;
    // What is there now is what the next attempt replaces: this attempt's own file, when it
    // was put in place, or the other program's.
    expected = attempt.written.exists ? attempt.written : FileVersion::Of(attempt.found);
    remerge(attempt.found);
  }
  throw FileError("Cannot write file \"" + path +
                  "\": another program keeps changing it; try again");
}

bool ParseHex(std::string_view text, uint64_t* value) {
  if (text.size() != 16) return false;
  *value = 0;
  for (char c : text) {
    int digit = 0;
    if (c >= '0' && c <= '9') {
      digit = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      digit = c - 'a' + 10;
    } else {
      return false;
    }
    *value = *value * 16 + static_cast<uint64_t>(digit);
  }
  return true;
}

// The hashes of a temporary's name: "<h1>-<h2>[-<h3>-<h4>].<pid>".
bool ParseMarks(std::string_view rest, size_t count, std::vector<uint64_t>* marks) {
  marks->clear();
  for (size_t i = 0; i < count; ++i) {
    uint64_t value = 0;
    if (!ParseHex(rest.substr(0, 16), &value)) return false;
    marks->push_back(value);
    rest.remove_prefix(std::min<size_t>(16, rest.size()));
    const char separator = i + 1 < count ? '-' : '.';
    if (rest.empty() || rest.front() != separator) return false;
    rest.remove_prefix(1);
  }
  return !rest.empty() && rest.find_first_not_of("0123456789") == std::string_view::npos;
}

// Opens a temporary that no other save holds; -1 when it is busy or no regular file.
int OpenIdle(int folder, const char* name) {
  const int fd = ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

bool StillNamed(int folder, const char* name, int fd) {
  struct stat held {};
  struct stat named {};
  return ::fstat(fd, &held) == 0 && ::fstatat(folder, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
         named.st_dev == held.st_dev && named.st_ino == held.st_ino;
}

// A new content that never took the file's place, or the old content it replaced.
bool HandleNew(int folder, const char* name, const std::vector<uint64_t>& marks) {
  Fd fd(OpenIdle(folder, name));
  if (fd.get() < 0) return false;
  std::string bytes;
  try {
    bytes = ReadFd(fd.get(), name, SIZE_MAX);
  } catch (const FileError&) {
    return false;
  }
  const uint64_t hash = FileVersion::Of(bytes).hash;
  if (hash != marks[0] && hash != marks[1]) return false;
  return StillNamed(folder, name, fd.get()) && ::unlinkat(folder, name, 0) == 0;
}

// The old content of a file whose in-place write was cut off: the file gets it back
// unless the write provably finished (or never began).
bool HandleOld(int folder, const char* name, const std::vector<uint64_t>& marks,
               const std::string& target) {
  struct stat st {};
  if (::stat(target.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != marks[0] ||
      st.st_ino != marks[1])
    return false;  // another file's
  Fd fd(OpenIdle(folder, name));
  if (fd.get() < 0) return false;
  std::string old;
  std::string now;
  try {
    old = ReadFd(fd.get(), name, SIZE_MAX);
    now = ReadSettledFile(target);
  } catch (const FileError&) {
    return false;
  }
  if (FileVersion::Of(old).hash != marks[2]) return false;  // not the copy its name promises
  const uint64_t hash = FileVersion::Of(now).hash;
  struct stat copy {};
  struct stat file {};
  if (hash != marks[2] && hash != marks[3] && ::fstat(fd.get(), &copy) == 0 &&
      ::stat(target.c_str(), &file) == 0 && file.st_mtime > copy.st_ctime + kWriteSeconds)
    return false;  // changed long after the write began: the user's, and both are kept
  if (hash != marks[2] && hash != marks[3]) {
    Fd out(::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOFOLLOW));
    const Producer put_back = [&old](const ByteSink& sink) { sink(old); };
    if (out.get() < 0 || Overwrite(out.get(), static_cast<off_t>(now.size()), put_back,
                                   static_cast<off_t>(old.size())) != 0)
      return false;  // the copy stays for the next try
  }
  return StillNamed(folder, name, fd.get()) && ::unlinkat(folder, name, 0) == 0;
}

}  // namespace

FileVersion FileVersion::Of(std::optional<std::string_view> bytes) {
  if (!bytes) return {};
  Hasher hasher;
  hasher.Add(*bytes);
  return hasher.Version();
}

bool FileExists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool NothingAt(const std::string& path) {
  std::string target;
  struct stat st {};
  return ResolveLinks(path, &target) && ::lstat(target.c_str(), &st) != 0 && errno == ENOENT;
}

bool DeleteFile(const std::string& path) {
  struct stat own {};
  if (::lstat(path.c_str(), &own) != 0) return false;
  if (S_ISLNK(own.st_mode)) {
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && S_ISREG(target.st_mode) && !MayWrite(path, target))
      return false;
    return ::unlink(path.c_str()) == 0;
  }
  if (!S_ISREG(own.st_mode) || !MayWrite(path, own)) return false;
  return ::unlink(path.c_str()) == 0;
}

std::string ReadWholeFile(const std::string& path, size_t max_size) {
  // Not blocking: a named pipe is refused, not waited on.
  const Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) Fail("read", path, errno);
  return ReadFd(fd.get(), path, max_size);
}

std::string ReadSettledFile(const std::string& path, size_t max_size) {
  std::string last = ReadWholeFile(path, max_size);
  for (int round = 0; round < kReadRounds; ++round) {
    if (round > 0) {
      // A writer in the middle of the file gets a moment to finish, longer each time.
      const timespec pause{0, std::min(round, 20) * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
    std::string again = ReadWholeFile(path, max_size);
    if (again == last) return again;
    last = std::move(again);
  }
  throw FileError("Cannot read file \"" + path + "\": another program keeps changing it");
}

void WriteFileAtomically(const std::string& path, const Producer& produce) {
  Replace(path, nullptr, produce, {});
}

void WriteFileAtomically(const std::string& path, const std::string& bytes) {
  WriteFileAtomically(path, [&bytes](const ByteSink& sink) { sink(bytes); });
}

FileVersion ReplaceFileMerging(const std::string& path, const FileVersion& based_on,
                               const Producer& produce, const Remerge& remerge) {
  return Replace(path, &based_on, produce, remerge);
}

int RemoveStaleTemporaries(const std::string& path) {
  std::string target;
  if (!ResolveLinks(path, &target)) target = path;
  std::vector<std::string> folders = {FolderOf(path)};
  if (FolderOf(target) != folders.front()) folders.push_back(FolderOf(target));
  if (const std::string state = StateFolder(); !state.empty()) folders.push_back(state);
  int handled = 0;
  std::vector<uint64_t> marks;
  for (const std::string& folder : folders) {
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) continue;
    while (const dirent* entry = ::readdir(dir)) {
      const std::string_view name = entry->d_name;
      if (name.starts_with(kNewPrefix) && ParseMarks(name.substr(kNewPrefix.size()), 2, &marks)) {
        handled += HandleNew(::dirfd(dir), entry->d_name, marks);
      } else if (name.starts_with(kOldPrefix) &&
                 ParseMarks(name.substr(kOldPrefix.size()), 4, &marks)) {
        handled += HandleOld(::dirfd(dir), entry->d_name, marks, target);
      }
    }
    ::closedir(dir);
  }
  return handled;
}

}  // namespace vz::platform
