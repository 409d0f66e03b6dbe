// The programs take no arguments for their work; they run from an event batch
// that may pass anything. Only --help and --version are answered, before the
// run starts, so that asking touches no file. Every other argument is ignored
// as it always was, so existing event scripts keep working.
#ifndef WIREPOST_HOST_COMMAND_LINE_H_
#define WIREPOST_HOST_COMMAND_LINE_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wirepost {

// The version of both programs, from the build.
std::string_view ProgramVersion();

// What to print for the arguments (help or version text), or nothing when the
// program should run. The first --help or --version wins.
// REQUIRES: usage is the program's help text without the version line.
std::optional<std::string> CommandLineAnswer(std::string_view programName,
                                             const std::vector<std::string_view>& arguments,
                                             std::string_view usage);

// For main: prints the answer to standard output and gives true when there
// was one, so that main returns 0 at once.
bool AnswerCommandLine(std::string_view programName, int argc, const char* const* argv,
                       std::string_view usage);

}  // namespace wirepost

#endif  // WIREPOST_HOST_COMMAND_LINE_H_
