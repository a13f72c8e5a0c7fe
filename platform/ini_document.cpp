// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/ini_document.h"

#include <algorithm>
#include <stdexcept>

namespace vz::platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view kLineEnd = "\r\n";

// The cast matters: where char is signed, bytes of UTF-8 text from 0x80 up would be negative and
// count as blanks.
bool IsBlank(char c) {
  return static_cast<unsigned char>(c) <= 0x20;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// ASCII case-insensitive comparison, as section and key lookup uses.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                            [](char x, char y) { return Lower(x) == Lower(y); });
}

std::string ToLower(std::string_view text) {
  std::string lower(text);
  std::transform(lower.begin(), lower.end(), lower.begin(), Lower);
  return lower;
}

// FNV-1a over the lower-cased bytes. It must fold case exactly as EqualsIgnoreCase does, or names
// that compare equal would start probing at different slots and not be found.
uint32_t HashName(std::string_view name) {
  uint32_t hash = 2166136261u;
  for (char c : name) hash = (hash ^ static_cast<unsigned char>(Lower(c))) * 16777619u;
  return hash;
}

// Removes blanks (spaces, tabs, control characters) at both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// A line as the parser sees it: blanks removed, and byte-order marks at its start, which
// files joined together leave at the start of the second one.
std::string_view TrimLine(std::string_view raw) {
  // Blanks can hide a mark and a mark can hide blanks, so both are stripped in turn until neither
  // is left.
  for (;;) {
    raw = TrimBlanks(raw);
    if (!raw.starts_with(kByteOrderMark)) return raw;
    raw.remove_prefix(kByteOrderMark.size());
  }
}

struct Classified {
  enum class Kind { kHeader, kKey, kOther } kind = Kind::kOther;
  std::string_view name;    // kHeader: the section's name; kKey: the key's name
  std::string_view value;   // kKey
  std::string_view suffix;  // kHeader: a comment after the closing bracket, as it was
};

// `raw` is a line that is not blank.
Classified Classify(std::string_view raw) {
  using Kind = Classified::Kind;
  // Taking the front below needs a non-empty line; Parse keeps only lines that TrimLine leaves
  // something of.
  const std::string_view line = TrimLine(raw);
  if (line.front() == '[') {
    const size_t close = line.find(']');
    if (close != std::string_view::npos) {
      const std::string_view rest = line.substr(close + 1);
      const std::string_view comment = TrimBlanks(rest);
      // "[a] ; note" gives the name "a" and the suffix " ; note", its leading blank kept so that
      // the line is written back with the same gap.
      if (comment.empty() || comment.front() == ';')
        return {Kind::kHeader,
                TrimBlanks(line.substr(1, close - 1)),
                {},
                comment.empty() ? std::string_view() : rest};
      // A bracket inside the name: "[a]b]" is the section "a]b".
      if (line.back() == ']')
        return {Kind::kHeader, TrimBlanks(line.substr(1, line.size() - 2)), {}, {}};
    }
  }
  // The first equals sign splits the line, so "a=b=c" is key "a" with value "b=c". A line such as
  // "[a]x=1", which failed both header tests, ends up here as key "[a]x".
  const size_t eq = line.find('=');
  if (line.front() == ';' || eq == std::string_view::npos) return {};
  return {Kind::kKey, TrimBlanks(line.substr(0, eq)), TrimBlanks(line.substr(eq + 1)), {}};
}

}  // namespace

// Collects the written document in chunks, so that writing a large one needs no second
// copy of it in memory.
class IniDocument::Writer {
 public:
  explicit Writer(const Sink& sink) : sink_(sink) { buffer_.reserve(kChunk); }

  void Put(std::string_view text) {
    // The size is checked after appending, so a piece handed to the sink can be longer than
    // kChunk; text is not split to fit.
    buffer_.append(text);
    if (buffer_.size() >= kChunk) Flush();
  }
  void PutLine(std::string_view a, std::string_view b = {}, std::string_view c = {},
               std::string_view d = {}) {
    for (std::string_view part : {a, b, c, d, kLineEnd}) Put(part);
  }
  // Has to be called once after the last Put, as no destructor does it. The sink's view is good
  // only during the call, because the buffer is then reused.
  void Flush() {
    if (!buffer_.empty()) sink_(buffer_);
    buffer_.clear();
  }

