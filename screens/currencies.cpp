// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "screens/currencies.h"

#include "links.h"

namespace vz::screens {

// Supplies the table that the Donate screen indexes for its captions, QR codes and clipboard text.
// Only the displayed Monero address is broken into lines; the copied text stays whole, as breaks
// would spoil it.
std::string BreakIntoLines(const std::string& text, std::initializer_list<size_t> lengths) {
  std::string result;
  size_t start = 0;
  for (const size_t length : lengths) {
    // Cuts only while text remains after the cut, so no break ends the result: 65 characters with
    // {32, 33} are cut once, at 32.
    if (start + length >= text.size()) break;
    result += text.substr(start, length);
    result += "\n\r";
    start += length;
  }
  return result + text.substr(start);
}

// Built on the first call, then shared. TForm3 uses the same index for its coins, marks and QR
// codes, so the order must match there.
const std::array<Currency, kCurrencyCount>& Currencies() {
  static const std::array<Currency, kCurrencyCount> currencies = {{
      {"Bitcoin :", links::kBitcoinAddress, links::kBitcoinAddress,
       "BTC address was copied\n\rto the clipboard :)", false},
      {"Ethereum :", links::kEthereumAddress, links::kEthereumAddress,
       "Ethereum address was copied\n\rto the clipboard :)", false},
      {"Litecoin :", links::kLitecoinAddress, links::kLitecoinAddress,
       "LTC address was copied\n\rto the clipboard :)", false},
      {"Dogecoin :", links::kDogecoinAddress, links::kDogecoinAddress,
       "Woa much address,\n\rso clipboard :)", true},
      // 95 characters do not fit on one line of the window: three lines of 32, 33 and 30.
      {"Monero :", BreakIntoLines(links::kMoneroAddress, {32, 33}), links::kMoneroAddress,
       "Monero address was copied\n\rto the clipboard :)", false},
  }};
  return currencies;
}

}  // namespace vz::screens
