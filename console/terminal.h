// Where the panel's bytes go: the host's terminal, when standard output is
// one. Run by cron or with its output redirected, a program draws nothing.
#ifndef WIREPOST_CONSOLE_TERMINAL_H_
#define WIREPOST_CONSOLE_TERMINAL_H_

#include <string_view>

namespace wirepost {

class TerminalOutput {
 public:
  virtual ~TerminalOutput() = default;
  // Screen output cannot fail: a terminal that has gone away loses the bytes.
  virtual void Write(std::string_view bytes) = 0;
};

// The terminal on standard output, or nullptr when standard output is not a
// terminal.
TerminalOutput* HostTerminal();

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_TERMINAL_H_
