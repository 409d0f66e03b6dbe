// Runs a host command for a POSIX-only test helper, keeping what it prints:
// RunProgram discards standard output, as a scheduler does, but a helper
// that asks Postfix about its queue or a checker about a message needs it.
#ifndef WIREPOST_TESTING_RUN_COMMAND_H_
#define WIREPOST_TESTING_RUN_COMMAND_H_

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace wirepost::testing {

struct CommandResult {
  int status = 0;  // as ProgramOutcome::status: minus the signal when killed
  std::string stdoutText;
  std::string stderrText;
};

// REQUIRES: argv is not empty; argv[0] is a path (no search of PATH).
// Runs it without a shell in workDir, standard input from `input` (none:
// /dev/null). A program that cannot be started ends with status 127.
CommandResult RunCommand(const std::vector<std::string>& argv, const std::filesystem::path& workDir,
                         const std::filesystem::path& input = {});

// For ProgramOptions::inChild: the child writes its standard output to
// `output` (created or emptied). A file that cannot be opened ends the child
// with status 127 before the program starts.
std::function<void()> StandardOutputTo(std::filesystem::path output);

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_RUN_COMMAND_H_
