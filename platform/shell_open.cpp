// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/shell_open.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace vz::platform {
namespace {

ShellOpenSink& Sink() {
  static ShellOpenSink sink;
  return sink;
}

// Sound settings programs of the common desktops, the first one installed wins.
const std::vector<std::vector<std::string>>& SoundSettingsPrograms() {
  static const std::vector<std::vector<std::string>> programs = {
      {"pavucontrol"},
      {"pavucontrol-qt"},
      {"gnome-control-center", "sound"},
      {"systemsettings", "kcm_pulseaudio"},
      {"kcmshell5", "kcm_pulseaudio"},
  };
  return programs;
}

bool IsInstalled(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

}  // namespace

std::vector<std::string> ShellOpenCommand(
    const std::string& target, const std::function<bool(const std::string&)>& installed) {
  if (target.empty()) return {};
  if (target == kSoundSettingsAddress) {
    for (const auto& command : SoundSettingsPrograms()) {
      if (installed(command.front())) return command;
    }
    return {};
  }
  if (!installed("xdg-open")) return {};
  // "--" would be taken by xdg-open as the target itself, so a target that looks like an
  // option is refused rather than handed over as one.
  if (target.front() == '-') return {};
  return {"xdg-open", target};
}

void ShellOpen(const std::string& target) {
  if (Sink()) {
    Sink()(target);
    return;
  }
  const std::vector<std::string> command = ShellOpenCommand(target, IsInstalled);
  if (command.empty()) return;
  // Started directly, without a shell, so nothing in the target is ever interpreted as a
  // command; detached, so the panel neither waits for it nor leaves a zombie behind.
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
  QProcess::startDetached(QString::fromStdString(command.front()), arguments);
}

ShellOpenSink SetShellOpenSink(ShellOpenSink sink) {
  ShellOpenSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
