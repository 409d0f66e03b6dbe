/*
 * Forks a child that redirects its own streams and then replaces itself with the program, while
 * the parent keeps only the process id. RunProgram and StartProgram both go through Start, and
 * differ in whether standard error goes to a temporary file or to /dev/null. Each child is reaped
 * by waitpid, whose raw result StatusOf turns into one signed number.
 */
#include "testing/run_program.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tools/fixtures/files.h"

namespace wirepost::testing {
namespace {

pid_t Start(const std::string& exe, const std::filesystem::path& workDir,
            const ProgramOptions& options, const std::string& stderrPath) {
  pid_t pid = ::fork();
  if (pid == 0) {
    // The directory changes first, so a relative inputFile or exe is looked up from workDir.
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    int null = ::open("/dev/null", O_RDWR);
    // Without O_CREAT the file must already exist; RunProgram makes it before the fork.
    int err = stderrPath.empty() ? null : ::open(stderrPath.c_str(), O_WRONLY | O_TRUNC);
    int in = options.inputFile.empty() ? null : ::open(options.inputFile.c_str(), O_RDONLY);
    if (in < 0) ::_exit(127);
    ::dup2(in, 0);
    ::dup2(null, 1);
    ::dup2(err, 2);
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    // Runs after the redirections and environment changes, so a limit set here does not affect
    // them.
    if (options.inChild) options.inChild();
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const std::string& a : options.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  return pid;
}

// An exit with 61 gives 61; a death by SIGKILL (9) gives -9.
int StatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -WTERMSIG(waitStatus);
}

}  // namespace

int WaitForProgram(StartedProgram program) {
  int status = 0;
  ::waitpid(static_cast<pid_t>(program.handle), &status, 0);
  return StatusOf(status);
}

std::optional<int> StatusIfEnded(StartedProgram program) {
  int status = 0;
  // With WNOHANG, 0 means still running; a process id means the child has just been reaped.
  if (::waitpid(static_cast<pid_t>(program.handle), &status, WNOHANG) == 0) return std::nullopt;
  return StatusOf(status);
}

StartedProgram StartProgram(const std::string& exe, const std::filesystem::path& workDir,
                            const ProgramOptions& options) {
  return {Start(exe, workDir, options, "")};
}

ProgramOutcome RunProgram(const std::string& exe, const std::filesystem::path& workDir,
                          const ProgramOptions& options) {
  // Outside the working directory, so that the run's own files are all it holds.
  std::string pattern = (std::filesystem::temp_directory_path() / "wirepost-stderr-XXXXXX").string();
  std::vector<char> stderrPath(pattern.begin(), pattern.end());
  stderrPath.push_back('\0');
  int fd = ::mkstemp(stderrPath.data());
  if (fd >= 0) ::close(fd);
  ProgramOutcome outcome;
  outcome.status = WaitForProgram({Start(exe, workDir, options, stderrPath.data())});
  outcome.stderrText = fixtures::ReadBytes(stderrPath.data());
  ::unlink(stderrPath.data());
  return outcome;
}

}  // namespace wirepost::testing
