// Qt's offscreen application for the window tests, and the shell-open and message seams.
#pragma once

#include <QApplication>
#include <string>
#include <vector>

#include "platform/shell_open.h"

namespace vz::screens::testing {

inline void EnsureApplication() {
  static int argc = 1;
  static char name[] = "screens_tests";
  static char* argv[] = {name, nullptr};
  if (QApplication::instance() == nullptr) new QApplication(argc, argv);
}

// Records what the windows ask the shell to open while it lives.
class OpenedTargets {
 public:
  OpenedTargets() {
    previous_ = platform::SetShellOpenSink(
        [this](const std::string& target) { targets.push_back(target); });
  }
  ~OpenedTargets() { platform::SetShellOpenSink(std::move(previous_)); }
  OpenedTargets(const OpenedTargets&) = delete;
  OpenedTargets& operator=(const OpenedTargets&) = delete;

  std::vector<std::string> targets;

 private:
  platform::ShellOpenSink previous_;
};

}  // namespace vz::screens::testing
