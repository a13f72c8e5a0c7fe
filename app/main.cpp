// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// Start-up: the application object, the four windows (created hidden, the settings window
// first), and the message loop. The settings window's FormShow decides what is seen.
#include <QApplication>
#include <QTimer>
#include <iostream>
#include <string>
#include <vector>

#include "about/Unit2.h"
#include "app/command_line.h"
#include "help/help.h"
#include "platform/application.h"
#include "platform/clipboard.h"
#include "platform/signals.h"
#include "resources/embedded.h"
#include "screens/Unit3.h"
#include "screens/Unit4.h"
#include "settings/Unit1.h"
#include "settings/settings_location.h"
#include "version.h"

int main(int argc, char** argv) {
  vz::platform::FailWritesPastTheSizeLimit();
  // Qt takes its own options out of argv; the dispatch looks at what is left of the
  // command line as given, and an argument it does not know ends the program before a
  // display is needed.
  std::vector<std::string> arguments =
      vz::app::WithoutToolkitOptions(std::vector<std::string>(argv + 1, argv + argc));
  std::optional<std::string> settings_file;
  if (!vz::app::TakeSettingsOption(arguments, &settings_file)) {
    std::cerr << vz::settings::UsageLine() << '\n';
    return 2;
  }
  if (const auto status = vz::app::AnswerInformationRequest(arguments, std::cout)) return *status;
  if (const auto status = vz::app::RejectUnknownArgument(arguments, std::cerr)) return *status;

  QApplication::setApplicationName("VizmoraPanel");
  const auto app = vz::platform::OpenApplication(argc, argv);
  // Every window and the taskbar show the program's icon; the desktop entry's name lets
  // Wayland and the docks group the windows under it.
  QApplication::setWindowIcon(vz::resources::ApplicationIcon());
  QGuiApplication::setDesktopFileName(QString::fromLatin1(vz::kDesktopId));
  QApplication::setQuitOnLastWindowClosed(false);
  vz::platform::CloseWindowsOnSignals();

  Form1 = new TForm1(arguments);
  Form1->SettingsPath = vz::settings::FindSettingsFile(settings_file);
  // An option without hover help is a slip of the tables: say which, once, at start.
  if (const std::vector<std::string> missing = vz::help::AttachHelp(*Form1); !missing.empty()) {
    std::cerr << "vizmora-panel: no hover help for:";
    for (const std::string& name : missing) std::cerr << ' ' << name;
    std::cerr << '\n';
  }
  Form2 = new TForm2;
  Form3 = new TForm3;
  Form4 = new TForm4;

  QTimer::singleShot(0, [] { Form1->FormShow(); });
  const int status = app->exec();
  vz::platform::KeepClipboardAfterExit();

  delete Form4;
  delete Form3;
  delete Form2;
  delete Form1;
  return status;
}