 private:
  static constexpr size_t kChunk = 1 << 16;
  // Held by reference, so the sink must outlive the writer.
  const Sink& sink_;
  std::string buffer_;
};

IniDocument IniDocument::Parse(std::string_view bytes) {
  return ParseOwned(std::string(bytes));
}

IniDocument IniDocument::ParseOwned(std::string bytes) {
  // The limit lets every offset fit in 32 bits. A kept line takes at least one byte, so line
  // numbers also stay below kNoLine.
  if (bytes.size() > kMaxSize) throw std::length_error("INI document too large");
  IniDocument doc;
  doc.bytes_ = std::move(bytes);
  const std::string_view all = doc.bytes_;
  size_t at = 0;
  if (all.starts_with(kByteOrderMark)) {
    doc.byte_order_mark_ = true;
    at = kByteOrderMark.size();
  }
  while (at < all.size()) {
    size_t end = at;
    while (end < all.size() && all[end] != '\n' && all[end] != '\r') ++end;
    const std::string_view raw = all.substr(at, end - at);
    const auto begin = static_cast<uint32_t>(at);
    // For "a=1\r\n" the line ends at 3 and the next starts at 5. A last line without a break puts
    // `at` one past the size, which ends the loop.
    at = end + (all.substr(end, 2) == kLineEnd ? 2 : 1);
    // Blank lines are not recorded; Serialize puts its own empty lines between sections.
    if (TrimLine(raw).empty()) continue;
    if (Classify(raw).kind == Classified::Kind::kHeader)
      doc.headers_.push_back(static_cast<uint32_t>(doc.lines_.size()));
    // Offsets rather than views, since moving or copying the document can put the bytes at another
    // address.
    doc.lines_.push_back({begin, static_cast<uint32_t>(end)});
  }
  return doc;
}

std::string_view IniDocument::Raw(uint32_t line) const {
  const Span span = lines_[line];
  return std::string_view(bytes_).substr(span.begin, span.end - span.begin);
}

uint32_t IniDocument::SectionEnd(size_t section) const {
  return section + 1 < headers_.size() ? headers_[section + 1]
                                       : static_cast<uint32_t>(lines_.size());
}

const IniDocument::SectionIndex& IniDocument::IndexOf(std::string_view section) const {
  std::string lower = ToLower(section);
  if (auto found = indices_.find(lower); found != indices_.end()) return found->second;
  SectionIndex index;
  size_t lines = 0;
  for (uint32_t s = 0; s < headers_.size(); ++s) {
    if (!EqualsIgnoreCase(Classify(Raw(headers_[s])).name, section)) continue;
    index.sections.push_back(s);
    lines += SectionEnd(s) - headers_[s] - 1;
  }
  if (lines > 0) {
    size_t capacity = 8;
    while (capacity < 2 * lines) capacity *= 2;
    index.table.assign(capacity, kNoLine);
    std::vector<uint32_t> last(capacity, kNoLine);  // per slot: the copy seen last
    const size_t mask = capacity - 1;
    for (uint32_t s : index.sections) {
      for (uint32_t line = headers_[s] + 1; line < SectionEnd(s); ++line) {
        const Classified c = Classify(Raw(line));
        if (c.kind != Classified::Kind::kKey) continue;
        size_t slot = HashName(c.name) & mask;
        while (index.table[slot] != kNoLine &&
               !EqualsIgnoreCase(Classify(Raw(index.copies[index.table[slot]].line)).name, c.name))
          slot = (slot + 1) & mask;
        const auto copy = static_cast<uint32_t>(index.copies.size());
        index.copies.push_back({line, kNoLine, false});
        if (index.table[slot] == kNoLine) {
          index.table[slot] = copy;
        } else {
          index.copies[last[slot]].next = copy;
        }
        last[slot] = copy;
      }
    }
  }
  return indices_.emplace(std::move(lower), std::move(index)).first->second;
}

