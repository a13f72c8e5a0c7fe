// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <cerrno>
#include <csignal>

#include "platform/form.h"

namespace vz::platform {
namespace {

// The handler may only do what is safe in a signal handler, so it hands the signal's
// number to the message loop through a pipe.
int g_signal_pipe[2] = {-1, -1};

void OnSignal(int signal_number) {
  const int saved_errno = errno;
  const auto byte = static_cast<unsigned char>(signal_number);
  [[maybe_unused]] const ssize_t written = ::write(g_signal_pipe[1], &byte, 1);
  errno = saved_errno;
}

void CloseWindowsAndExit(int signal_number) {
  // Nobody is asked whether to keep unsaved changes: whoever sent the signal wants the
  // program ended now.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (!window->isVisible()) continue;
    if (auto* form = dynamic_cast<Form*>(window)) {
      form->CloseWithoutAsking();
    } else {
      window->close();
    }
  }
  // Closing a window ends the loop with 0; the signal's status is the one that counts.
  QCoreApplication::exit(128 + signal_number);
}

// Caught rather than ignored: an ignored signal would stay ignored in the programs the
// panel starts.
void OnFileSizeLimit(int /*signal_number*/) {}

}  // namespace

void FailWritesPastTheSizeLimit() {
  struct sigaction action = {};
  action.sa_handler = OnFileSizeLimit;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(SIGXFSZ, &action, nullptr);
}

void CloseWindowsOnSignals() {
  if (g_signal_pipe[0] >= 0) return;
  if (::pipe2(g_signal_pipe, O_CLOEXEC | O_NONBLOCK) != 0) return;
  auto* notifier =
      new QSocketNotifier(g_signal_pipe[0], QSocketNotifier::Read, QCoreApplication::instance());
  QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
    unsigned char byte = 0;
    if (::read(g_signal_pipe[0], &byte, 1) == 1) CloseWindowsAndExit(byte);
  });
  for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
    struct sigaction current = {};
    if (::sigaction(signal_number, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
      continue;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // The handler gives way to the default after one signal: should the orderly end ever
    // hang, the next Ctrl-C or kill ends the process.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    ::sigaction(signal_number, &action, nullptr);
  }
}

}  // namespace vz::platform
