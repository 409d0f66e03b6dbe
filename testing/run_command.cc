/*
 * Captures standard output through a temporary file: RunCommand creates it, the hook from
 * StandardOutputTo points the child's descriptor 1 at it, and the text is read back after
 * RunProgram returns.
 */
#include "testing/run_command.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <stdexcept>

#include "testing/run_program.h"
#include "tools/fixtures/files.h"

namespace wirepost::testing {

namespace fs = std::filesystem;

// The closure owns the path because it runs after this call has returned.
std::function<void()> StandardOutputTo(fs::path output) {
  // Runs between fork and exec: open and dup2 only.
  return [output = std::move(output)] {
    int fd = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0 || ::dup2(fd, 1) < 0) ::_exit(127);
    ::close(fd);
  };
}

CommandResult RunCommand(const std::vector<std::string>& argv, const fs::path& workDir, const fs::path& input) {
  if (argv.empty()) throw std::invalid_argument("RunCommand: no program");
  std::string pattern = (fs::temp_directory_path() / "wirepost-stdout-XXXXXX").string();
  // mkstemp writes the chosen name over the X's in pattern, so stdoutPath is taken from it
  // afterwards.
  int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw std::runtime_error("RunCommand: no temporary file for the standard output");
  ::close(fd);
  const fs::path stdoutPath = pattern;

  ProgramOptions options;
  options.args.assign(argv.begin() + 1, argv.end());
  options.inputFile = input;
  options.inChild = StandardOutputTo(stdoutPath);
  ProgramOutcome outcome = RunProgram(argv.front(), workDir, options);

  CommandResult result{outcome.status, fixtures::ReadBytes(stdoutPath), std::move(outcome.stderrText)};
  std::error_code ignored;
  // The error_code overload does not throw on a failed removal, so the result still reaches the
  // caller.
  fs::remove(stdoutPath, ignored);
  return result;
}

}  // namespace wirepost::testing
