// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// An INI document that can be edited and written back without disturbing what it does not
// understand. The visualizer keeps many more keys in its settings file than the panel
// knows, so every line that is not touched survives a rewrite unchanged and in order.
//
// The document keeps the file's bytes as read and only a small record per line; edits are
// kept beside them and applied as the document is written out. A file of tens of megabytes
// therefore costs little more than its own size, and lookups stay quick however many
// sections and keys it holds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vz::platform {

class IniDocument {
 public:
  // Sections and keys, in file order, as parsed (names as stored, values trimmed).
  using Entries =
      std::vector<std::pair<std::string, std::vector<std::pair<std::string, std::string>>>>;
  // Receives the written document piece by piece.
  using Sink = std::function<void(std::string_view)>;

  // The largest document that can be parsed, in bytes.
  static constexpr size_t kMaxSize = UINT32_MAX - 1;

  // Lines end at CR, LF or CR LF. A byte-order mark opening the file is kept; one opening
  // any later line (files joined together) counts as a blank. Throws std::length_error
  // beyond kMaxSize.
  static IniDocument Parse(std::string_view bytes);
  // The same, keeping `bytes` instead of a copy.
  static IniDocument ParseOwned(std::string bytes);

  // Each section as "[name]" (and the comment that followed it), each key as "name=value",
  // comments and unknown lines as they were, one empty line between sections, CR LF after
  // every line.
  std::string Serialize() const;
  void Serialize(const Sink& sink) const;

  // The stored value of a key (blanks trimmed, quotes kept); names compare without case.
  // Reads the first copy of the section, and the first copy of the key in it.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Sets a key's value; returns whether the document changed. A new key goes to the end of
  // its section, a new section to the end of the document.
  bool Set(std::string_view section, std::string_view key, std::string_view value);

  // Removes every copy of a key from every section of that name; returns whether there was
  // one.
  bool Remove(std::string_view section, std::string_view key);

  // For the fuzz target's round-trip check; the program itself reads single values.
  Entries ListEntries() const;

 private:
  struct Span {
    uint32_t begin;
    uint32_t end;
  };
  // The key lines of every section of one name, found by a hash of the key's name. Each
  // name has one slot, which leads to its copies in file order: a file holding one key a
  // million times costs no more to index or to search than one holding a million keys.
  struct SectionIndex {
    struct Copy {
      uint32_t line;
      uint32_t next;         // the next copy of the same name, kNoLine after the last
      bool removed = false;  // in the first copy: every copy is removed
    };
    std::vector<uint32_t> sections;  // positions in headers_, in file order
    std::vector<uint32_t> table;     // first copies; open addressing, kNoLine when empty
    std::vector<Copy> copies;
  };
  using Keys = std::vector<std::pair<std::string, std::string>>;

  static constexpr uint32_t kNoLine = UINT32_MAX;

  class Writer;

  std::string_view Raw(uint32_t line) const;
  uint32_t SectionEnd(size_t section) const;  // the line after the section's last
  const SectionIndex& IndexOf(std::string_view section) const;
  // Sections are numbered in file order, the ones the edits added after the file's own.
  std::optional<size_t> FirstSection(std::string_view section) const;
  std::string_view SectionName(size_t section, std::string_view* suffix) const;
  // Every key line of that name in the sections of `index`, in file order; removed lines
  // are left out.
  std::vector<uint32_t> KeyLines(const SectionIndex& index, std::string_view key) const;
  // The first copy of that name in `index`, or kNoLine.
  uint32_t FirstCopy(const SectionIndex& index, std::string_view key) const;
  // The first key line of that name inside `section`, when it is one of the file's own.
  std::optional<uint32_t> FindKeyLine(size_t section, std::string_view name,
                                      std::string_view key) const;
  std::string_view CurrentValue(uint32_t line) const;
  // Calls visit(is_key, name, value, raw) for every line of a section as edited.
  template <typename Visit>
  void ForEachLine(size_t section, Visit visit) const;

  std::string bytes_;
  bool byte_order_mark_ = false;
  std::vector<Span> lines_;        // every line that is not blank, in file order
  std::vector<uint32_t> headers_;  // the lines that open a section

  std::map<uint32_t, std::optional<std::string>> edited_;  // new value; none: removed
  std::vector<std::string> added_sections_;
  std::map<size_t, Keys> added_keys_;                    // keys after a section's own lines
  mutable std::map<std::string, SectionIndex> indices_;  // by lower-case section name
  SectionIndex& MutableIndexOf(std::string_view section);
};

}  // namespace vz::platform
