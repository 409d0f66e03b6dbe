// The console of one program run: its status panel, and the terminal that
// shows the panel when there is one. The error trap makes it before the run
// and keeps it past the run's end, so that the error window is drawn over
// the panel the run left, whichever operation the error came from.
#ifndef WIREPOST_CONSOLE_CONSOLE_H_
#define WIREPOST_CONSOLE_CONSOLE_H_

#include "console/status_panel.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"

namespace wirepost {

class Console {
 public:
  // terminal nullptr: the panel is kept in the model only.
  explicit Console(TerminalOutput* terminal = nullptr) : terminal_(terminal) {}
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  StatusPanel& panel() { return panel_; }
  const StatusPanel& panel() const { return panel_; }

  // True when the panel is on a terminal: it has been opened and shown.
  bool Showing() const { return terminal_ != nullptr && renderer_.HasRendered(); }

  // Shows what the panel changed since the last call, in one write. Nothing
  // is drawn before the panel has been opened, so a tool that never opens
  // one keeps its terminal as it was.
  void Present();

  // The error tone: the terminal's bell, only while the panel is showing.
  void Bell();

  // The last output of a run: the cursor where the model leaves it (row 24,
  // column 1), visible, and the terminal's colours back. clearBelow makes
  // room there for words that follow on the terminal.
  void Leave(bool clearBelow = false);

 private:
  StatusPanel panel_;
  TerminalRenderer renderer_;
  TerminalOutput* terminal_;
};

// The console of the run in progress: the one the error trap installed, or,
// outside a trap (a run called by a test), one that keeps the model only.
Console& ActiveConsole();

// Installs console as the active one until it goes, then restores the one
// before.
class ScopedActiveConsole {
 public:
  explicit ScopedActiveConsole(Console& console);
  ~ScopedActiveConsole();
  ScopedActiveConsole(const ScopedActiveConsole&) = delete;
  ScopedActiveConsole& operator=(const ScopedActiveConsole&) = delete;

 private:
  Console* previous_;
};

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_CONSOLE_H_
