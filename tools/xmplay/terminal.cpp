// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmplay/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

#include "tools/songtool/song_texts.h"

namespace vz::xmplay {

KeyboardTerminal::KeyboardTerminal() {
  // A job in the background would be stopped for touching the terminal: it reads no keys.
  if (!isatty(STDIN_FILENO) || tcgetpgrp(STDIN_FILENO) != getpgrp()) return;
  if (tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  // Keys arrive one at a time and unechoed; Ctrl-C still sends SIGINT.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO));
  raw.c_cc[VMIN] = 0;
  raw.c_cc[VTIME] = 0;
  active_ = tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

KeyboardTerminal::~KeyboardTerminal() {
  Restore();
}

void KeyboardTerminal::Restore() {
  if (active_) tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  active_ = false;
}

Key KeyboardTerminal::Next(int timeout_ms) {
  if (!active_) {
    poll(nullptr, 0, timeout_ms);
    return Key::kNone;
  }
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeout_ms) <= 0) return Key::kNone;
  for (bool waited = false;; waited = true) {
    unsigned char byte;
    bool got = false;
    while (read(STDIN_FILENO, &byte, 1) == 1) {
      got = true;
      const Key key = decoder_.Feed(byte);
      if (key != Key::kNone) return key;
    }
    if (!decoder_.pending()) return Key::kNone;
    // An Escape so far: the rest of its sequence, if it is one, is on its way. A
    // terminal gone away is ready with nothing to read, which ends the wait too.
    if ((waited && !got) || poll(&in, 1, KeyDecoder::kSequenceWaitMs) <= 0)
      return decoder_.Timeout();
  }
}

StatusLine::StatusLine() : terminal_(isatty(STDOUT_FILENO) != 0) {}

void StatusLine::Show(const std::string& text) {
  if (!terminal_) {
    std::printf("%s\n", text.c_str());
    std::fflush(stdout);
    return;
  }
  winsize size{};
  size_t width = 80;
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 1) width = size.ws_col;
  // Carriage return, the text, then erase what an earlier, longer line left.
  std::printf("\r%s\033[K", vz::songtool::FitColumns(text, width - 1).c_str());
  std::fflush(stdout);
  shown_ = true;
}

void StatusLine::Finish() {
  if (terminal_ && shown_) std::printf("\n");
  std::fflush(stdout);
  shown_ = false;
}

}  // namespace vz::xmplay
