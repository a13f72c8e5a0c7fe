// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmrender/flac_writer.h"

#include <dlfcn.h>
#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vz::xmrender {

namespace {

// The library and the many it needs are loaded only for a FLAC output: linked,
// they would add their loading to every render's start, WAV's too.
struct Library {
  // Only the types come from the header; the addresses are looked up at run time, so nothing here
  // needs the library at link time.
  decltype(&::sf_open_fd) open = nullptr;
  decltype(&::sf_writef_short) write_frames = nullptr;
  decltype(&::sf_write_sync) sync = nullptr;
  decltype(&::sf_close) close = nullptr;
  decltype(&::sf_error) error = nullptr;
  decltype(&::sf_strerror) describe = nullptr;
  decltype(&::sf_error_number) describe_number = nullptr;
  std::string failure;  // why it could not be loaded
};

template <typename F>
bool Find(void* handle, const char* name, F* to) {
  *to = reinterpret_cast<F>(dlsym(handle, name));
  return *to != nullptr;
}

// Loads the library on the first call and keeps the result, a failure included, for every later
// one. The handle is never closed, so the functions stay valid until the program ends.
const Library& Sndfile() {
  static const Library library = [] {
    Library l;
    void* handle = dlopen("libsndfile.so.1", RTLD_NOW | RTLD_LOCAL);
    if (!handle || !Find(handle, "sf_open_fd", &l.open) ||
        !Find(handle, "sf_writef_short", &l.write_frames) ||
        !Find(handle, "sf_write_sync", &l.sync) || !Find(handle, "sf_close", &l.close) ||
        !Find(handle, "sf_error", &l.error) || !Find(handle, "sf_strerror", &l.describe) ||
        !Find(handle, "sf_error_number", &l.describe_number)) {
      const char* why = dlerror();
      l.failure = std::string("FLAC needs libsndfile (libsndfile.so.1): ") +
                  (why ? why : "a function is missing");
      // A null open is the one sign of failure callers test, even if other functions were found.
      l.open = nullptr;
    }
    return l;
  }();
  return library;
}

}  // namespace

FlacWriter::~FlacWriter() {
  if (file_) Sndfile().close(file_);
}

bool FlacWriter::Fail(const std::string& what) {
  // Only the first failure is printed; later ones would mostly follow from it.
  if (!failed_)
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program_, shown_.c_str(), what.c_str());
  failed_ = true;
  return false;
}

bool FlacWriter::Open(const char* program, OutputFile& out, const SoundFormat& format) {
  program_ = program;
  shown_ = out.name();
  const Library& sf = Sndfile();
  if (!sf.open) return Fail(sf.failure);
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.frame_rate);
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | (format.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
  errno = 0;
  // SF_FALSE leaves the descriptor open when the library closes its stream: it belongs to the
  // OutputFile.
  file_ = sf.open(out.fd(), SFM_WRITE, &info, SF_FALSE);
  // With no stream to ask, a null one gives the reason the last open failed.
  if (!file_) return Fail(sf.describe(nullptr));
  return true;
}

bool FlacWriter::Write(const int16_t* values, uint32_t frames) {
  if (failed_) return false;
  const Library& sf = Sndfile();
  // The count is in frames, not values: 1024 frames read 2048 values.
  const sf_count_t n = sf.write_frames(file_, values, frames);
  if (n != static_cast<sf_count_t>(frames)) {
    // Taken before the next library call can change it.
    const int error = errno;
    const int code = sf.error(file_);
    // The library's own text of a failed system call is its errno's, less clearly put.
    return Fail(error != 0 && (code == SF_ERR_SYSTEM || code == SF_ERR_NO_ERROR)
                    ? std::strerror(error)
                    : sf.describe(file_));
  }
  return true;
}

bool FlacWriter::Close() {
  // Without an open stream, as on a second call, the answer is whether anything failed before.
  if (!file_) return !failed_;
  const Library& sf = Sndfile();
  // Cleared so that an error seen after closing comes from the sync or the close, not from earlier
  // work.
  errno = 0;
  sf.sync(file_);
  const int code = sf.close(file_);
  const int error = errno;
  // Keeps the destructor from closing the stream again.
  file_ = nullptr;
  if (failed_) return false;
  // The stream is gone by now, so its error is described by number.
  if (code != 0) return Fail(error != 0 ? std::strerror(error) : sf.describe_number(code));
  return true;
}

}  // namespace vz::xmrender
