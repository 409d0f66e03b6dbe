// The console of one program run: its status panel, and the terminal that
// shows the panel when there is one. The error trap makes it before the run
// and keeps it past the run's end, so that the error window is drawn over
// the panel the run left, whichever operation the error came from.
#ifndef WIREPOST_CONSOLE_CONSOLE_H_
#define WIREPOST_CONSOLE_CONSOLE_H_

#include <atomic>
#include <string>

#include "console/status_panel.h"
#include "console/terminal.h"
#include "console/terminal_renderer.h"

namespace wirepost {

// Where a program's end leaves the cursor: the shell carries on there.
inline constexpr int kExitRow = 24;

class Console {
 public:
  // terminal nullptr: the panel is kept in the model only. A terminal that
  // cannot show the panel (too small, TERM=dumb) gets none; it is told in
  // one plain line what a complete run did.
  explicit Console(TerminalOutput* terminal = nullptr);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  StatusPanel& panel() { return panel_; }
  const StatusPanel& panel() const { return panel_; }

  // True when the panel is on a terminal: it has been opened and shown.
  bool Showing() const { return terminal_ != nullptr && renderer_.HasRendered(); }

  // True when what goes to standard error lands on the panel's terminal.
  bool StderrOnPanel() const { return terminal_ != nullptr && terminal_->SharesStandardError(); }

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

  // The line that says what a complete run did ("wirepost: 5 messages sent,
  // 2 received"), and its showing at the end of the run: on a terminal that
  // got no panel only, where it is the run's one word.
  void SetSummary(std::string line) { summary_ = std::move(line); }
  void ShowSummary();

  // From an interrupt's thread, while the run's thread is anywhere but in a
  // terminal write: the terminal as Leave leaves it, without the model,
  // which the run's thread may be changing.
  void LeaveInterrupted(bool clearBelow);

 private:
  void Write(TerminalOutput& terminal, std::string_view bytes);

  StatusPanel panel_;
  TerminalRenderer renderer_;
  TerminalOutput* terminal_;  // the panel's, when it fits
  TerminalOutput* plain_;     // one that cannot show the panel
  std::string summary_;
  std::atomic<bool> drawn_{false};  // anything written to terminal_ yet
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
