// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "platform/application.h"

#include <QLibraryInfo>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vz::platform {
namespace {

std::string g_display;
std::vector<QString> g_held_messages;

// The display Qt is about to connect to, as the user would name it.
std::string DisplayName(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "-display") == 0) return argv[i + 1];
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const bool wayland = platform != nullptr && std::strncmp(platform, "wayland", 7) == 0;
  const char* name = std::getenv(wayland ? "WAYLAND_DISPLAY" : "DISPLAY");
  return name != nullptr ? name : "";
}

// While the application object is made, Qt's messages wait here: if it fails, they
// would only bury the one line that matters under plugin details.
void HoldMessage(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  if (type != QtFatalMsg) {
    g_held_messages.push_back(qFormatLogMessage(type, context, message));
    return;
  }
  if (g_display.empty()) {
    std::fprintf(stderr, "vizmora-panel: cannot open display: no display is set (DISPLAY)\n");
  } else {
    std::fprintf(stderr, "vizmora-panel: cannot open display \"%s\"\n", g_display.c_str());
  }
  std::fflush(stderr);
  std::_Exit(1);
}

}  // namespace

std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv) {
  g_display = DisplayName(argc, argv);
  const QtMessageHandler previous = qInstallMessageHandler(HoldMessage);
  auto application = std::make_unique<QApplication>(argc, argv);
  qInstallMessageHandler(previous);
  for (const QString& message : g_held_messages) std::fprintf(stderr, "%s\n", qPrintable(message));
  g_held_messages.clear();
  LoadToolkitTranslations(QLocale());
  return application;
}

QTranslator* LoadToolkitTranslations(const QLocale& locale) {
  // "qt" gathers the catalogues of Qt's modules; qtbase holds what the widgets show.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (!translator->load(locale, QStringLiteral("qt"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return nullptr;
  }
  QCoreApplication::installTranslator(translator);
  return translator;
}

}  // namespace vz::platform
