// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Writes PNG files in exactly the colour type and bit depth asked for.
//
// QImage's own writer picks the format itself (a palette of greys becomes a grey
// image, and it has no 4-bit palette output), so the pictures are encoded here:
// unfiltered rows, one zlib stream, no ancillary chunks. The output depends only on
// the pixels, which keeps regenerated files byte-identical.

#include <QImage>
#include <QString>

namespace vz::pictures {

enum class PngFormat {
  kPalette8,  // 8-bit palette, at most 256 colours
  kPalette4,  // 4-bit palette, at most 16 colours
  kRgb,       // 24-bit RGB
  kRgba,      // 32-bit RGBA, not premultiplied
};

// Encodes `image` (any QImage format) as `format`. For the palette formats the
// picture must not hold more distinct colours than the palette takes; the palette
// lists the colours in order of first appearance, scanning from the bottom-left
// pixel, so the colour key of a sprite is always entry 0. Returns false, with a
// message in `error`, when that does not hold or the file cannot be written.
bool WritePng(const QImage& image, PngFormat format, const QString& path, QString* error);

}  // namespace vz::pictures
