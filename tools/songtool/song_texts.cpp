// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/songtool/song_texts.h"

#include <wchar.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <cwchar>

#include "player/xm_headers.h"

namespace vz::songtool {
namespace {

namespace xmfile = vz::player::xmfile;

constexpr size_t kNameBytes = 22;
constexpr uint16_t kLayout104 = 0x0104;

// Characters 0x80..0xFF of code page 437.
constexpr char kCodePage437[] =
    "ÇüéâäàåçêëèïîìÄÅÉæÆôöòûùÿÖÜ¢£¥₧ƒáíóúñÑªº¿⌐¬½¼¡«»░▒▓│┤╡╢╖╕╣║╗╝╜╛┐"
    "└┴┬├─┼╞╟╚╔╩╦╠═╬╧╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀αßΓπΣσµτΦΘΩδ∞φε∩≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0";

// The code point of the UTF-8 sequence at text[i], moving i past it; -1 (i moved
// by one) where the bytes are not UTF-8.
long DecodeUtf8(const std::string& text, size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  const size_t more = lead < 0x80                   ? 0
                      : lead >= 0xC2 && lead < 0xE0 ? 1
                      : lead >= 0xE0 && lead < 0xF0 ? 2
                      : lead >= 0xF0 && lead < 0xF5 ? 3
                                                    : 4;
  if (more == 4 || i + more >= text.size() + (more == 0 ? 1 : 0)) {
    ++i;
    return more == 0 ? lead : -1;
  }
  long code = more == 0 ? lead : lead & (0x3F >> more);
  for (size_t k = 1; k <= more; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) {
      ++i;
      return -1;
    }
    code = (code << 6) | (next & 0x3F);
  }
  static constexpr long kFewest[] = {0, 0x80, 0x800, 0x10000};
  if (code < kFewest[more] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
    ++i;
    return -1;
  }
  i += more + 1;
  return code;
}

// Where the text is UTF-8 but for a character its fixed-size field cut short, the
// length without that character's start; npos where it is not UTF-8.
size_t Utf8Length(const std::string& text) {
  size_t i = 0;
  while (i < text.size()) {
    const size_t at = i;
    if (DecodeUtf8(text, i) >= 0) continue;
    // A lead byte whose continuation bytes run to the end, too few of them.
    const auto lead = static_cast<unsigned char>(text[at]);
    const size_t wanted = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC2 ? 1 : 0;
    const size_t left = text.size() - at - 1;
    bool cut = at > 0 && wanted > left && lead < 0xF5;
    for (size_t k = 1; cut && k <= left; ++k)
      cut = (static_cast<unsigned char>(text[at + k]) & 0xC0) == 0x80;
    return cut ? at : std::string::npos;
  }
  return text.size();
}

std::vector<long> CodePoints(const std::string& text) {
  std::vector<long> points;
  if (const size_t length = Utf8Length(text); length != std::string::npos) {
    for (size_t i = 0; i < length;) points.push_back(DecodeUtf8(text, i));
    return points;
  }
  static const std::vector<long> high = [] {
    std::vector<long> table;
    const std::string all = kCodePage437;
    for (size_t i = 0; i < all.size();) table.push_back(DecodeUtf8(all, i));
    return table;
  }();
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    points.push_back(byte < 0x80 ? byte : high[byte - 0x80]);
  }
  return points;
}

std::string Field(const uint8_t* p, size_t n) {
  return std::string(reinterpret_cast<const char*>(p), n);
}

}  // namespace

std::string ShownText(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\0'));
  while (!text.empty() && text.back() == ' ') text.pop_back();
  std::string shown;
  std::mbstate_t state{};
  for (const long code : CodePoints(text)) {
    char out[MB_LEN_MAX];
    size_t n = static_cast<size_t>(-1);
    const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0);
    if (!control) n = std::wcrtomb(out, static_cast<wchar_t>(code), &state);
    if (n == static_cast<size_t>(-1)) {
      state = std::mbstate_t{};
      shown += '?';
    } else {
      shown.append(out, n);
    }
  }
  // Trailing spaces, also before a character cut short, are the field's padding.
  while (!shown.empty() && shown.back() == ' ') shown.pop_back();
  return shown;
}

std::string FitColumns(const std::string& text, size_t columns) {
  std::mbstate_t state{};
  size_t used = 0;
  size_t at = 0;
  while (at < text.size()) {
    wchar_t c = 0;
    size_t n = std::mbrtowc(&c, text.data() + at, text.size() - at, &state);
    int width = 1;
    if (n == static_cast<size_t>(-1) || n == static_cast<size_t>(-2) || n == 0) {
      n = 1;  // a byte the locale does not read: as the terminal shows it, one column
      state = std::mbstate_t{};
    } else {
      width = std::max(wcwidth(c), 0);
    }
    if (used + static_cast<size_t>(width) > columns) break;
    used += static_cast<size_t>(width);
    at += n;
  }
  return text.substr(0, at);
}

