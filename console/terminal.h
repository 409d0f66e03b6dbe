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
  // True when the panel can be shown on it (PanelFits); a terminal that
  // tells nothing of itself is taken to fit.
  virtual bool FitsPanel() const { return true; }
  // True when standard error writes to this terminal too, so that words
  // written there land on the panel's screen.
  virtual bool SharesStandardError() const { return false; }
  // Gives the terminal back in the mode the program found it in, for a
  // program that ends without unwinding (an interrupt).
  virtual void Release() {}
};

// The panel needs 80 columns and 25 rows of a terminal that reads escape
// sequences: TERM not "dumb" (term nullptr: TERM not set). A size of 0 is a
// terminal that does not know its size, which does not fit either.
bool PanelFits(int columns, int rows, const char* term);

// The terminal on standard output, or nullptr when standard output is not a
// terminal.
TerminalOutput* HostTerminal();

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_TERMINAL_H_
