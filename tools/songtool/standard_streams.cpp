// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/songtool/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vz::songtool {

bool FillClosedStandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) >= 0 || errno != EBADF) continue;
    // Lower numbers are open by now, so open() returns exactly this one.
    const int opened = open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
    if (opened != fd) {
      if (opened >= 0) close(opened);
      return false;
    }
  }
  return true;
}

namespace {
int g_outputError = 0;
}  // namespace

void FlushStandardOutput() {
  errno = 0;
  if (std::fflush(stdout) != 0 && g_outputError == 0) g_outputError = errno != 0 ? errno : EIO;
}

int EndStandardOutput(const char* program, int status) {
  FlushStandardOutput();
  if (!std::ferror(stdout) && g_outputError == 0) return status;
  const int error = g_outputError != 0 ? g_outputError : EIO;
  std::fprintf(stderr, "%s: cannot write standard output: %s\n", program, std::strerror(error));
  return 1;
}

}  // namespace vz::songtool
