// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/shell_open.h"

#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <cstdlib>

namespace vz::platform {
namespace {

ShellOpenSink& Sink() {
  static ShellOpenSink sink;
  return sink;
}

// The sound settings of each desktop, by the names XDG_CURRENT_DESKTOP gives it, and then
// the mixers any desktop may have. The current desktop's own come first; after them every
// other one that is installed, since a user may run one desktop's tools under another.
struct SoundSettings {
  const char* desktop;  // nullptr: a mixer of no particular desktop
  std::vector<std::string> command;
};

const std::vector<SoundSettings>& SoundSettingsPrograms() {
  static const std::vector<SoundSettings> programs = {
      {nullptr, {"pavucontrol"}},
      {nullptr, {"pavucontrol-qt"}},
      {"GNOME", {"gnome-control-center", "sound"}},
      {"KDE", {"systemsettings", "kcm_pulseaudio"}},
      {"KDE", {"kcmshell5", "kcm_pulseaudio"}},
      {"KDE", {"kcmshell6", "kcm_pulseaudio"}},
      {"MATE", {"mate-volume-control"}},
      {"X-Cinnamon", {"cinnamon-settings", "sound"}},
      {"XFCE", {"xfce4-mixer"}},
      {"Budgie", {"budgie-control-center", "sound"}},
      {"Unity", {"unity-control-center", "sound"}},
      {"LXQt", {"pavucontrol-qt"}},
      {nullptr, {"gnome-alsamixer"}},
      {nullptr, {"qasmixer"}},
  };
  return programs;
}

// Whether XDG_CURRENT_DESKTOP (names separated by colons) names `desktop`.
bool IsCurrentDesktop(const std::string& desktops, const char* desktop) {
  if (desktop == nullptr) return false;
  size_t start = 0;
  while (start <= desktops.size()) {
    const size_t end = std::min(desktops.find(':', start), desktops.size());
    if (QString::fromStdString(desktops.substr(start, end - start))
            .compare(QLatin1String(desktop), Qt::CaseInsensitive) == 0)
      return true;
    start = end + 1;
  }
  return false;
}

bool IsInstalled(const std::string& program) {
  return !QStandardPaths::findExecutable(QString::fromStdString(program)).isEmpty();
}

}  // namespace

std::vector<std::string> ShellOpenCommand(const std::string& target,
                                          const std::function<bool(const std::string&)>& installed,
                                          const std::string& desktops) {
  if (target.empty()) return {};
  if (target == kSoundSettingsAddress) {
    for (const bool own : {true, false}) {
      for (const auto& program : SoundSettingsPrograms()) {
        if (IsCurrentDesktop(desktops, program.desktop) == own &&
            installed(program.command.front()))
          return program.command;
      }
    }
    return {};
  }
  if (!installed("xdg-open")) return {};
  // "--" would be taken by xdg-open as the target itself, so a target that looks like an
  // option is refused rather than handed over as one.
  if (target.front() == '-') return {};
  return {"xdg-open", target};
}

bool ShellOpen(const std::string& target) {
  if (Sink()) return Sink()(target);
  const char* desktops = std::getenv("XDG_CURRENT_DESKTOP");
  const std::vector<std::string> command =
      ShellOpenCommand(target, IsInstalled, desktops != nullptr ? desktops : "");
  if (command.empty()) return false;
  // Started directly, without a shell, so nothing in the target is ever interpreted as a
  // command; detached, so the panel neither waits for it nor leaves a zombie behind.
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << QString::fromStdString(command[i]);
  return QProcess::startDetached(QString::fromStdString(command.front()), arguments);
}

ShellOpenSink SetShellOpenSink(ShellOpenSink sink) {
  ShellOpenSink previous = std::move(Sink());
  Sink() = std::move(sink);
  return previous;
}

}  // namespace vz::platform