IniDocument::SectionIndex& IniDocument::MutableIndexOf(std::string_view section) {
  IndexOf(section);
  return indices_.find(ToLower(section))->second;
}

uint32_t IniDocument::FirstCopy(const SectionIndex& index, std::string_view key) const {
  if (index.table.empty()) return kNoLine;
  const size_t mask = index.table.size() - 1;
  for (size_t slot = HashName(key) & mask; index.table[slot] != kNoLine; slot = (slot + 1) & mask) {
    const uint32_t copy = index.table[slot];
    if (EqualsIgnoreCase(Classify(Raw(index.copies[copy].line)).name, key))
      return index.copies[copy].removed ? kNoLine : copy;
  }
  return kNoLine;
}

std::vector<uint32_t> IniDocument::KeyLines(const SectionIndex& index, std::string_view key) const {
  std::vector<uint32_t> lines;
  for (uint32_t copy = FirstCopy(index, key); copy != kNoLine; copy = index.copies[copy].next) {
    const uint32_t line = index.copies[copy].line;
    const auto edit = edited_.find(line);
    if (edit == edited_.end() || edit->second) lines.push_back(line);
  }
  return lines;
}

// With three headers in the file, the first added section is number 3. Set adds a section only
// when this finds none, so a name is never in both groups.
std::optional<size_t> IniDocument::FirstSection(std::string_view section) const {
  const SectionIndex& index = IndexOf(section);
  if (!index.sections.empty()) return index.sections.front();
  for (size_t i = 0; i < added_sections_.size(); ++i)
    if (EqualsIgnoreCase(added_sections_[i], section)) return headers_.size() + i;
  return std::nullopt;
}

std::optional<uint32_t> IniDocument::FindKeyLine(size_t section, std::string_view name,
                                                 std::string_view key) const {
  if (section >= headers_.size()) return std::nullopt;
  const SectionIndex& index = IndexOf(name);
  for (uint32_t copy = FirstCopy(index, key); copy != kNoLine; copy = index.copies[copy].next) {
    const uint32_t line = index.copies[copy].line;
    if (line >= SectionEnd(section)) return std::nullopt;
    const auto edit = edited_.find(line);
    if (edit == edited_.end() || edit->second) return line;
  }
  return std::nullopt;
}

