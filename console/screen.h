// The 80 by 25 colour text screen as a value. Both programs were made for the
// PC's text mode, where every cell is a code page 437 character and a DOS
// attribute byte, and the status panel reads cells back (the gateway's shadow
// keeps the character under it and darkens its colour). The panel changes only
// this model; the terminal renderer alone turns it into terminal output.
//
// Attribute byte of a cell:
//   bit  7     blink
//   bits 6-4   background colour 0-7
//   bits 3-0   foreground colour 0-15
// Rows and columns are counted from 1, as the panel's geometry is.
#ifndef WIREPOST_CONSOLE_SCREEN_H_
#define WIREPOST_CONSOLE_SCREEN_H_

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace wirepost {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

// The text colours the programs use (the other numbers are valid colours too).
namespace colour {
inline constexpr int kBlack = 0;
inline constexpr int kBlue = 1;
inline constexpr int kGreen = 2;
inline constexpr int kMagenta = 5;
inline constexpr int kLightGrey = 7;
inline constexpr int kBright = 8;  // added to 0-7 for the bright version
inline constexpr int kLightBlue = 9;
inline constexpr int kWhite = 15;
inline constexpr int kBlinking = 16;  // added to a foreground: that colour, blinking
inline constexpr int kBlinkingWhite = kBlinking + kWhite;
}  // namespace colour

inline constexpr std::uint8_t kBlinkBit = 0x80;
inline constexpr int kBackgroundShift = 4;
inline constexpr std::uint8_t kBackgroundMask = 0x07;
inline constexpr std::uint8_t kForegroundMask = 0x0F;

// foreground 0-31 (16-31 blinking), background 0-7; other bits are dropped.
constexpr std::uint8_t MakeAttribute(int foreground, int background) {
  return static_cast<std::uint8_t>(((foreground & colour::kBlinking) ? kBlinkBit : 0) |
                                   ((background & kBackgroundMask) << kBackgroundShift) |
                                   (foreground & kForegroundMask));
}
constexpr int ForegroundOf(std::uint8_t attribute) { return attribute & kForegroundMask; }
constexpr int BackgroundOf(std::uint8_t attribute) {
  return (attribute >> kBackgroundShift) & kBackgroundMask;
}
constexpr bool Blinks(std::uint8_t attribute) { return (attribute & kBlinkBit) != 0; }

struct Cell {
  std::uint8_t character = ' ';
  std::uint8_t attribute = MakeAttribute(colour::kLightGrey, colour::kBlack);
  bool operator==(const Cell&) const = default;
};

class Screen {
 public:
  // REQUIRES: 1 <= row <= 25, 1 <= column <= 80.
  Cell At(int row, int column) const { return cells_[Index(row, column)]; }

  void SetColour(int foreground, int background) { attribute_ = MakeAttribute(foreground, background); }
  void SetBackground(int background);  // the foreground and blink stay
  void SetAttribute(std::uint8_t attribute) { attribute_ = attribute; }
  std::uint8_t attribute() const { return attribute_; }

  // Every cell a blank in the current colours; the cursor to row 1, column 1.
  void Clear();

  // A position off the screen is pulled onto its edge.
  void MoveCursor(int row, int column);
  int cursorRow() const { return cursorRow_; }
  int cursorColumn() const { return cursorColumn_; }
  void SetCursorVisible(bool visible) { cursorVisible_ = visible; }
  bool cursorVisible() const { return cursorVisible_; }

  // Writes the bytes from the cursor on in the current colours and leaves the
  // cursor after them. The DOS screen would wrap and scroll; here what falls
  // past column 80 is dropped, so a long text never disturbs the next row.
  void Write(std::string_view bytes);

  bool operator==(const Screen&) const = default;

 private:
  static int Index(int row, int column) { return (row - 1) * kScreenColumns + (column - 1); }

  std::array<Cell, kScreenRows * kScreenColumns> cells_{};
  std::uint8_t attribute_ = MakeAttribute(colour::kLightGrey, colour::kBlack);
  int cursorRow_ = 1;
  int cursorColumn_ = 1;
  bool cursorVisible_ = true;
};

// Row text as UTF-8 glyphs (for test messages, goldens and captures).
std::string RowText(const Screen& screen, int row);

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_SCREEN_H_
