// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// xmplay's terminal: keys read one by one without echo while the song plays,
// the terminal's own settings put back on every way out, and a status line
// rewritten in place.

#include <termios.h>

#include <string>

#include "tools/xmplay/keys.h"

namespace vz::xmplay {

class KeyboardTerminal {
 public:
  // Takes the keys of standard input when it is a terminal; otherwise reads none.
  KeyboardTerminal();
  ~KeyboardTerminal();  // puts the terminal's settings back
  KeyboardTerminal(const KeyboardTerminal&) = delete;
  KeyboardTerminal& operator=(const KeyboardTerminal&) = delete;

  void Restore();

  // Waits up to timeoutMs for input and returns the next key (kNone if none).
  Key Next(int timeout_ms);

 private:
  bool active_ = false;
  termios saved_{};
  KeyDecoder decoder_;
};

// The status line on standard output: rewritten in place on a terminal (cut to its
// width so it never wraps), otherwise printed as plain lines.
class StatusLine {
 public:
  StatusLine();
  bool inPlace() const { return terminal_; }
  void Show(const std::string& text);
  // Ends the line in place, so what follows starts on a line of its own.
  void Finish();

 private:
  bool terminal_ = false;
  bool shown_ = false;
};

}  // namespace vz::xmplay
