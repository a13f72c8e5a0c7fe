// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Parsing, rewriting and parsing again never crashes and gives the same sections and keys.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ini_document.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using vz::platform::IniDocument;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  IniDocument first = IniDocument::Parse(bytes);
  const std::string written = first.Serialize();
  const IniDocument second = IniDocument::Parse(written);
  if (second.ListEntries() != first.ListEntries()) std::abort();
  if (second.Serialize() != written) std::abort();

  // An edit through the panel's operations keeps the document stable as well.
  first.Set("settings", "MaxFPS", "120");
  first.Remove("transitions", "zoom");
  const IniDocument edited = IniDocument::Parse(first.Serialize());
  if (edited.ListEntries() != first.ListEntries()) std::abort();
  return 0;
}