// The line must not be a removed one, as the edit's value is read without a check; FindKeyLine
// returns no removed lines.
std::string_view IniDocument::CurrentValue(uint32_t line) const {
  const auto edit = edited_.find(line);
  return edit != edited_.end() ? std::string_view(*edit->second) : Classify(Raw(line)).value;
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  const std::optional<size_t> first = FirstSection(section);
  if (!first) return std::nullopt;
  if (const auto line = FindKeyLine(*first, section, key)) return std::string(CurrentValue(*line));
  if (const auto added = added_keys_.find(*first); added != added_keys_.end()) {
    for (const auto& [name, value] : added->second)
      if (EqualsIgnoreCase(name, key)) return value;
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  std::optional<size_t> first = FirstSection(section);
  if (!first) {
    // A new section always gets a key as well: no line or added key can match in it, so the call
    // runs on to the end.
    added_sections_.emplace_back(section);
    first = headers_.size() + added_sections_.size() - 1;
  }
  if (const auto line = FindKeyLine(*first, section, key)) {
    if (CurrentValue(*line) == value) return false;
    edited_[*line] = std::string(value);
    return true;
  }
  // A key that was removed and is set again also lands here, at the end of the section, because
  // its old line stays marked as removed.
  Keys& keys = added_keys_[*first];
  for (auto& [name, stored] : keys) {
    if (!EqualsIgnoreCase(name, key)) continue;
    if (stored == value) return false;
    stored = value;
    return true;
  }
  keys.emplace_back(key, value);
  return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
  // A hand-edited file can hold a key twice, or a section twice. Reads and writes use the
  // first copy; a removal takes every copy, or a later one would come back at the next read.
  bool removed = false;
  SectionIndex& index = MutableIndexOf(section);
  const uint32_t first = FirstCopy(index, key);
  for (uint32_t line : KeyLines(index, key)) {
    edited_[line] = std::nullopt;
    removed = true;
  }
  // Later lookups need not walk past every removed copy.
  if (first != kNoLine) index.copies[first].removed = true;
  auto remove_added = [&](size_t s) {
    if (auto added = added_keys_.find(s); added != added_keys_.end())
      removed |= std::erase_if(added->second, [&](const auto& entry) {
                   return EqualsIgnoreCase(entry.first, key);
                 }) > 0;
  };
  for (uint32_t s : index.sections) remove_added(s);
  for (size_t i = 0; i < added_sections_.size(); ++i)
    if (EqualsIgnoreCase(added_sections_[i], section)) remove_added(headers_.size() + i);
  return removed;
}

// Visits the file's own lines first, then the added keys. For an edited key `raw` still holds the
// old text, and for an added one it is empty, so visitors must use name and value for keys.
template <typename Visit>
void IniDocument::ForEachLine(size_t section, Visit visit) const {
  if (section < headers_.size()) {
    for (uint32_t line = headers_[section] + 1; line < SectionEnd(section); ++line) {
      const auto edit = edited_.find(line);
      if (edit != edited_.end() && !edit->second) continue;  // removed
      const Classified c = Classify(Raw(line));
      if (c.kind == Classified::Kind::kKey) {
        visit(true, c.name, edit != edited_.end() ? std::string_view(*edit->second) : c.value,
              Raw(line));
      } else {
        visit(false, {}, {}, Raw(line));
      }
    }
  }
  if (const auto added = added_keys_.find(section); added != added_keys_.end()) {
    for (const auto& [name, value] : added->second) visit(true, name, value, {});
  }
}

// Leaves `suffix` untouched for an added section, so the caller must pass it in empty.
std::string_view IniDocument::SectionName(size_t section, std::string_view* suffix) const {
  if (section >= headers_.size()) return added_sections_[section - headers_.size()];
  const Classified c = Classify(Raw(headers_[section]));
  if (suffix != nullptr) *suffix = c.suffix;
  return c.name;
}

void IniDocument::Serialize(const Sink& sink) const {
  Writer out(sink);
  if (byte_order_mark_) out.Put(kByteOrderMark);
  const uint32_t preamble_end =
      headers_.empty() ? static_cast<uint32_t>(lines_.size()) : headers_[0];
  // Lines before the first header go out as they were. Keys among them belong to no section, so
  // Value and Set do not reach them.
  for (uint32_t line = 0; line < preamble_end; ++line) out.PutLine(Raw(line));
  const size_t sections = headers_.size() + added_sections_.size();
  for (size_t s = 0; s < sections; ++s) {
    if (s > 0 || preamble_end > 0) out.Put(kLineEnd);
    std::string_view suffix;
    const std::string_view name = SectionName(s, &suffix);
    out.PutLine("[", name, "]", suffix);
    ForEachLine(
        s, [&](bool is_key, std::string_view key, std::string_view value, std::string_view raw) {
          if (is_key) {
            // Blanks around name and value are lost even on an unedited key: " a = 1" becomes
            // "a=1".
            out.PutLine(key, "=", value);
          } else {
            out.PutLine(raw);
          }
        });
  }
  out.Flush();
}

std::string IniDocument::Serialize() const {
  std::string written;
  written.reserve(bytes_.size() + 64);
  Serialize([&](std::string_view piece) { written.append(piece); });
  return written;
}

// Sections of the same name stay separate entries and repeated keys are all listed; lines before
// the first header are left out.
IniDocument::Entries IniDocument::ListEntries() const {
  Entries entries;
  const size_t sections = headers_.size() + added_sections_.size();
  for (size_t s = 0; s < sections; ++s) {
    auto& keys = entries.emplace_back(std::string(SectionName(s, nullptr)), Keys{}).second;
    ForEachLine(s,
                [&](bool is_key, std::string_view key, std::string_view value, std::string_view) {
                  if (is_key) keys.emplace_back(key, value);
                });
  }
  return entries;
}

}  // namespace vz::platform
