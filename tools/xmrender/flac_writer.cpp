#include "tools/xmrender/flac_writer.h"

#include <sndfile.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

FlacWriter::~FlacWriter() {
  if (file_) sf_close(file_);
}

bool FlacWriter::Fail(const std::string& what) {
  if (!failed_)
    std::fprintf(stderr, "%s: cannot write %s: %s\n", program_, shown_.c_str(), what.c_str());
  failed_ = true;
  return false;
}

bool FlacWriter::Open(const char* program, OutputFile& out, const SoundFormat& format) {
  program_ = program;
  shown_ = out.name();
  SF_INFO info{};
  info.samplerate = static_cast<int>(format.frameRate);
  info.channels = 2;
  info.format = SF_FORMAT_FLAC | (format.bits == 24 ? SF_FORMAT_PCM_24 : SF_FORMAT_PCM_16);
  errno = 0;
  file_ = sf_open_fd(out.fd(), SFM_WRITE, &info, SF_FALSE);
  if (!file_) return Fail(sf_strerror(nullptr));
  return true;
}

bool FlacWriter::Write(const int16_t* values, uint32_t frames) {
  if (failed_) return false;
  const sf_count_t n = sf_writef_short(file_, values, frames);
  if (n != static_cast<sf_count_t>(frames)) {
    const int error = errno;
    const int code = sf_error(file_);
    return Fail(code != SF_ERR_NO_ERROR || error == 0 ? sf_strerror(file_) : std::strerror(error));
  }
  return true;
}

bool FlacWriter::Close() {
  if (!file_) return !failed_;
  errno = 0;
  sf_write_sync(file_);
  const int code = sf_close(file_);
  const int error = errno;
  file_ = nullptr;
  if (failed_) return false;
  if (code != 0) return Fail(error != 0 ? std::strerror(error) : sf_error_number(code));
  return true;
}
