/*
 * Feed cuts terminal output into glyphs, control bytes and escape sequences, and Glyph, NewLine
 * and Sequence apply these to a model screen. The replay keeps its own row_, column_ and
 * pendingWrap_, because a terminal holds back the wrap after column 80 until another glyph
 * arrives; the model's cursor is moved to match before a glyph is written and at the end of each
 * Feed. Input it does not model becomes a text entry in faults_ and the replay carries on. The
 * free functions turn ranges of cells into strings, so that a failed comparison reads clearly.
 */
#include "console/screen_testing.h"

#include <array>
#include <cstdint>

#include "host/cp437.h"

namespace wirepost::testing {
namespace {

// Indexed by the last digit of an SGR colour. ANSI counts red as 1 and blue as 4, DOS the other
// way round, so SGR 31 gives 4 and SGR 34 gives 1.
constexpr int kAnsiToDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// Unicode back to code page 437. Byte 0 shares its blank with byte 32, which
// is the one a terminal shows.
char Cp437Byte(char32_t c, bool& found) {
  // An unmatched character still yields '?', so it takes up one cell and the columns after it stay
  // aligned.
  found = true;
  if (c == U' ') return ' ';
  for (int byte = 1; byte < 256; ++byte) {
    if (Cp437ToUnicode(static_cast<unsigned char>(byte)) == c) return static_cast<char>(byte);
  }
  found = false;
  return '?';
}

// Splits on semicolons and reads a missing number as 0: "1;;5" gives 1, 0, 5, and an empty string
// gives a single 0. That is why a bare ESC [m acts as a reset and a bare ESC [H goes to the top
// left.
std::vector<int> Numbers(std::string_view parameters) {
  std::vector<int> numbers;
  int value = 0;
  bool any = false;
  for (char c : parameters) {
    if (c == ';') {
      numbers.push_back(any ? value : 0);
      value = 0;
      any = false;
    } else {
      value = value * 10 + (c - '0');
      any = true;
    }
  }
  numbers.push_back(any ? value : 0);
  return numbers;
}

}  // namespace

std::string ColourName(std::uint8_t attribute) {
  // Blinking is added back as 16, so the result uses the same 0-31 foreground scale that SetColour
  // takes.
  int foreground = ForegroundOf(attribute) + (Blinks(attribute) ? colour::kBlinking : 0);
  return std::to_string(foreground) + "/" + std::to_string(BackgroundOf(attribute));
}

std::string Text(const Screen& screen, int row, int from, int to) {
  // The bytes are gathered first and converted together. A range with from greater than to gives
  // an empty string.
  std::string bytes;
  for (int column = from; column <= to; ++column) {
    bytes += static_cast<char>(screen.At(row, column).character);
  }
  return Cp437ToUtf8(bytes);
}

std::string Colours(const Screen& screen, int row, int from, int to) {
  std::uint8_t first = screen.At(row, from).attribute;
  for (int column = from; column <= to; ++column) {
    if (screen.At(row, column).attribute != first) {
      return "mixed: column " + std::to_string(column) + " is " +
             ColourName(screen.At(row, column).attribute);
    }
  }
  return ColourName(first);
}

std::string FirstDifference(const Screen& expected, const Screen& actual) {
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Colours count as well as characters, so two blanks on different backgrounds differ. The
      // scan goes along each row from the top.
      Cell a = expected.At(row, column), b = actual.At(row, column);
      if (a == b) continue;
      return "row " + std::to_string(row) + " column " + std::to_string(column) + ": expected " +
             Text(expected, row, column, column) + " " + ColourName(a.attribute) + ", got " +
             Text(actual, row, column, column) + " " + ColourName(b.attribute);
    }
  }
  return "";
}

void TerminalReplay::Glyph(char32_t c) {
  bool found;
  char byte = Cp437Byte(c, found);
  if (!found) faults_.push_back("character U+" + std::to_string(static_cast<std::uint32_t>(c)) +
                                " is not in code page 437");
  // The wrap owed by column 80 is paid only now. Eighty characters followed by CR LF therefore
  // move down one row, not two, and filling row 25 does not scroll until one more glyph comes.
  if (pendingWrap_) {
    column_ = 1;
    NewLine();
  }
  screen_.MoveCursor(row_, column_);
  screen_.Write(std::string_view(&byte, 1));
  if (column_ == kScreenColumns) {
    pendingWrap_ = true;
  } else {
    ++column_;
  }
}

void TerminalReplay::NewLine() {
  pendingWrap_ = false;
  // The column is left alone, as a bare LF moves straight down; callers that want the left edge
  // set column_ themselves.
  if (row_ < kScreenRows) {
    ++row_;
    return;
  }
  ++scrolls_;
  Screen scrolled = screen_;
  for (int row = 1; row <= kScreenRows; ++row) {
    for (int column = 1; column <= kScreenColumns; ++column) {
      // Cells are read from screen_ and written to the copy, so no row is overwritten before it
      // has been moved up. The bottom row is filled with blanks in the attribute now in force.
      Cell cell = row < kScreenRows ? screen_.At(row + 1, column) : Cell{' ', screen_.attribute()};
      scrolled.SetAttribute(cell.attribute);
      scrolled.MoveCursor(row, column);
      scrolled.Write(std::string_view(reinterpret_cast<const char*>(&cell.character), 1));
    }
  }
  scrolled.SetAttribute(screen_.attribute());
  screen_ = scrolled;
}

