/*
 * Runs a program under forkpty and collects what it writes to the terminal. The parent loops over
 * callback, deadline, poll and read until the terminal reads as closed, and only then reaps the
 * child and reads its standard error back from a temporary file. Draining comes before waitpid
 * because a child facing a full terminal buffer blocks and would not exit.
 */
#include "testing/pseudo_terminal_posix.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>

#include "tools/fixtures/files.h"

namespace wirepost::testing {
namespace {

constexpr auto kLongestRun = std::chrono::minutes(1);
constexpr int kPollMilliseconds = 1;

// Exit code 3 gives 3 and death by SIGKILL gives -9, so the sign tells the two apart.
int StatusOf(int waitStatus) {
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : -WTERMSIG(waitStatus);
}

}  // namespace

TerminalOutcome RunOnTerminal(const std::string& exe, const std::filesystem::path& workDir,
                              const TerminalOptions& options) {
  std::string stderrPath;
  if (options.stderrToFile) {
    // Outside the working directory, so that the run's own files are all it holds.
    std::string pattern = (std::filesystem::temp_directory_path() / "wirepost-stderr-XXXXXX").string();
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    int fd = ::mkstemp(path.data());
    if (fd >= 0) ::close(fd);
    stderrPath = path.data();
  }
  struct winsize size {};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  int master = -1;
  pid_t pid = ::forkpty(&master, nullptr, nullptr, &size);
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    if (!stderrPath.empty()) {
      int err = ::open(stderrPath.c_str(), O_WRONLY | O_TRUNC);
      ::dup2(err, 2);
    }
    ::setenv("TERM", options.term.c_str(), 1);
    for (const auto& [name, value] : options.environment) ::setenv(name.c_str(), value.c_str(), 1);
    ::execl(exe.c_str(), exe.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  TerminalOutcome run;
  // Without a callback this starts true, so the empty function is never called.
  bool acted = !options.whileRunning;
  const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
  char buffer[4096];
  for (;;) {
    if (!acted) acted = options.whileRunning(pid);
    // Testing hung keeps the kill to one; the loop then goes on reading what is left.
    if (!run.hung && std::chrono::steady_clock::now() > deadline) {
      run.hung = true;
      ::kill(pid, SIGKILL);
    }
    struct pollfd ready = {master, POLLIN, 0};
    // The short timeout brings control back to the callback and the deadline even while the
    // program is silent.
    if (::poll(&ready, 1, kPollMilliseconds) == 0) continue;
    ssize_t n = ::read(master, buffer, sizeof buffer);
    if (n > 0) {
      run.output.append(buffer, static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // EIO once the program and its terminal are gone
    }
  }
  ::close(master);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  run.status = StatusOf(status);
  if (!stderrPath.empty()) {
    run.errors = fixtures::ReadBytes(stderrPath);
    ::unlink(stderrPath.c_str());
  }
  return run;
}

}  // namespace wirepost::testing