namespace {

// A walk through the file's bytes.
struct Cursor {
  const uint8_t* b;
  uint64_t size;
  uint64_t at;
  bool Has(uint64_t n) const { return at + n <= size; }
};

bool SkipPatterns(Cursor& c, uint32_t patterns, uint16_t version) {
  for (uint32_t p = 0; p < patterns; ++p) {
    if (!c.Has(xmfile::PatternHeader::kSize)) return false;
    const xmfile::PatternHeader h = xmfile::ReadPatternHeader(c.b + c.at, version);
    c.at += h.length + h.packed_size;
  }
  return true;
}

// The names of instrument `number` and its samples, and their data's length, which
// is skipped after its headers (or, in the older layouts, after all the patterns).
bool ReadInstrument(Cursor& c, int number, SongTexts* texts, std::vector<uint64_t>* data_bytes) {
  // The 29 bytes of an instrument without samples may end the file; the sample
  // header size after them is read as zeros then.
  constexpr size_t kShortest = 29;
  if (!c.Has(kShortest)) return false;
  uint8_t head[xmfile::InstrumentHeader::kSize] = {};
  std::memcpy(head, c.b + c.at, std::min<uint64_t>(sizeof head, c.size - c.at));
  const xmfile::InstrumentHeader h = xmfile::ReadInstrumentHeader(head);
  SongTexts::Instrument ins;
  ins.number = number;
  ins.name = ShownText(Field(c.b + c.at + 4, kNameBytes));
  c.at += h.header_size;
  uint64_t data = 0;
  for (uint32_t s = 0; s < h.sample_count; ++s) {
    if (!c.Has(18 + kNameBytes) || h.sample_header_size < 18 + kNameBytes) return false;
    const xmfile::SampleHeader sh = xmfile::ReadSampleHeader(c.b + c.at);
    ins.samples.push_back(ShownText(Field(c.b + c.at + 18, kNameBytes)));
    data += sh.reserved == xmfile::kPackedSampleMark ? 16 + (sh.length_bytes + 1ull) / 2
                                                     : sh.length_bytes;
    c.at += h.sample_header_size;
  }
  data_bytes->push_back(data);
  texts->instruments.push_back(std::move(ins));
  return true;
}

// The instruments with the patterns, in the order of the file's layout; false where
// the file ends first.
bool ReadInstruments(Cursor& c, uint16_t version, uint32_t patterns, uint32_t instruments,
                     SongTexts* texts) {
  std::vector<uint64_t> data_bytes;
  if (version < kLayout104) {
    for (uint32_t i = 0; i < instruments; ++i)
      if (!ReadInstrument(c, static_cast<int>(i) + 1, texts, &data_bytes)) return false;
    if (!SkipPatterns(c, patterns, version)) return false;
    for (const uint64_t data : data_bytes) c.at += data;
    return true;
  }
  if (!SkipPatterns(c, patterns, version)) return false;
  for (uint32_t i = 0; i < instruments; ++i) {
    if (!ReadInstrument(c, static_cast<int>(i) + 1, texts, &data_bytes)) return false;
    c.at += data_bytes.back();
  }
  return true;
}

// The message's line ends, CR or CR LF, as '\n'.
std::string MessageLines(const std::string& message) {
  std::string lines;
  for (size_t i = 0; i < message.size(); ++i) {
    if (message[i] == '\r') {
      lines += '\n';
      if (i + 1 < message.size() && message[i + 1] == '\n') ++i;
    } else {
      lines += message[i];
    }
  }
  return lines;
}

// Chunks the tracker that wrote them adds after the samples; the message is one.
void ReadMessage(Cursor& c, SongTexts* texts) {
  while (c.Has(8)) {
    const std::string id = Field(c.b + c.at, 4);
    const uint32_t length = xmfile::U32(c.b + c.at + 4);
    c.at += 8;
    if (id == "text") {
      if (c.Has(length)) texts->message = MessageLines(Field(c.b + c.at, length));
      return;
    }
    if (id != "MIDI" && id != "PNAM" && id != "CNAM") return;
    c.at += length;
  }
}

}  // namespace

SongTexts ReadSongTexts(const std::vector<uint8_t>& bytes) {
  SongTexts texts;
  const size_t size = bytes.size();
  const uint8_t* b = bytes.data();
  if (size < 80) return texts;
  const uint16_t version = xmfile::U16(b + 58);
  const uint64_t header_size = xmfile::U32(b + 60);
  Cursor c{b, size, 60 + header_size};
  if (ReadInstruments(c, version, xmfile::U16(b + 70), xmfile::U16(b + 72), &texts))
    ReadMessage(c, &texts);
  return texts;
}

}  // namespace vz::songtool
