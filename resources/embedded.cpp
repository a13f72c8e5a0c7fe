// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "resources/embedded.h"

#include <QDir>
#include <QFile>

namespace vz::resources {

// Builds resource paths and reads what lies under them; a path is only text here, so a wrong name
// goes unnoticed until the file is opened.
QString Picture(const QString& name) {
  return QStringLiteral(":/pictures/%1.png").arg(name);
}

QByteArray ReadEmbedded(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

QIcon ApplicationIcon() {
  QIcon icon;
  const QDir pictures(QStringLiteral(":/pictures"));
  // With no match the icon stays null.
  for (const QString& file : pictures.entryList({QStringLiteral("icon_*.png")}, QDir::Files)) {
    icon.addFile(pictures.filePath(file));
  }
  return icon;
}

}  // namespace vz::resources
