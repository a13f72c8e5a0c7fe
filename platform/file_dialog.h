// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The modal file-open dialog. Like the toolkit's dialog object, it keeps its title, its
// filter and the file chosen last. Tests replace what Execute shows with a function that
// answers for the user.
#pragma once

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace vz::platform {

class OpenDialog {
 public:
  // Empty title: the platform's default. Filter in the form "name|*.a;*.b;" (several
  // entries separated by "|" too); empty: every file can be chosen.
  std::string title;
  std::string filter;
  // The full path of the file chosen last; empty before any file was chosen.
  std::string file_name;
  // The path the user sees in the field the dialog fills: the dialog opens in its folder.
  // Empty: in the folder of the file chosen last.
  std::string start_path;

  // Shows the dialog; true when the user chose a file (then file_name holds it).
  bool Execute(QWidget* parent = nullptr);
};

// Turns "vorn files|*.vorn;*.vorn2;" into the form Qt's dialogs take:
// "vorn files (*.vorn *.vorn2)".
std::string QtFileFilter(const std::string& filter);

// Where a dialog opens for `path`: the path itself when its folder exists (the dialog
// shows that folder, with the file chosen when it is there), else the nearest folder
// above it that exists; empty for an empty path. Relative paths count from the current
// folder.
std::string DialogStartPath(const std::string& path);

// Answers instead of the real dialog: receives the dialog as set up, returns the chosen
// path or nothing for a cancel. An empty function restores the real dialog. Returns the
// previous one.
using FileDialogSink = std::function<std::optional<std::string>(const OpenDialog& dialog)>;
FileDialogSink SetFileDialogSink(FileDialogSink sink);

}  // namespace vz::platform
