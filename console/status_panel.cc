/*
 * Draws the panel by painting in layers onto a Screen: backdrop, then title bar, then status
 * window, each window casting a shadow over what already lies beneath it. DrawWindow records the
 * window it draws in window_, and the status line operations take their position and background
 * from there, so they act on the window drawn last. Text goes through WriteAt, which ignores a
 * start position off the screen and sets the colours for each write. Those colours stay set on the
 * Screen afterwards, and a window's fill picks up the foreground left by the write before it.
 */
#include "console/status_panel.h"

#include <cmath>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

// The backdrop begins just below the title bar. Its 21 rows are seven tiles of three rows, and
// sixteen tiles of five columns fill the 80 columns exactly, so no tile is cut.
constexpr int kTitleBarBottom = 3;
constexpr int kBackdropTop = 4;
constexpr int kBackdropBottom = 24;
constexpr int kTileWidth = 5;
constexpr int kTileHeight = 3;
constexpr int kScreenCentreColumn = 40;
constexpr int kScreenCentreRow = 13;
constexpr int kRunIndicatorRow = 7;
constexpr int kRunIndicatorColumn = 31;
constexpr int kBulletOffset = 2;    // from the window's left edge
constexpr int kTextOffset = 1;
constexpr int kProgressOffset = 4;
constexpr int kFrameBottomOffset = 2;  // the title frame: rows top..top+2

// Source literals are UTF-8, while cells hold one code page 437 byte. After the conversion each of
// these characters is a single byte, so [0] takes all of it.
const std::string kTileRow = Cp437("░▒▓▓▒");
const std::uint8_t kBullet = static_cast<std::uint8_t>(Cp437("■")[0]);
const std::uint8_t kTopLeft = static_cast<std::uint8_t>(Cp437("┌")[0]);
const std::uint8_t kTopRight = static_cast<std::uint8_t>(Cp437("┐")[0]);
const std::uint8_t kBottomLeft = static_cast<std::uint8_t>(Cp437("└")[0]);
const std::uint8_t kBottomRight = static_cast<std::uint8_t>(Cp437("┘")[0]);
const std::uint8_t kHorizontal = static_cast<std::uint8_t>(Cp437("─")[0]);
const std::uint8_t kVertical = static_cast<std::uint8_t>(Cp437("│")[0]);

// Halves go to the even integer (14.5 gives 14); the layout's columns depend on it.
int Nearest(double x) { return static_cast<int>(std::nearbyint(x)); }

bool OnScreen(int row, int column) {
  return row >= 1 && row <= kScreenRows && column >= 1 && column <= kScreenColumns;
}

}  // namespace

// The tiles are filled here as well as in Open, so DrawBackdrop also works on a panel that was
// never opened.
StatusPanel::StatusPanel() { backdropTile_.fill(kTileRow); }

void StatusPanel::Open(const PanelSettings& settings) {
  // The settings come first because Locate, DrawWindow and CastShadow all read them during the
  // drawing below.
  settings_ = settings;
  screen_ = Screen();
  window_ = Window();
  SetColour(colour::kWhite, colour::kBlack);
  screen_.Clear();
  Locate(1, 1);

  backdropColour_ = colour::kLightBlue;
  backdropTile_.fill(kTileRow);
  // The order matters from here on. The shadows recolour the backdrop, so it has to be there
  // already, and the status window comes last so that window_ refers to it when the lines are
  // shown.
  DrawBackdrop();
  DrawWindow(1, 1, kScreenColumns, kTitleBarBottom, colour::kBlue, settings_.banner);
  OpenCentredWindow(settings_.statusWindowWidth, kStatusWindowHeight, kStatusWindowColour,
                    kInitializingTitle);
  for (int n = 1; n <= kStatusLineEntries; ++n) {
    std::size_t i = static_cast<std::size_t>(n - 1);
    // All nine entries are set, the unused ones to blanks, so that no text survives from an
    // earlier Open. Only as many lines as there are placeholders are then shown.
    SetStatusLine(n, i < settings_.placeholders.size() ? settings_.placeholders[i] : "");
  }
  ShowStatusLines(static_cast<int>(settings_.placeholders.size()));
  open_ = true;
}

