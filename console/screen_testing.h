// For tests: reading a screen back, and what reached a terminal.
//
// TerminalReplay plays a terminal byte stream back onto an 80 by 25 screen
// model the way an ANSI terminal with UTF-8 shows it, so that a test can
// compare what reached the terminal with what the panel drew, cell by cell.
// It knows the sequences the renderer uses (CUP, ED 0 and 2, SGR 0/5/30-37/40-47/
// 90-97, cursor show and hide, BEL), CR and LF (standard error shares the
// terminal), the wrap after column 80 and scrolling at the bottom; any other
// byte or sequence is recorded as a fault.
#ifndef WIREPOST_CONSOLE_SCREEN_TESTING_H_
#define WIREPOST_CONSOLE_SCREEN_TESTING_H_

#include <string>
#include <string_view>
#include <vector>

#include "console/screen.h"

namespace wirepost::testing {

class TerminalReplay {
 public:
  void Feed(std::string_view bytes);

  // Characters as code page 437 bytes, colours as DOS attributes; the cursor
  // and its visibility as the terminal has them.
  const Screen& screen() const { return screen_; }
  int bells() const { return bells_; }
  int scrolls() const { return scrolls_; }
  bool cleared() const { return cleared_; }
  const std::vector<std::string>& faults() const { return faults_; }

 private:
  void Sequence(std::string_view parameters, char final);
  void Glyph(char32_t c);
  void NewLine();

  Screen screen_;  // an unknown terminal starts as grey-on-black blanks
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
  int bells_ = 0;
  int scrolls_ = 0;
  bool cleared_ = false;
  std::vector<std::string> faults_;
  std::string partial_;  // an escape sequence or UTF-8 character cut by a read
};

// One cell's colours as foreground/background: "15/5", "31/5" (blinking white).
std::string ColourName(std::uint8_t attribute);

// Columns from..to of a row as UTF-8.
std::string Text(const Screen& screen, int row, int from, int to);

// The colours of columns from..to when they are all the same, else which
// column differs first.
std::string Colours(const Screen& screen, int row, int from, int to);

// Empty when both hold the same characters and colours, else the first cell
// that differs.
std::string FirstDifference(const Screen& expected, const Screen& actual);

}  // namespace wirepost::testing

#endif  // WIREPOST_CONSOLE_SCREEN_TESTING_H_
