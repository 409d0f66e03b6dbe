// Runs a built program as a scheduler would: in a working directory, with no
// standard input, its standard output discarded and its standard error kept.
#ifndef WIREPOST_TESTING_RUN_PROGRAM_H_
#define WIREPOST_TESTING_RUN_PROGRAM_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wirepost::testing {

struct ProgramOptions {
  std::vector<std::string> args{};
  std::vector<std::pair<std::string, std::string>> environment{};  // set in the child only
  std::function<void()> inChild{};  // run in the child just before exec (limits, ...)
};

struct ProgramOutcome {
  int status = 0;  // the exit status, or minus the signal that ended it
  std::string stderrText;
};

ProgramOutcome RunProgram(const std::string& exe, const std::filesystem::path& workDir,
                          const ProgramOptions& options = {});

// The same in two steps, for a test that acts while the program runs; the
// program's standard error is discarded.
pid_t StartProgram(const std::string& exe, const std::filesystem::path& workDir,
                   const ProgramOptions& options = {});
int WaitForProgram(pid_t pid);

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_RUN_PROGRAM_H_
