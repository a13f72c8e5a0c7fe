// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The program's command line as the user sees it described.
#pragma once

namespace vz::platform {

// Printed on standard error for an argument the program does not know.
inline constexpr char kUsageLine[] =
    "usage: vizmora-panel [--settings FILE] [/a | /d | /h | --help | --version]";

}  // namespace vz::platform
