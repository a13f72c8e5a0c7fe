// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The five currencies of the Donate screen: what choosing one shows and what copying
// its address puts on the clipboard.
#pragma once

#include <array>
#include <initializer_list>
#include <string>

namespace vz::screens {

struct Currency {
  std::string name_caption;       // LabelName
  std::string displayed_address;  // LabelAddress, "\n\r" between lines
  std::string copied_text;        // the clipboard, always one line
  std::string confirmation;       // LabelCopied after a copy
  bool shows_doge;
};

inline constexpr int kCurrencyCount = 5;

// Bitcoin, Ethereum, Litecoin, Dogecoin and Monero, with the receiving addresses of the
// build.
const std::array<Currency, kCurrencyCount>& Currencies();

// `text` cut into lines of the given lengths, the rest on a last line, joined by "\n\r".
std::string BreakIntoLines(const std::string& text, std::initializer_list<size_t> lengths);

}  // namespace vz::screens
