// SPDX-FileCopyrightText: The Vizmora panel developers
// SPDX-License-Identifier: MIT

#include "app/command_line.h"

#include <iomanip>

#include "settings/screen_arguments.h"
#include "version.h"

namespace vz::app {
namespace {

// Qt's own options: those of every Qt program, of widget programs and of the X11
// platform. Qt accepts each with one dash or two.
constexpr const char* kToolkitFlags[] = {"-reverse", "-testability", "-widgetcount", "-nograb",
                                         "-dograb",  "-qdevel",      "-qdebug"};
// Each of these takes the next argument as its value. Names that also appear in the joined table
// below are accepted both ways, as "-style fusion" and "-style=fusion".
constexpr const char* kToolkitOptionsWithValue[] = {"-platform",      "-platformpluginpath",
                                                    "-platformtheme", "-plugin",
                                                    "-session",       "-qwindowgeometry",
                                                    "-geometry",      "-qwindowtitle",
                                                    "-title",         "-qwindowicon",
                                                    "-icon",          "-style",
                                                    "-stylesheet",    "-display",
                                                    "-name",          "-visual"};
// Options whose value is joined to them by "=" in one argument.
constexpr const char* kToolkitJoinedOptions[] = {"-style=", "-stylesheet=", "-qmljsdebugger="};

}  // namespace

// Matching is done on a normalised copy, while the kept arguments retain their order and original
// spelling.
std::vector<std::string> WithoutToolkitOptions(const std::vector<std::string>& arguments) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < arguments.size(); ++i) {
    std::string option = arguments[i];
    // Two dashes become one, so "--style" matches "-style" in the tables. "--settings" becomes
    // "-settings", matches nothing and is kept as it was given.
    if (option.rfind("--", 0) == 0) option.erase(0, 1);
    bool toolkit = false;
    for (const char* flag : kToolkitFlags) toolkit = toolkit || option == flag;
    for (const char* joined : kToolkitJoinedOptions)
      toolkit = toolkit || option.rfind(joined, 0) == 0;
    bool with_value = false;
    for (const char* name : kToolkitOptionsWithValue) with_value = with_value || option == name;
    // The value is dropped whatever it looks like: {"-style", "--help"} leaves nothing. As the
    // last argument the name has no value, so it is kept for the panel's own check.
    if (with_value && i + 1 < arguments.size()) {
      ++i;  // the value goes with it
      continue;
    }
    if (!toolkit) kept.push_back(arguments[i]);
  }
  return kept;
}

// The option may stand at any position, and only its first occurrence is taken. Without one the
// result is true and `file` stays untouched, so an empty optional means that no file was named.
bool TakeSettingsOption(std::vector<std::string>& arguments, std::optional<std::string>* file) {
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& argument = arguments[i];
    if (argument.rfind("--settings=", 0) == 0) {
      *file = argument.substr(std::string("--settings=").size());
      // The file name has to be copied before this, because `argument` refers to the element being
      // erased.
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i));
      return !file->value().empty();
    }
    if (argument == "--settings") {
      // The bounds test comes first, so arguments[i + 1] is read only when it exists.
      if (i + 1 >= arguments.size() || arguments[i + 1].empty()) return false;
      *file = arguments[i + 1];
      // The end of the range is exclusive: with i = 1, elements 1 and 2 go, the option and its
      // file.
      arguments.erase(arguments.begin() + static_cast<std::ptrdiff_t>(i),
                      arguments.begin() + static_cast<std::ptrdiff_t>(i) + 2);
      return true;
    }
  }
  return true;
}

// Only the first argument counts, so the toolkit and settings options must be taken out beforehand
// for "--settings FILE --help" to be answered.
std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments,
                                            std::ostream& out) {
  if (arguments.empty()) return std::nullopt;
  if (arguments.front() == "--version") {
    out << "vizmora-panel " << vz::kVersion << '\n';
    return 0;
  }
  if (arguments.front() == "--help") {
    out << vz::settings::UsageLine() << "\n"
        << "The options panel of the Vizmora music visualizer.\n"
           "\n"
           "Without an argument it opens the settings window, which edits settings.ini\n"
           "in the current directory or, when there is none, the settings.ini chosen\n"
           "in the window before.\n"
           "  --settings FILE  edit FILE instead\n";
    // The width of 11 lines up with the fixed rows below: "--help" plus five spaces, "--version"
    // plus two.
    for (const vz::settings::ScreenArgument& row : vz::settings::kScreenArguments)
      out << "  " << std::left << std::setw(11) << row.argument << row.help << '\n';
    out << "  --help     print this help and exit\n"
           "  --version  print the version and exit\n"
           "Qt's standard options (-style, -platform, -display, ...) are accepted.\n";
    return 0;
  }
  return std::nullopt;
}

std::optional<int> RejectUnknownArgument(const std::vector<std::string>& arguments,
                                         std::ostream& err) {
  // An empty command line is valid and opens the settings window.
  if (arguments.empty()) return std::nullopt;
  const std::string& first = arguments.front();
  if (vz::settings::FindScreenArgument(first) != nullptr) return std::nullopt;
  err << vz::settings::UsageLine() << '\n';
  return 2;
}

}  // namespace vz::app
