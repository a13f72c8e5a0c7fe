// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The application object, made without Qt's abort when no display can be reached.
#pragma once

#include <QApplication>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace vz::platform {

// Creates the application object. When the window system cannot be reached, prints one
// line naming the display to standard error and ends the process with status 1, where
// Qt alone would abort with a core dump.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

// Gives Qt's own texts (the file chooser, standard buttons, a field's context menu) the
// user's language from Qt's installed translations (qt6-translations-l10n); the program's
// own texts stay as they are. Returns the translator installed, owned by the application,
// or nullptr where Qt has no translation for `locale`.
QTranslator* LoadToolkitTranslations(const QLocale& locale);

}  // namespace vz::platform
