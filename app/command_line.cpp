#include "app/command_line.h"

#include "platform/command_line.h"
#include "version.h"

namespace vz::app {

std::optional<int> AnswerInformationRequest(const std::vector<std::string>& arguments,
                                            std::ostream& out) {
  if (arguments.empty()) return std::nullopt;
  if (arguments.front() == "--version") {
    out << "vizmora-panel " << vz::kVersion << '\n';
    return 0;
  }
  if (arguments.front() == "--help") {
    out << vz::platform::kUsageLine << "\n"
        << "The options panel of the Vizmora music visualizer.\n"
           "\n"
           "Without an argument it opens the settings window, which edits settings.ini\n"
           "in the current directory.\n"
           "  /a         show the About screen\n"
           "  /d         show the Donate screen\n"
           "  /h         show the video tutorials\n"
           "  --help     print this help and exit\n"
           "  --version  print the version and exit\n";
    return 0;
  }
  return std::nullopt;
}

}  // namespace vz::app
