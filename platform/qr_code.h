// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// QR code pictures made at run time from the text they stand for (libqrencode).
#pragma once

#include <QImage>
#include <string>

namespace vz::platform {

// A `width` x `height` picture of the QR code of `text` (byte mode, error correction
// level M): black modules of whole pixels on white, centred, as large as a white margin of
// two modules around them allows. A null image when the text cannot be encoded.
QImage MakeQrCode(const std::string& text, int width, int height);

}  // namespace vz::platform
