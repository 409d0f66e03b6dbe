/*
 * Checks the screen model: how attributes are packed, where writing stops, and what Clear resets.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include "host/cp437.h"

namespace wirepost {
namespace {

TEST(ScreenTest, AttributesPackBlinkBackgroundAndForeground) {
  struct Case {
    int foreground, background;
    std::uint8_t attribute;
  } cases[] = {
      {colour::kLightBlue, colour::kBlack, 0x09},
      {colour::kWhite, colour::kMagenta, 0x5F},
      {colour::kBlinkingWhite, colour::kMagenta, 0xDF},  // 31: white, blinking
      {colour::kBlinking + colour::kBlue, colour::kGreen, 0xA1},
  };
  for (const Case& c : cases) {
    std::uint8_t a = MakeAttribute(c.foreground, c.background);
    EXPECT_EQ(a, c.attribute) << c.foreground << "/" << c.background;
    // The blink flag is not part of the foreground read back: 31 returns as 15.
    EXPECT_EQ(ForegroundOf(a), c.foreground & 15);
    EXPECT_EQ(BackgroundOf(a), c.background);
    EXPECT_EQ(Blinks(a), c.foreground >= 16);
  }
}

TEST(ScreenTest, SetBackgroundKeepsForegroundAndBlink) {
  Screen screen;
  screen.SetColour(colour::kBlinkingWhite, colour::kMagenta);
  screen.SetBackground(colour::kGreen);
  EXPECT_EQ(screen.attribute(), MakeAttribute(colour::kBlinkingWhite, colour::kGreen));
}

TEST(ScreenTest, WritingStopsAtColumn80WithoutTouchingTheNextRow) {
  Screen screen;
  screen.SetColour(colour::kWhite, colour::kBlack);
  screen.Clear();
  screen.SetColour(colour::kLightGrey, colour::kBlue);
  // Only columns 78 to 80 are left, so three of the six letters fit.
  screen.MoveCursor(3, 78);
  screen.Write("abcdef");
  // The blanks before the text are one byte each in UTF-8, so byte offset 77 is column 78.
  EXPECT_EQ(RowText(screen, 3).substr(77), "abc");
  EXPECT_EQ(screen.At(3, 80), (Cell{'c', 0x17}));
  // Still white on black from Clear; a wrapped "d" would show here in 17h.
  EXPECT_EQ(screen.At(4, 1), (Cell{' ', 0x0F}));
  EXPECT_EQ(screen.cursorColumn(), 80);
}

TEST(ScreenTest, ClearFillsWithTheCurrentColoursAndHomesTheCursor) {
  Screen screen;
  // Moved away first, so that the homing by Clear can be seen.
  screen.MoveCursor(9, 9);
  screen.SetColour(colour::kWhite, colour::kBlack);
  screen.Clear();
  // The four corners stand for the whole screen.
  for (int row : {1, 25}) {
    for (int column : {1, 80}) EXPECT_EQ(screen.At(row, column), (Cell{' ', 0x0F}));
  }
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace wirepost
