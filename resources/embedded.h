#pragma once

// The pictures and songs embedded by the target `vz_resources` (resources/README.md
// lists every file with its size and format).

#include <QByteArray>
#include <QString>

namespace vz::resources {

inline constexpr char kAboutSong[] = ":/songs/about.xm";
inline constexpr char kDonateSong[] = ":/songs/donate.xm";

// Resource path of a picture by name, e.g. Picture("boule1") == ":/pictures/boule1.png".
QString Picture(const QString& name);

// The bytes of an embedded file; empty when there is no such file.
QByteArray ReadEmbedded(const QString& path);

}  // namespace vz::resources
