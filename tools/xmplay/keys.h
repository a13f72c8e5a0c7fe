// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The keys xmplay takes, from the bytes a terminal sends for them. Arrows and other
// special keys come as escape sequences that start with the byte Escape itself
// sends, so a lone Escape is told apart only by nothing following it soon.

#include <cstdint>

namespace vz::xmplay {

enum class Key {
  kNone,
  kPause,
  kQuit,
  kPreviousEntry,
  kNextEntry,
  kPreviousSong,
  kNextSong,
  kLouder,
  kSofter,
  kHelp,
};

class KeyDecoder {
 public:
  // How long the rest of an escape sequence may take to follow its Escape. A
  // terminal writes a sequence at once, so its bytes arrive together.
  static constexpr int kSequenceWaitMs = 50;

  // The key a byte completes, or kNone (within a sequence, or no key of ours).
  Key Feed(unsigned char byte);
  // Nothing came within kSequenceWaitMs after a sequence began: an Escape alone was
  // the key itself, and a sequence cut short is dropped.
  Key Timeout();
  bool pending() const { return state_ != State::kGround; }

 private:
  enum class State : uint8_t { kGround, kEscape, kControl, kSingleShift };
  static Key Plain(unsigned char byte);
  static Key Arrow(unsigned char final);

  State state_ = State::kGround;
};

// The key list the help key shows.
extern const char kKeyHelp[];

}  // namespace vz::xmplay
