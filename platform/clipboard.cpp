#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace vz::platform {

void SetClipboardText(const std::string& text) {
  if (QClipboard* clipboard = QGuiApplication::clipboard()) {
    clipboard->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())),
                       QClipboard::Clipboard);
  }
}

}  // namespace vz::platform
