#include "platform/ini_document.h"

#include <algorithm>

namespace vz::platform {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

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

// Removes blanks (spaces, tabs, control characters) at both ends.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

IniDocument IniDocument::Parse(std::string_view bytes) {
  IniDocument doc;
  if (bytes.substr(0, kByteOrderMark.size()) == kByteOrderMark) {
    doc.byte_order_mark_ = true;
    bytes.remove_prefix(kByteOrderMark.size());
  }
  while (!bytes.empty()) {
    const size_t end = bytes.find('\n');
    std::string_view raw = bytes.substr(0, end);
    bytes.remove_prefix(end == std::string_view::npos ? bytes.size() : end + 1);
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

    const std::string_view line = TrimBlanks(raw);
    if (line.empty()) continue;
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      doc.sections_.push_back({std::string(TrimBlanks(line.substr(1, line.size() - 2))), {}});
      continue;
    }
    if (doc.sections_.empty()) {
      doc.preamble_.emplace_back(raw);
      continue;
    }
    auto& lines = doc.sections_.back().lines;
    const size_t eq = line.find('=');
    if (line.front() == ';' || eq == std::string_view::npos) {
      lines.push_back({Line::Kind::kOther, {}, std::string(raw)});
    } else {
      lines.push_back({Line::Kind::kKey, std::string(TrimBlanks(line.substr(0, eq))),
                       std::string(TrimBlanks(line.substr(eq + 1)))});
    }
  }
  return doc;
}

std::string IniDocument::Serialize() const {
  std::string out;
  if (byte_order_mark_) out += kByteOrderMark;
  for (const auto& raw : preamble_) out.append(raw).append("\r\n");
  bool first = preamble_.empty();
  for (const auto& section : sections_) {
    if (!first) out += "\r\n";
    first = false;
    out.append("[").append(section.name).append("]\r\n");
    for (const auto& line : section.lines) {
      if (line.kind == Line::Kind::kKey) {
        out.append(line.name).append("=").append(line.value);
      } else {
        out.append(line.value);
      }
      out += "\r\n";
    }
  }
  return out;
}

IniDocument::Section* IniDocument::FindSection(std::string_view name) {
  for (auto& s : sections_)
    if (EqualsIgnoreCase(s.name, name)) return &s;
  return nullptr;
}

const IniDocument::Section* IniDocument::FindSection(std::string_view name) const {
  return const_cast<IniDocument*>(this)->FindSection(name);
}

std::optional<std::string> IniDocument::Value(std::string_view section,
                                              std::string_view key) const {
  if (const Section* s = FindSection(section)) {
    for (const auto& line : s->lines)
      if (line.kind == Line::Kind::kKey && EqualsIgnoreCase(line.name, key)) return line.value;
  }
  return std::nullopt;
}

bool IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  Section* s = FindSection(section);
  if (s == nullptr) {
    sections_.push_back({std::string(section), {}});
    s = &sections_.back();
  }
  for (auto& line : s->lines) {
    if (line.kind == Line::Kind::kKey && EqualsIgnoreCase(line.name, key)) {
      if (line.value == value) return false;
      line.value = value;
      return true;
    }
  }
  s->lines.push_back({Line::Kind::kKey, std::string(key), std::string(value)});
  return true;
}

bool IniDocument::Remove(std::string_view section, std::string_view key) {
  // A hand-edited file can hold a key twice, or a section twice. Reads and writes use the
  // first copy; a removal takes every copy, or a later one would come back at the next read.
  bool removed = false;
  for (auto& s : sections_) {
    if (!EqualsIgnoreCase(s.name, section)) continue;
    removed |= std::erase_if(s.lines, [&](const Line& line) {
                 return line.kind == Line::Kind::kKey && EqualsIgnoreCase(line.name, key);
               }) > 0;
  }
  return removed;
}

IniDocument::Entries IniDocument::ListEntries() const {
  Entries entries;
  for (const auto& s : sections_) {
    auto& keys =
        entries.emplace_back(s.name, std::vector<std::pair<std::string, std::string>>{}).second;
    for (const auto& line : s.lines)
      if (line.kind == Line::Kind::kKey) keys.emplace_back(line.name, line.value);
  }
  return entries;
}

}  // namespace vz::platform
