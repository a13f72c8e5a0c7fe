// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Parsing, rewriting and parsing again never crashes and gives the same sections and keys,
// in time that grows with the file, whatever its shape.
//
// An input opening with "\0\0R" is a large file described briefly, so that shapes only a
// big file shows (a key a million times, a million sections) are within the fuzzer's
// reach: three bytes of repeat count (big-endian), then a head, a zero byte, and a body;
// the file is the head and then the body that many times, up to 2 MB. That is large
// enough for work that grows with the square of the file to show (300,000 copies of a
// key took half a minute while it did) and small enough that linear work stays well
// within the fuzzer's 5 s per input under AddressSanitizer on a busy machine (16 MB
// took 12 to 16 s).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/ini_document.h"

namespace {

constexpr std::string_view kLargeMark("\0\0R", 3);
constexpr size_t kLargeLimit = 2u << 20;

std::string Expand(std::string_view input) {
  if (!input.starts_with(kLargeMark) || input.size() < kLargeMark.size() + 3)
    return std::string(input);
  input.remove_prefix(kLargeMark.size());
  const size_t count = (static_cast<size_t>(static_cast<unsigned char>(input[0])) << 16) |
                       (static_cast<size_t>(static_cast<unsigned char>(input[1])) << 8) |
                       static_cast<unsigned char>(input[2]);
  input.remove_prefix(3);
  const size_t zero = input.find('\0');
  const std::string_view head =
      zero == std::string_view::npos ? std::string_view() : input.substr(0, zero);
  const std::string_view body = zero == std::string_view::npos ? input : input.substr(zero + 1);
  std::string text(head);
  for (size_t i = 0; i < count && text.size() + body.size() <= kLargeLimit; ++i) text += body;
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vz::platform::IniDocument;
  const std::string bytes = Expand(std::string_view(reinterpret_cast<const char*>(data), size));
  IniDocument first = IniDocument::Parse(bytes);
  const std::string written = first.Serialize();
  const IniDocument second = IniDocument::Parse(written);
  if (second.ListEntries() != first.ListEntries()) std::abort();
  if (second.Serialize() != written) std::abort();

  // An edit through the panel's operations keeps the document stable as well, and the
  // lookups a load and a save make stay quick however many copies a key has.
  for (int i = 0; i < 32; ++i) {
    (void)first.Value("transitions", "zoom");
    (void)first.Value("settings", "MaxFPS");
  }
  first.Set("settings", "MaxFPS", "120");
  first.Remove("transitions", "zoom");
  for (int i = 0; i < 32; ++i) (void)first.Value("transitions", "zoom");
  first.Set("transitions", "zoom", "0");
  const IniDocument edited = IniDocument::Parse(first.Serialize());
  if (edited.ListEntries() != first.ListEntries()) std::abort();
  return 0;
}
