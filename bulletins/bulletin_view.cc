/*
 * Plays a bulletin's bytes onto a Screen and writes a Screen out as UTF-8 text with SGR colours.
 * PlayBulletin hands the bytes to a CallerTerminal, which tracks the cursor and the colours itself
 * and passes both to the Screen before it writes a character. ScreenForTerminal reads only the
 * cells, so its output follows their attributes and not the bulletin's own sequences.
 */
#include "bulletins/bulletin_view.h"

#include <algorithm>
#include <vector>

#include "bulletins/bulletin_picture.h"
#include "host/cp437.h"

namespace wirepost {
namespace {

constexpr char kCR = 13, kLF = 10;
// SGR colour n (30 + n, 40 + n) as a DOS colour number, and the other way
// round: the two orders differ by red and blue, brown and cyan swapped.
constexpr int kOtherColourOrder[8] = {0, 4, 2, 6, 1, 5, 3, 7};

class CallerTerminal {
 public:
  CallerTerminal() { screen_.Clear(); }

  void Play(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      char c = bytes[i];
      if (c == kESC && i + 1 < bytes.size() && bytes[i + 1] == '[') {
        std::size_t end = bytes.find_first_of("ABCDHJKfmsu", i + 2);
        if (end == std::string_view::npos) return;
        Sequence(bytes.substr(i + 2, end - i - 2), bytes[end]);
        i = end;
      } else if (c == kFF) {
        screen_.Clear();
      } else if (c == kCR) {
        column_ = 1;
      } else if (c == kLF) {
        LineFeed();
      } else if (c == kSTX || c == kSYN || c == kACK || c == kEM || c == kDLE) {
        // the BBS's own codes: the caller's terminal never gets them
      } else {
        Put(c);
      }
    }
  }

  const Screen& screen() const { return screen_; }

 private:
  // The result holds at least one number, so n[0] can be read without a test. A number left out
  // counts as 0: no parameters give {0}, and "0;1;34" gives {0, 1, 34}.
  static std::vector<int> Numbers(std::string_view parameters) {
    std::vector<int> numbers{0};
    for (char c : parameters) {
      if (c == ';') {
        numbers.push_back(0);
      } else if (c >= '0' && c <= '9') {
        numbers.back() = numbers.back() * 10 + (c - '0');
      }
    }
    return numbers;
  }

  void Sequence(std::string_view parameters, char command) {
    std::vector<int> n = Numbers(parameters);
    switch (command) {
      case 'J':
        screen_.SetColour(Foreground(), background_);
        screen_.Clear();
        row_ = column_ = 1;
        break;
      case 's':
        savedRow_ = row_;
        savedColumn_ = column_;
        break;
      case 'u':
        row_ = savedRow_;
        column_ = savedColumn_;
        break;
      case 'H':
      case 'f':
        // A 0 or a missing number means 1, and a value past the edge stops there: "[30;90H" goes
        // to row 25, column 80.
        row_ = std::clamp(n[0] == 0 ? 1 : n[0], 1, kScreenRows);
        column_ = std::clamp(n.size() > 1 && n[1] != 0 ? n[1] : 1, 1, kScreenColumns);
        break;
      case 'A': row_ = std::max(1, row_ - std::max(1, n[0])); break;
      case 'm':
        // The codes apply from left to right, so a 0 has to come before the colours it is not
        // meant to undo. "[m" alone gives {0} and resets.
        for (int p : n) {
          if (p == 0) {
            bright_ = false;
            foreground_ = colour::kLightGrey;
            background_ = colour::kBlack;
          } else if (p == 1) {
            bright_ = true;
          } else if (p >= 30 && p <= 37) {
            foreground_ = kOtherColourOrder[p - 30];
          } else if (p >= 40 && p <= 47) {
            background_ = kOtherColourOrder[p - 40];
          }
        }
        break;
      default: break;  // cursor moves and erasures the bulletins do not use
    }
  }

  int Foreground() const { return foreground_ | (bright_ ? colour::kBright : 0); }

  void Put(char c) {
    screen_.SetColour(Foreground(), background_);
    screen_.MoveCursor(row_, column_);
    screen_.Write(std::string(1, c));
    if (++column_ > kScreenColumns) {
      column_ = 1;
      LineFeed();
    }
  }

  void LineFeed() {
    if (row_ < kScreenRows) {
      ++row_;
      return;
    }
    // Row r moves to r - 1 cell by cell, each with its own attribute, and row 25 is left blank in
    // light grey on black.
    Screen scrolled;
    scrolled.SetColour(colour::kLightGrey, colour::kBlack);
    scrolled.Clear();
    for (int r = 2; r <= kScreenRows; ++r) {
      for (int col = 1; col <= kScreenColumns; ++col) {
        Cell cell = screen_.At(r, col);
        scrolled.SetAttribute(cell.attribute);
        scrolled.MoveCursor(r - 1, col);
        scrolled.Write(std::string(1, static_cast<char>(cell.character)));
      }
    }
    screen_ = scrolled;
  }

  Screen screen_;
  int row_ = 1, column_ = 1, savedRow_ = 1, savedColumn_ = 1;
  int foreground_ = colour::kLightGrey, background_ = colour::kBlack;
  bool bright_ = false;
};

// The foreground of a blank cannot be seen, so only the background counts: a row of blanks on blue
// is in use.
bool BlankRow(const Screen& screen, int row) {
  for (int col = 1; col <= kScreenColumns; ++col) {
    Cell cell = screen.At(row, col);
    if (cell.character != ' ' || BackgroundOf(cell.attribute) != colour::kBlack) return false;
  }
  return true;
}

// Starts with 0 so that the brightness of the run before does not carry over. Bright blue on blue
// has fg & 7 = 1, which makes 30 + 4, and so gives "0;1;34;44".
std::string Sgr(std::uint8_t attribute) {
  int fg = ForegroundOf(attribute), bg = BackgroundOf(attribute);
  std::string bright = fg & colour::kBright ? "1;" : "";
  return "\x1b[0;" + bright + std::to_string(30 + kOtherColourOrder[fg & 7]) + ";" +
         std::to_string(40 + kOtherColourOrder[bg]) + "m";
}

}  // namespace

Screen PlayBulletin(std::string_view bulletin) {
  CallerTerminal terminal;
  terminal.Play(bulletin);
  return terminal.screen();
}

std::string ScreenForTerminal(const Screen& screen) {
  int last = kScreenRows;
  while (last > 0 && BlankRow(screen, last)) --last;
  std::string out;
  for (int row = 1; row <= last; ++row) {
    // No attribute equals -1, so each row opens with its own colours after the reset that ended
    // the row before.
    int shown = -1;
    for (int col = 1; col <= kScreenColumns; ++col) {
      Cell cell = screen.At(row, col);
      if (cell.attribute != shown) {
        out += Sgr(cell.attribute);
        shown = cell.attribute;
      }
      out += Cp437ToUtf8(std::string(1, static_cast<char>(cell.character)));
    }
    // The reset comes before the line feed so that a coloured background does not run on past
    // column 80 in a wider terminal.
    out += "\x1b[0m\n";
  }
  return out;
}

}  // namespace wirepost
