// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Text from the settings file shown in a field and taken back unchanged, whatever its
// bytes. The file is meant to hold UTF-8, but an older tool or another code page can leave
// bytes that are not; decoding them as usual would put U+FFFD in their place for good.
// Each byte that is not part of valid UTF-8 becomes the lone surrogate U+DC80 to U+DCFF,
// which valid UTF-8 can never produce, and turns back into that byte.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vz::platform {

QString TextFromBytes(std::string_view bytes);
std::string BytesFromText(const QString& text);

}  // namespace vz::platform