void StatusPanel::Locate(int row, int column) {
  screen_.MoveCursor(row, column);
  if (settings_.hideCursor) screen_.SetCursorVisible(false);
}

void StatusPanel::WriteAt(int row, int column, std::string_view text, int foreground,
                          int background) {
  // Only the starting cell is tested; text running past column 80 is cut by the Screen. An
  // off-screen start returns before the colours or the cursor change.
  if (!OnScreen(row, column)) return;
  SetColour(foreground, background);
  Locate(row, column);
  screen_.Write(text);
}

void StatusPanel::DrawCell(int row, int column, std::uint8_t character, int foreground,
                           int background) {
  WriteAt(row, column, std::string(1, static_cast<char>(character)), foreground, background);
}

void StatusPanel::DrawBackdrop() {
  SetColour(backdropColour_, colour::kBlack);
  for (int column = 1; column <= kScreenColumns; column += kTileWidth) {
    for (int top = kBackdropTop; top <= kBackdropBottom; top += kTileHeight) {
      for (int k = 0; k < kTileHeight; ++k) {
        Locate(top + k, column);
        screen_.Write(backdropTile_[static_cast<std::size_t>(k)]);
      }
    }
  }
}

void StatusPanel::CastShadow(const Window& w) {
  const int bottomRow = w.bottom + 1;
  auto shadowForeground = [&](int row, int column) {
    // The shadow is the light blue backdrop without its bright bit, 9 - 8 = 1, whatever lies
    // underneath.
    if (settings_.shadow == PanelSettings::Shadow::kFixed) return backdropColour_ - colour::kBright;
    std::uint8_t attribute = screen_.At(row, column).attribute;
    // Read back, 9 on black darkens to 1 and 3 on black stays 3, but 7 on magenta has background
    // bits set and becomes plain 7.
    if (attribute > kForegroundMask) return int{colour::kLightGrey};  // coloured or blinking
    int foreground = ForegroundOf(attribute);
    return foreground > colour::kLightGrey ? foreground - colour::kBright : foreground;
  };

  // This is the left strip's colour when no bottom strip is drawn, as for a window that reaches
  // row 25.
  int lastForeground = backdropColour_ - colour::kBright;
  if (bottomRow <= kScreenRows) {
    // The shadow falls down and to the left, one column over. A window on columns 15-65 shades
    // 14-64 below it; the title bar, on 1-80, shades 1-79 and leaves column 80 bright.
    for (int column = w.left - 1; column <= w.right - 1; ++column) {
      if (column < 1) continue;
      lastForeground = shadowForeground(bottomRow, column);
      // The character found in the cell is written back, so the backdrop's pattern shows through
      // the shadow.
      DrawCell(bottomRow, column, screen_.At(bottomRow, column).character, lastForeground,
               colour::kBlack);
    }
  }
  // The left strip takes the colour of the last cell of the bottom strip.
  const int column = w.left - 1;
  if (column < 1) return;
  // The strip begins one row below the window's top and includes the corner cell, which is thereby
  // drawn a second time in lastForeground. Row 25 is left out.
  for (int row = w.top + 1; row <= bottomRow && row < kScreenRows; ++row) {
    DrawCell(row, column, screen_.At(row, column).character, lastForeground, colour::kBlack);
  }
}

