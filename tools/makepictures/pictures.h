// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// Every picture of the program, drawn from scratch.

#include <QByteArray>
#include <QImage>

namespace vz::pictures {

// About screen.
QImage Ball(int w, int h, const QColor& colour);  // boule1..boule4, black around
QImage Triangle();                                // 11 x 11 green triangle on black
QImage Kad3();                                    // 100 x 100, three balls on black
QImage Greetz();                                  // 600 x 4200 credits, transparent
QImage TheEnd();                                  // 500 x 235 closing picture on red

// Donate screen.
QImage Patreon();                 // 226 x 61
QImage Coffee();                  // 206 x 60, transparent
QImage PayPal();                  // 160 x 160, transparent
QImage Coin(int currency);        // 64 x 64; 0 BTC, 1 ETH, 2 LTC, 3 DOGE, 4 XMR
QImage FramedCoin(int currency);  // 77 x 77
QImage Presets();                 // 300 x 226
QImage Doge();                    // 149 x 127

// Tutorials screen.
QImage Tutorials();  // 298 x 489
QImage VideoMark();  // 45 x 32, transparent

// The application's icon, size x size, transparent around a rounded square, and the same
// design as an SVG file.
QImage AppIcon(int size);
QByteArray AppIconSvg();

}  // namespace vz::pictures
