// An INI document that can be edited and written back without disturbing what it does not
// understand. The visualizer keeps many more keys in its settings file than the panel
// knows, so every line that is not touched survives a rewrite unchanged and in order.
#pragma once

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

  static IniDocument Parse(std::string_view bytes);

  // Each section as "[name]", each key as "name=value", comments and unknown lines as
  // they were, one empty line between sections, CR LF after every line.
  std::string Serialize() const;

  // The stored value of a key (blanks trimmed, quotes kept); names compare without case.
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
  struct Line {
    enum class Kind { kKey, kOther } kind;
    std::string name;   // kKey: the key's name as stored
    std::string value;  // kKey: the value; kOther: the raw line
  };
  struct Section {
    std::string name;
    std::vector<Line> lines;
  };

  Section* FindSection(std::string_view name);
  const Section* FindSection(std::string_view name) const;

  bool byte_order_mark_ = false;
  std::vector<std::string> preamble_;  // lines before the first section, kept raw
  std::vector<Section> sections_;
};

}  // namespace vz::platform