void StatusPanel::DrawWindow(int left, int top, int right, int bottom, int colour,
                             std::string_view title) {
  window_ = Window{left, top, right, bottom, colour};
  title_ = FixedField(title, settings_.titleWidth);

  // Only the background changes, so the blanks keep the foreground set before. After the title
  // bar's banner that is white, which gives the status window's fill 15 on 5.
  screen_.SetBackground(colour);
  const std::string blanks(static_cast<std::size_t>(right - left + 1), ' ');
  for (int row = top; row <= bottom; ++row) {
    if (!OnScreen(row, left)) continue;
    Locate(row, left);
    screen_.Write(blanks);
  }

  CastShadow(window_);

  // The frame looks lit from the top left: the far edges in the bright colour.
  const int dark = colour::kBlack;
  const int bright = colour + colour::kBright;
  // The frame is one column in from each side and three rows high whatever the window's height, as
  // it encloses the title and not the whole window.
  const int boxLeft = left + 1, boxRight = right - 1, boxTop = top, boxBottom = top + kFrameBottomOffset;
  DrawCell(boxBottom, boxRight, kBottomRight, bright, colour);
  DrawCell(boxTop, boxRight, kTopRight, bright, colour);
  DrawCell(boxTop, boxLeft, kTopLeft, dark, colour);
  DrawCell(boxBottom, boxLeft, kBottomLeft, dark, colour);
  for (int column = left + 2; column <= right - 2; ++column) {
    DrawCell(boxTop, column, kHorizontal, dark, colour);
    DrawCell(boxBottom, column, kHorizontal, bright, colour);
  }
  DrawCell(top + 1, boxLeft, kVertical, dark, colour);
  DrawCell(top + 1, boxRight, kVertical, bright, colour);

  // The padding that FixedField added is taken off again, so the title is centred by its visible
  // length. In a window 51 columns wide, 12 characters give 25.5 - 6 = 19.5, rounded to 20.
  std::string_view shown = TrimTrailingBlanks(title_);
  int offset = Nearest((right - left + 1) / 2.0 - static_cast<double>(shown.size()) / 2.0);
  WriteAt(top + 1, left + offset, shown, colour::kWhite, colour);
}

void StatusPanel::OpenCentredWindow(int width, int height, int colour, std::string_view title) {
  // Width 50 and height 15 give left 40 - 25 = 15 and top 13 - 7.5 = 5.5, rounded to 6; the window
  // then covers columns 15-65 and rows 6-21.
  int left = Nearest(kScreenCentreColumn - width / 2.0);
  int top = Nearest(kScreenCentreRow - height / 2.0);
  DrawWindow(left, top, left + width, top + height, colour, title);
}

void StatusPanel::SetStatusLine(int n, std::string_view text) {
  // This changes the table alone; the screen follows at the next ShowStatusLines. An n of 0 wraps
  // to a huge index, and at() throws for it as it does for 10.
  statusLines_.at(static_cast<std::size_t>(n - 1)) = FixedField(text, kStatusLineWidth);
}

const std::string& StatusPanel::StatusLine(int n) const {
  return statusLines_.at(static_cast<std::size_t>(n - 1));
}

void StatusPanel::ShowStatusLines(int count) {
  for (int n = 1; n <= count; ++n) {
    WriteAt(LineRow(n), window_.left + kTextOffset, StatusLine(n), colour::kLightGrey,
            window_.colour);
  }
}

void StatusPanel::ActivateStatusLine(int n) {
  // The result is dropped: the call is there for its range check, which throws before anything is
  // drawn.
  StatusLine(n);  // the same REQUIRES as every line operation
  DrawCell(LineRow(n), window_.left + kBulletOffset, kBullet, colour::kBlinkingWhite,
           window_.colour);
}

void StatusPanel::CompleteStatusLine(int n, std::string_view text) {
  StatusLine(n);
  // The text begins one column before the bullet, so a text with its own bullet replaces the
  // blinking one and ends the blinking. The table keeps the placeholder, and cells beyond the
  // text's end are untouched.
  WriteAt(LineRow(n), window_.left + kTextOffset, text, colour::kWhite, window_.colour);
}

void StatusPanel::ShowStatusProgress(int n, std::string_view text) {
  StatusLine(n);
  // Starting at left+4 leaves the bullet at left+2 alone, so an active line goes on blinking while
  // its progress text changes.
  WriteAt(LineRow(n), window_.left + kProgressOffset, text, colour::kWhite, window_.colour);
}

void StatusPanel::WriteStatusNumber(int n, int columnOffset, long long value) {
  StatusLine(n);
  // The trailing blank wipes one old digit: " 99 " fully covers " 125 ". A number that shrinks by
  // more than that needs its field blanked first, for instance by ShowStatusProgress.
  WriteAt(LineRow(n), window_.left + columnOffset, NumberItem(value) + " ", colour::kWhite,
          window_.colour);
}

void StatusPanel::ShowRunIndicator(std::string_view text) {
  // White on the window's colour by itself: the colours last set may be the
  // blinking white of a line's bullet, and the bullet is the only cell that
  // blinks.
  WriteAt(kRunIndicatorRow, kRunIndicatorColumn, text, colour::kWhite, window_.colour);
}

}  // namespace wirepost
