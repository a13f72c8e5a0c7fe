// The plain modal message box with one OK button. Tests replace what it does with a sink
// that records the texts instead of showing a window.
#pragma once

#include <functional>
#include <string>

namespace vz::platform {

// Shows `text` (UTF-8; "\n\r" line breaks become CR LF first) and waits for OK.
void ShowMessage(const std::string& text);

// What ShowMessage does with the text after the line breaks are converted; an empty
// function restores the real message box. Returns the previous sink.
using MessageSink = std::function<void(const std::string& text)>;
MessageSink SetMessageSink(MessageSink sink);

}  // namespace vz::platform
