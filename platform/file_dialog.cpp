// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/file_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace vz::platform {
namespace {

// Qt's dialog is shown only while this process-wide function is empty, as it is at first; Execute
// calls it and SetFileDialogSink swaps it through the returned reference.
FileDialogSink& Sink() {
  static FileDialogSink sink;
  return sink;
}

// Keeps empty parts, so n separators give n + 1 parts and an empty text gives one empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (c == separator) {
      parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  parts.push_back(part);
  return parts;
}

}  // namespace

std::string QtFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = Split(filter, '|');
  std::string result;
  // Parts pair up as name and patterns; a last part without a partner is dropped, so "a|*.a;|"
  // gives just "a (*.a)", and an empty filter gives an empty result.
  for (size_t i = 0; i + 1 < parts.size(); i += 2) {
    std::string patterns;
    for (const std::string& pattern : Split(parts[i + 1], ';')) {
      if (pattern.empty()) continue;
      if (!patterns.empty()) patterns += ' ';
      patterns += pattern;
    }
    if (!result.empty()) result += ";;";
    result += parts[i] + " (" + patterns + ")";
  }
  return result;
}

std::string DialogStartPath(const std::string& path) {
  if (path.empty()) return {};
  const QFileInfo file(QString::fromStdString(path));
  if (file.absoluteDir().exists()) return file.absoluteFilePath().toStdString();
  QString folder = file.absolutePath();
  // With only /a existing, /a/b/c/x.vorn climbs from /a/b/c over /a/b to /a.
  while (!QFileInfo(folder).isDir()) {
    const QString up = QFileInfo(folder).absolutePath();
    // The root is its own parent, so this ends the climb.
    if (up == folder) break;
    folder = up;
  }
  return folder.toStdString();
}

bool OpenDialog::Execute(QWidget* parent) {
  std::optional<std::string> chosen;
  if (Sink()) {
    chosen = Sink()(*this);
  } else {
    const std::string start = DialogStartPath(start_path.empty() ? file_name : start_path);
    const QString path = QFileDialog::getOpenFileName(parent, QString::fromStdString(title),
                                                      QString::fromStdString(start),
                                                      QString::fromStdString(QtFileFilter(filter)));
    if (!path.isEmpty()) chosen = path.toStdString();
  }
  // A cancel leaves file_name alone, so the next dialog can still start from the earlier choice.
  if (!chosen) return false;
  file_name = *chosen;
  return true;
}

FileDialogSink SetFileDialogSink(FileDialogSink sink) {
  FileDialogSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
