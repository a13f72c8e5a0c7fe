// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Small building blocks shared by the Donate and tutorials windows: labels and pictures
// placed in design units, the window font, and clickable controls.
#pragma once

#include <QColor>
#include <QLabel>
#include <QString>
#include <string>

#include "platform/click_label.h"

namespace vz::screens {

using platform::ClickLabel;

// The program's sans-serif face: Tahoma where the system has it, otherwise the closest
// narrow sans-serif. `height` is the character height in design units.
QFont ScreenFont(int height, bool bold, bool underline = false);

// The default character height of labels that name none.
inline constexpr int kDefaultFontHeight = 18;

// An auto-sized, transparent label at `left`, `top` (design units).
void PlaceLabel(QLabel* label, int left, int top, const QFont& font, QColor color);

// Sets a label's text (multi-line texts break at "\n\r") and fits its size to it.
void SetCaption(QLabel* label, const std::string& text);

// Shows `image` stretched over the design units `left`, `top`, `width` x `height`.
void PlacePicture(QLabel* label, int left, int top, int width, int height, const QImage& image);

// The picture stored under `path`; a missing picture gives a null image (nothing shown).
QImage LoadPicture(const QString& path);

}  // namespace vz::screens
