// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The application object, made without Qt's abort when no display can be reached.
#pragma once

#include <QApplication>
#include <memory>

namespace vz::platform {

// Creates the application object. When the window system cannot be reached, prints one
// line naming the display to standard error and ends the process with status 1, where
// Qt alone would abort with a core dump.
std::unique_ptr<QApplication> OpenApplication(int& argc, char** argv);

}  // namespace vz::platform
