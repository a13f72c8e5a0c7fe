// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "tools/makepictures/png_writer.h"

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <array>
#include <cstdint>
#include <vector>

namespace vz::pictures {
namespace {

// Encodes a QImage as a complete PNG in memory, then writes it to disk in one go. WritePng
// converts the pixels to 32 bits, lets BuildPalette collect the colours for palette formats, lays
// the rows out as bytes and wraps each part with AppendChunk, which adds the length and the Crc32
// checksum. The palette vector and the colour-to-index hash describe the same entries, so the PLTE
// order and the indices in the rows agree. Too many colours are reported before the file is
// opened, leaving an existing one untouched.
uint32_t Crc32(const QByteArray& bytes) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t n = 0; n < 256; ++n) {
      uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  // Starting from all ones and inverting at the end is the CRC that PNG prescribes; the ASCII
  // digits 123456789 give 0xCBF43926.
  uint32_t c = 0xFFFFFFFFu;
  for (char ch : bytes) c = table[(c ^ static_cast<uint8_t>(ch)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// PNG stores integers with the high byte first: 226 becomes 00 00 00 E2.
void AppendBe32(QByteArray& out, uint32_t v) {
  out.append(static_cast<char>(v >> 24));
  out.append(static_cast<char>(v >> 16));
  out.append(static_cast<char>(v >> 8));
  out.append(static_cast<char>(v));
}

// The length counts the data alone, while the checksum covers type and data. `type` must hold four
// characters.
void AppendChunk(QByteArray& out, const char* type, const QByteArray& data) {
  AppendBe32(out, static_cast<uint32_t>(data.size()));
  QByteArray typed(type, 4);
  typed.append(data);
  out.append(typed);
  AppendBe32(out, Crc32(typed));
}

// Palette in order of first appearance, scanning rows bottom-up so that the
// bottom-left pixel (the colour key) gets index 0.
bool BuildPalette(const QImage& rgb, int max_colours, std::vector<QRgb>* palette,
                  QHash<QRgb, int>* index) {
  for (int y = rgb.height() - 1; y >= 0; --y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    for (int x = 0; x < rgb.width(); ++x) {
      // The alpha byte is forced to opaque so that only the colour decides equality; the lookup in
      // WritePng must do the same or it would miss.
      const QRgb c = line[x] | 0xFF000000u;
      if (index->contains(c)) continue;
      // Checked before inserting, so exactly max_colours pass and one more fails. On failure both
      // outputs are left partly filled.
      if (static_cast<int>(palette->size()) == max_colours) return false;
      index->insert(c, static_cast<int>(palette->size()));
      palette->push_back(c);
    }
  }
  return true;
}

}  // namespace

bool WritePng(const QImage& image, PngFormat format, const QString& path, QString* error) {
  const int w = image.width();
  const int h = image.height();
  const bool palette = format == PngFormat::kPalette8 || format == PngFormat::kPalette4;
  // ARGB32 undoes any premultiplied alpha, as PNG stores plain colour values. RGB32 discards
  // transparency.
  const QImage pixels = image.convertToFormat(format == PngFormat::kRgba ? QImage::Format_ARGB32
                                                                         : QImage::Format_RGB32);

  // PNG colour types: 2 is RGB, 3 palette, 6 RGBA.
  uint8_t colour_type = 2;
  uint8_t bit_depth = 8;
  std::vector<QRgb> colours;
  QHash<QRgb, int> index;
  if (palette) {
    colour_type = 3;
    bit_depth = format == PngFormat::kPalette4 ? 4 : 8;
    const int max_colours = 1 << bit_depth;
    if (!BuildPalette(pixels, max_colours, &colours, &index)) {
      *error = QStringLiteral("%1: more than %2 colours").arg(path).arg(max_colours);
      return false;
    }
  } else if (format == PngFormat::kRgba) {
    colour_type = 6;
  }

  QByteArray raw;
  for (int y = 0; y < h; ++y) {
    raw.append('\0');  // filter type None
    const auto* line = reinterpret_cast<const QRgb*>(pixels.constScanLine(y));
    if (palette) {
      uint8_t packed = 0;
      for (int x = 0; x < w; ++x) {
        // The colour is sure to be found, since BuildPalette went through these same pixels.
        const int i = index.value(line[x] | 0xFF000000u);
        if (bit_depth == 8) {
          raw.append(static_cast<char>(i));
        } else if (x % 2 == 0) {
          // Two pixels share a byte, the left one in the high half: indices 3 and 10 give 0x3A. In
          // a row of odd width the last pixel gets a byte to itself with the low half zero, so 5
          // pixels take 3 bytes.
          packed = static_cast<uint8_t>(i << 4);
          if (x == w - 1) raw.append(static_cast<char>(packed));
        } else {
          raw.append(static_cast<char>(packed | i));
        }
      }
    } else {
      for (int x = 0; x < w; ++x) {
        raw.append(static_cast<char>(qRed(line[x])));
        raw.append(static_cast<char>(qGreen(line[x])));
        raw.append(static_cast<char>(qBlue(line[x])));
        if (colour_type == 6) raw.append(static_cast<char>(qAlpha(line[x])));
      }
    }
  }

  QByteArray png("\x89PNG\r\n\x1a\n", 8);
  QByteArray header;
  AppendBe32(header, static_cast<uint32_t>(w));
  AppendBe32(header, static_cast<uint32_t>(h));
  header.append(static_cast<char>(bit_depth));
  header.append(static_cast<char>(colour_type));
  header.append(QByteArray(3, '\0'));  // deflate, adaptive filtering, no interlace
  AppendChunk(png, "IHDR", header);
  // PLTE has to come before IDAT, because the indices there refer to it.
  if (palette) {
    QByteArray plte;
    for (QRgb c : colours) {
      plte.append(static_cast<char>(qRed(c)));
      plte.append(static_cast<char>(qGreen(c)));
      plte.append(static_cast<char>(qBlue(c)));
    }
    AppendChunk(png, "PLTE", plte);
  }
  // qCompress prefixes the zlib stream with the uncompressed size; PNG wants the
  // bare stream.
  AppendChunk(png, "IDAT", qCompress(raw, 9).mid(4));
  AppendChunk(png, "IEND", QByteArray());

  QFile file(path);
  // A short write counts as a failure too; whatever was written by then stays on disk.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size()) {
    *error = QStringLiteral("%1: cannot write").arg(path);
    return false;
  }
  return true;
}

}  // namespace vz::pictures
