// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#pragma once

// The pictures and songs embedded by the target `vz_resources` (resources/README.md
// lists every file with its size and format).

#include <QByteArray>
#include <QIcon>
#include <QString>

namespace vz::resources {

inline constexpr char kAboutSong[] = ":/songs/about.xm";
inline constexpr char kDonateSong[] = ":/songs/donate.xm";

// Resource path of a picture by name, e.g. Picture("boule1") == ":/pictures/boule1.png".
QString Picture(const QString& name);

// The bytes of an embedded file; empty when there is no such file.
QByteArray ReadEmbedded(const QString& path);

// The program's icon in every size drawn for it (the pictures icon_<size>), for the windows
// and the taskbar.
QIcon ApplicationIcon();

}  // namespace vz::resources
