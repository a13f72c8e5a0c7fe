// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/xmplay/keys.h"

namespace vz::xmplay {

namespace {

constexpr unsigned char kEscapeByte = 0x1B;

}  // namespace

const char kKeyHelp[] =
    "Keys:\n"
    "  space         pause and resume\n"
    "  Left, Right   previous and next order entry\n"
    "  p, n          previous and next song\n"
    "  +, -          volume up and down\n"
    "  h, ?          this list\n"
    "  q, Escape     quit\n";

Key KeyDecoder::Feed(unsigned char byte) {
  switch (state_) {
    case State::kGround:
      if (byte == kEscapeByte) {
        state_ = State::kEscape;
        return Key::kNone;
      }
      return Plain(byte);
    case State::kEscape:
      // A second Escape: the first was pressed alone (with Alt, Escape sends it doubled,
      // which may as well quit too).
      if (byte == kEscapeByte) return Key::kQuit;
      if (byte == '[') {
        state_ = State::kControl;
      } else if (byte == 'O') {
        state_ = State::kSingleShift;
      } else {
        state_ = State::kGround;  // Alt with a key: not the key itself
      }
      return Key::kNone;
    case State::kSingleShift:
    case State::kControl:
      // A sequence broken off by a new one: the new one counts.
      if (byte == kEscapeByte) {
        state_ = State::kEscape;
        return Key::kNone;
      }
      // Parameters (Ctrl-Right is ESC [ 1 ; 5 C) and intermediates go on to the
      // final byte, which names the key.
      if (state_ == State::kControl && byte >= 0x20 && byte <= 0x3F) return Key::kNone;
      state_ = State::kGround;
      return byte >= 0x40 && byte <= 0x7E ? Arrow(byte) : Key::kNone;
  }
  return Key::kNone;
}

Key KeyDecoder::Timeout() {
  const bool lone = state_ == State::kEscape;
  state_ = State::kGround;
  return lone ? Key::kQuit : Key::kNone;
}

Key KeyDecoder::Plain(unsigned char byte) {
  switch (byte) {
    case ' ':
      return Key::kPause;
    case 'q':
    case 'Q':
      return Key::kQuit;
    case 'n':
    case 'N':
      return Key::kNextSong;
    case 'p':
    case 'P':
      return Key::kPreviousSong;
    case '+':
    case '=':
      return Key::kLouder;
    case '-':
    case '_':
      return Key::kSofter;
    case 'h':
    case 'H':
    case '?':
      return Key::kHelp;
    default:
      return Key::kNone;
  }
}

Key KeyDecoder::Arrow(unsigned char final) {
  if (final == 'C') return Key::kNextEntry;
  if (final == 'D') return Key::kPreviousEntry;
  return Key::kNone;
}

}  // namespace vz::xmplay
