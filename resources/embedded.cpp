#include "resources/embedded.h"

#include <QFile>

namespace vz::resources {

QString Picture(const QString& name) {
  return QStringLiteral(":/pictures/%1.png").arg(name);
}

QByteArray ReadEmbedded(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

}  // namespace vz::resources
