// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

// A modal question with buttons of its own, for a choice that a plain message box with one
// OK button cannot take. Tests replace what it does with a sink that answers for the user.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace vz::platform {

// Shows `text` (UTF-8; "\n\r" line breaks as in ShowMessage) with one button per entry of
// `buttons`, the first one the default, and waits for one. Returns the index of the button
// pressed; Escape and the window's close button give `escape_answer`.
int AskQuestion(const std::string& text, const std::vector<std::string>& buttons,
                int escape_answer);

// Answers instead of the real box: receives the text (line breaks converted), the buttons
// and the answer of Escape, returns the index of the button chosen. An empty function restores the
// real box. Returns the previous sink.
using QuestionSink = std::function<int(const std::string& text,
                                       const std::vector<std::string>& buttons, int escape_answer)>;
QuestionSink SetQuestionSink(QuestionSink sink);

}  // namespace vz::platform
