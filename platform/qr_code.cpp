// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/qr_code.h"

#include <qrencode.h>

#include <algorithm>
#include <memory>

namespace vz::platform {
namespace {

// Readers want a light margin of four modules; two is the least the module size is chosen
// for, so small pictures still get large modules, and whatever is left widens the margin.
constexpr int kLeastQuietZone = 2;

struct QrCodeDeleter {
  void operator()(QRcode* code) const { QRcode_free(code); }
};

}  // namespace

QImage MakeQrCode(const std::string& text, int width, int height) {
  if (text.empty() || width <= 0 || height <= 0) return {};
  const std::unique_ptr<QRcode, QrCodeDeleter> code(
      QRcode_encodeData(static_cast<int>(text.size()),
                        reinterpret_cast<const unsigned char*>(text.data()), 0, QR_ECLEVEL_M));
  if (!code) return {};

  const int modules = code->width;
  // Whole pixels per module keep every module the same size, which readers rely on.
  const int scale = std::max(1, std::min(width, height) / (modules + 2 * kLeastQuietZone));
  const int left = (width - modules * scale) / 2;
  const int top = (height - modules * scale) / 2;

  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  for (int row = 0; row < modules; ++row) {
    for (int column = 0; column < modules; ++column) {
      if ((code->data[row * modules + column] & 1) == 0) continue;
      for (int y = 0; y < scale; ++y) {
        const int py = top + row * scale + y;
        if (py < 0 || py >= height) continue;
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(py));
        for (int x = 0; x < scale; ++x) {
          const int px = left + column * scale + x;
          if (px >= 0 && px < width) line[px] = qRgb(0, 0, 0);
        }
      }
    }
  }
  return image;
}

}  // namespace vz::platform