void TerminalReplay::Sequence(std::string_view parameters, char final) {
  if (final == 'H') {
    std::vector<int> n = Numbers(parameters);
    // Both coordinates count from 1, and a missing or zero one means 1.
    row_ = n.size() > 0 && n[0] > 0 ? n[0] : 1;
    column_ = n.size() > 1 && n[1] > 0 ? n[1] : 1;
    if (row_ > kScreenRows || column_ > kScreenColumns) faults_.push_back("cursor off the screen");
    pendingWrap_ = false;
  } else if (final == 'J' && parameters == "2") {
    Screen cleared;
    // The blanks take the current colours, and the cursor's visibility is carried over because the
    // Screen is a new one. row_ and column_ stay as they were: ED 2 does not send the cursor home.
    cleared.SetAttribute(screen_.attribute());
    cleared.Clear();
    cleared.SetCursorVisible(screen_.cursorVisible());
    screen_ = cleared;
    cleared_ = true;
  } else if (final == 'J' && (parameters.empty() || parameters == "0")) {
    Screen erased = screen_;  // from the cursor to the end of the screen
    erased.SetAttribute(screen_.attribute());
    for (int row = row_; row <= kScreenRows; ++row) {
      // With the cursor at row 3, column 10, this blanks columns 10-80 of row 3 and the whole of
      // rows 4-25. The string is a full row long each time, and what goes past column 80 is
      // dropped.
      erased.MoveCursor(row, row == row_ ? column_ : 1);
      erased.Write(std::string(kScreenColumns, ' '));
    }
    screen_ = erased;
  } else if (final == 'm') {
    // Every SGR sequence starts from light grey on black rather than from the colours in force, so
    // one sequence has to state the whole attribute. "0;5;97;45" gives foreground 15 + 16 = 31 on
    // background 5, which ColourName shows as "31/5".
    int foreground = colour::kLightGrey, background = colour::kBlack;
    bool blink = false;
    for (int n : Numbers(parameters)) {
      if (n == 0) {
        foreground = colour::kLightGrey;
        background = colour::kBlack;
        blink = false;
      } else if (n == 5) {
        blink = true;
      } else if (n >= 30 && n <= 37) {
        foreground = kAnsiToDos[n - 30];
      } else if (n >= 90 && n <= 97) {
        foreground = kAnsiToDos[n - 90] + colour::kBright;
      } else if (n >= 40 && n <= 47) {
        background = kAnsiToDos[n - 40];
      } else {
        faults_.push_back("SGR " + std::to_string(n));
      }
    }
    screen_.SetColour(foreground + (blink ? colour::kBlinking : 0), background);
  } else if (final == 'l' && parameters == "?25") {
    screen_.SetCursorVisible(false);
  } else if (final == 'h' && parameters == "?25") {
    screen_.SetCursorVisible(true);
  } else {
    faults_.push_back("sequence ESC [" + std::string(parameters) + final);
  }
}

void TerminalReplay::Feed(std::string_view bytes) {
  // Bytes left over from the previous call go in front, so a sequence split between two reads is
  // parsed from its ESC again.
  std::string input = partial_ + std::string(bytes);
  partial_.clear();
  std::size_t i = 0;
  while (i < input.size()) {
    unsigned char b = static_cast<unsigned char>(input[i]);
    if (b == 0x1b) {
      // Each break in this loop leaves i on the first byte of the unfinished unit, so that the
      // whole unit is kept for the next call.
      if (i + 1 >= input.size()) break;
      if (input[i + 1] != '[') {
        faults_.push_back("ESC without [");
        i += 2;
        continue;
      }
      std::size_t end = i + 2;
      while (end < input.size() && (input[end] == ';' || input[end] == '?' ||
                                    (input[end] >= '0' && input[end] <= '9'))) {
        ++end;
      }
      if (end >= input.size()) break;
      Sequence(std::string_view(input).substr(i + 2, end - i - 2), input[end]);
      i = end + 1;
    } else if (b == '\a') {
      ++bells_;
      ++i;
    } else if (b == '\r') {
      column_ = 1;
      // Back in column 1 there is no wrap left to pay; the next glyph stays on this row.
      pendingWrap_ = false;
      ++i;
    } else if (b == '\n') {
      NewLine();
      ++i;
    } else if (b < 0x20 || b == 0x7f) {
      faults_.push_back("control byte " + std::to_string(b));
      ++i;
    } else {
      std::size_t length = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
      if (i + length > input.size()) break;
      // The mask drops the length bits of the lead byte, and each further byte adds six bits. For
      // E2 96 A0 the length is 3: 2, then 0x96, then 0x25A0, the black square.
      char32_t c = length == 1 ? b : b & (0xFF >> (length + 1));
      for (std::size_t k = 1; k < length; ++k) c = (c << 6) | (input[i + k] & 0x3F);
      Glyph(c);
      i += length;
    }
  }
  partial_ = input.substr(i);
  // Sequences and line feeds change only row_ and column_, so the model's cursor is brought level
  // here for whoever reads screen() next.
  screen_.MoveCursor(row_, column_);
}

}  // namespace wirepost::testing
