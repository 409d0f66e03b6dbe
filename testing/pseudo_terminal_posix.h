// Runs a built program on a pseudo-terminal of its own, as a sysop's
// terminal runs it, and keeps everything it wrote there, for the tests that
// play the panel back. POSIX only.
#ifndef WIREPOST_TESTING_PSEUDO_TERMINAL_POSIX_H_
#define WIREPOST_TESTING_PSEUDO_TERMINAL_POSIX_H_

#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace wirepost::testing {

struct TerminalOptions {
  int columns = 80;
  int rows = 25;
  std::string term = "xterm";  // the program's TERM
  bool stderrToFile = true;    // else standard error shares the terminal
  std::vector<std::pair<std::string, std::string>> environment{};
  // Asked about every millisecond while the program runs, until it gives
  // true: the moment to act on the program (signal it, say) has come.
  std::function<bool(pid_t program)> whileRunning{};
};

struct TerminalOutcome {
  int status = 0;       // as ProgramOutcome's: minus the signal that ended it
  bool hung = false;    // it had not ended after a minute and was killed
  std::string output;   // what reached the terminal
  std::string errors;   // standard error, with stderrToFile
};

TerminalOutcome RunOnTerminal(const std::string& exe, const std::filesystem::path& workDir,
                              const TerminalOptions& options = {});

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_PSEUDO_TERMINAL_POSIX_H_
