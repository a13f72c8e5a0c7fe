// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Writes the program's two songs into a folder:
//   xmcompose <output folder>     -> about.xm, donate.xm
// The songs are computed, not recorded: the same bytes come out on every run.

#include <cstdio>
#include <filesystem>
#include <string>

#include "tools/xmcompose/songs.h"
#include "xm/writer.h"

int main(int argc, char** argv) {
  const std::string argument = argc == 2 ? argv[1] : "";
  if (argument == "--help" || argument == "-h") {
    std::printf("usage: xmcompose <output folder>\n");
    return 0;
  }
  // A folder is never taken from something that looks like an option.
  if (argc != 2 || argument.empty() || argument.front() == '-') {
    std::fprintf(stderr, "usage: xmcompose <output folder>\n");
    return 2;
  }
  const std::filesystem::path out = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(out, ec);
  try {
    const struct {
      const char* file;
      vz::xmw::Song song;
    } songs[] = {{"about.xm", vz::compose::AboutSong()}, {"donate.xm", vz::compose::DonateSong()}};
    for (const auto& s : songs) {
      const std::string path = (out / s.file).string();
      if (!vz::xmw::SaveXm(s.song, path)) {
        std::fprintf(stderr, "xmcompose: cannot write %s\n", path.c_str());
        return 1;
      }
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "xmcompose: %s\n", e.what());
    return 1;
  }
  return 0;
}
