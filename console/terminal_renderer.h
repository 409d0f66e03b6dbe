// Turns the screen model into the bytes an ANSI terminal with UTF-8 shows it
// from: cursor positioning (CUP), colours (SGR: 30-37 and 90-97 for the
// sixteen foregrounds, 40-47 for the backgrounds, 5 for blink) and every code
// page 437 character as its Unicode glyph in UTF-8. It remembers what the
// terminal shows, so a call draws only the cells that changed since the last
// one: a counter that ticks during a long scan costs a few bytes a tick.
//
// The renderer only builds bytes; writing them is the host terminal's work
// (terminal.h), so the bytes can be tested without a terminal.
#ifndef WIREPOST_CONSOLE_TERMINAL_RENDERER_H_
#define WIREPOST_CONSOLE_TERMINAL_RENDERER_H_

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/screen.h"

namespace wirepost {

inline constexpr char kBell = '\a';

class TerminalRenderer {
 public:
  // What brings the terminal to show screen. The first call clears the
  // terminal to white on black and draws from its top-left cell; no alternate
  // screen is used, so the panel stays after the program. The terminal's
  // cursor is hidden while the model's is; a visible one is put where the
  // model's stands.
  std::string Render(const Screen& screen);

  // After the last Render, as the program ends: the cursor at the model's
  // cursor and visible again, the terminal's own colours back, so that the
  // shell carries on below the panel. With clearBelow the rest of the
  // terminal from the cursor on is erased, for words that are written there
  // next. Empty when nothing was ever rendered.
  std::string Leave(const Screen& screen, bool clearBelow = false);

  // The same for a terminal in any state, without knowing what was shown:
  // for a program that ends while its panel is being drawn (an interrupt).
  // The cursor goes to (row, column).
  static std::string LeaveAnywhere(int row, int column, bool clearBelow);

  bool HasRendered() const { return shown_.has_value(); }

 private:
  void MoveTo(std::string& out, int row, int column);

  std::optional<std::array<Cell, kScreenRows * kScreenColumns>> shown_;
  std::uint8_t colours_ = 0;  // what the terminal's SGR state stands for
  bool cursorKnown_ = false;  // after column 80 the terminal's wrap rule decides
  int cursorRow_ = 1, cursorColumn_ = 1;
  bool cursorHidden_ = false;
};

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_TERMINAL_RENDERER_H_
