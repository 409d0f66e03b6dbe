/*
 * Compares the screen model with shown_, the cells sent so far, and returns the escape sequences
 * that close the gap. Render walks the cells row by row and adds a position or a colour only where
 * the tracked cursor or colours_ differ from what the next cell needs. This holds only while each
 * returned string reaches the terminal whole and in order. Leave works from the same tracked
 * state; LeaveAnywhere is static and assumes none.
 */
#include "console/terminal_renderer.h"

#include "host/cp437.h"

namespace wirepost {
namespace {

constexpr std::string_view kCsi = "\x1b[";
constexpr std::string_view kClearScreen = "\x1b[H\x1b[2J";
constexpr std::string_view kResetColours = "\x1b[0m";
constexpr std::string_view kClearBelow = "\x1b[J";
constexpr std::string_view kHideCursor = "\x1b[?25l";
constexpr std::string_view kShowCursor = "\x1b[?25h";
constexpr int kSgrBlink = 5;
constexpr int kSgrForeground = 30;
constexpr int kSgrBrightForeground = 90;
constexpr int kSgrBackground = 40;

// The programs clear the screen in white on black; the terminal is cleared in
// the same colours, so the blank cells need no drawing.
constexpr std::uint8_t kClearColours = MakeAttribute(colour::kWhite, colour::kBlack);

// DOS numbers its colours blue-green-red, ANSI red-green-blue.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Foreground 9 on background 1 gives "0;94;44": 9 - 8 = 1 maps to 4, so 90 + 4, and background 1
// gives 40 + 4. The leading 0 resets first, so blink from the cell before cannot carry over.
std::string Sgr(std::uint8_t attribute) {
  int foreground = ForegroundOf(attribute);
  int fg = foreground < colour::kBright ? kSgrForeground + kAnsiColour[foreground]
                                        : kSgrBrightForeground + kAnsiColour[foreground - colour::kBright];
  std::string out(kCsi);
  out += "0;";
  if (Blinks(attribute)) out += std::to_string(kSgrBlink) + ";";
  out += std::to_string(fg) + ";" + std::to_string(kSgrBackground + kAnsiColour[BackgroundOf(attribute)]) + "m";
  return out;
}

const std::array<std::string, 256>& Glyphs() {
  static const std::array<std::string, 256> glyphs = [] {
    std::array<std::string, 256> table;
    for (int byte = 0; byte < 256; ++byte) {
      char c = static_cast<char>(byte);
      // The explicit length of 1 lets byte 0 through as a character instead of ending the string.
      table[static_cast<std::size_t>(byte)] = Cp437ToUtf8(std::string_view(&c, 1));
    }
    return table;
  }();
  return glyphs;
}

// Rows and columns count from 1: (1, 1) is 0 and (25, 80) is 24 * 80 + 79 = 1999, the last cell.
std::size_t Index(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kScreenColumns + (column - 1));
}

}  // namespace

void TerminalRenderer::MoveTo(std::string& out, int row, int column) {
  if (cursorKnown_ && cursorRow_ == row && cursorColumn_ == column) return;
  out += kCsi;
  out += std::to_string(row) + ";" + std::to_string(column) + "H";
  cursorKnown_ = true;
  cursorRow_ = row;
  cursorColumn_ = column;
}

std::string TerminalRenderer::Render(const Screen& screen) {
  std::string out;
  if (!screen.cursorVisible() && !cursorHidden_) {
    out += kHideCursor;  // before drawing, so no cursor runs over the panel
    cursorHidden_ = true;
  }
  if (!shown_) {
    out += Sgr(kClearColours);
    out += kClearScreen;
    shown_.emplace();
    // Matches what the clear has just left on the terminal, so the loop below skips cells that are
    // blank in these colours.
    shown_->fill(Cell{' ', kClearColours});
    colours_ = kClearColours;
    cursorKnown_ = true;
    cursorRow_ = cursorColumn_ = 1;
  }
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      Cell cell = screen.At(row, column);
      Cell& shown = (*shown_)[Index(row, column)];
      if (cell == shown) continue;
      MoveTo(out, row, column);
      if (cell.attribute != colours_) {
        out += Sgr(cell.attribute);
        colours_ = cell.attribute;
      }
      out += Glyphs()[cell.character];
      shown = cell;
      // Writing column 80 leaves the cursor to the terminal's wrap rule.
      if (column == kScreenColumns) {
        // Makes the next MoveTo write a full position, even if the tracked one happens to match.
        cursorKnown_ = false;
      } else {
        ++cursorColumn_;
      }
    }
  }
  // Comes after the drawing, which moves the cursor; it is moved before it is shown, so it appears
  // in its final place.
  if (screen.cursorVisible()) {
    MoveTo(out, screen.cursorRow(), screen.cursorColumn());
    if (cursorHidden_) {
      out += kShowCursor;
      cursorHidden_ = false;
    }
  }
  return out;
}

std::string TerminalRenderer::Leave(const Screen& screen, bool clearBelow) {
  if (!shown_) return {};
  std::string out;
  MoveTo(out, screen.cursorRow(), screen.cursorColumn());
  out += kResetColours;
  if (clearBelow) out += kClearBelow;
  colours_ = kClearColours;
  if (cursorHidden_) {
    out += kShowCursor;
    cursorHidden_ = false;
  }
  return out;
}

std::string TerminalRenderer::LeaveAnywhere(int row, int column, bool clearBelow) {
  // Each sequence begins with ESC, which also ends whatever sequence the
  // terminal may have been in the middle of.
  std::string out(kCsi);
  out += std::to_string(row) + ";" + std::to_string(column) + "H";
  out += kResetColours;
  if (clearBelow) out += kClearBelow;
  // Sent unconditionally, since a static method cannot know whether the cursor is hidden; showing
  // a visible one changes nothing.
  out += kShowCursor;
  return out;
}

}  // namespace wirepost
