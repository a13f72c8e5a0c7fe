// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// The plain modal message box with one OK button. Tests replace what it does with a sink
// that records the texts instead of showing a window.
#pragma once

#include <functional>
#include <string>

class QWidget;

namespace vz::platform {

// The window a message or question belongs to, for its box to be centred on it: the active
// window, or, when none is active (before the window manager has given the focus, or
// without a window manager), the visible one the user sees. Null when none is shown.
QWidget* MessageOwner();

// Shows `text` (UTF-8; "\n\r" line breaks become CR LF first) and waits for OK.
void ShowMessage(const std::string& text);

// What ShowMessage does with the text after the line breaks are converted; an empty
// function restores the real message box. Returns the previous sink.
using MessageSink = std::function<void(const std::string& text)>;
MessageSink SetMessageSink(MessageSink sink);

}  // namespace vz::platform
