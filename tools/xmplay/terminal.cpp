// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmplay/terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>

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

Key KeyboardTerminal::Next(int timeoutMs) {
  if (!active_) {
    poll(nullptr, 0, timeoutMs);
    return Key::kNone;
  }
  pollfd in{STDIN_FILENO, POLLIN, 0};
  if (poll(&in, 1, timeoutMs) <= 0) return Key::kNone;
  unsigned char byte;
  while (read(STDIN_FILENO, &byte, 1) == 1) {
    const Key key = Decode(byte);
    if (key != Key::kNone) return key;
  }
  return Key::kNone;
}

Key KeyboardTerminal::Decode(unsigned char byte) {
  // Arrows come as ESC [ C / ESC [ D (or ESC O C / D in application mode).
  if (escape_ == 1) {
    escape_ = (byte == '[' || byte == 'O') ? 2 : 0;
    return Key::kNone;
  }
  if (escape_ == 2) {
    escape_ = 0;
    if (byte == 'C') return Key::kNext;
    if (byte == 'D') return Key::kPrevious;
    return Key::kNone;
  }
  switch (byte) {
    case 0x1B:
      escape_ = 1;
      return Key::kNone;
    case ' ':
      return Key::kPause;
    case 'q':
    case 'Q':
      return Key::kQuit;
    case '+':
    case '=':
      return Key::kLouder;
    case '-':
    case '_':
      return Key::kSofter;
    default:
      return Key::kNone;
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
  std::printf("\r%s\033[K", text.substr(0, width - 1).c_str());
  std::fflush(stdout);
  shown_ = true;
}

void StatusLine::Finish() {
  if (terminal_ && shown_) std::printf("\n");
  std::fflush(stdout);
  shown_ = false;
}
