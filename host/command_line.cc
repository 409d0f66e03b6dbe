/*
 * Answers --help and --version and leaves every other command line to the program's run.
 * CommandLineAnswer only builds the text, so it can be tested without output; AnswerCommandLine
 * drops the program's name, asks it and prints.
 */
#include "host/command_line.h"

#include <cstdio>

namespace wirepost {

std::string_view ProgramVersion() { return WIREPOST_VERSION; }

std::optional<std::string> CommandLineAnswer(std::string_view programName,
                                             const std::vector<std::string_view>& arguments,
                                             std::string_view usage) {
  for (std::string_view argument : arguments) {
    if (argument == "--version") {
      return std::string(programName) + " " + std::string(ProgramVersion()) + "\n";
    }
    if (argument == "--help") {
      return std::string(usage);
    }
  }
  return std::nullopt;
}

bool AnswerCommandLine(std::string_view programName, int argc, const char* const* argv,
                       std::string_view usage) {
  // Skips argv[0]. With argc 0 both ends are argv itself, which gives an empty list instead of a
  // range that starts past its end.
  std::vector<std::string_view> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  std::optional<std::string> answer = CommandLineAnswer(programName, arguments, usage);
  if (!answer) return false;
  std::fwrite(answer->data(), 1, answer->size(), stdout);
  std::fflush(stdout);
  return true;
}

}  // namespace wirepost
