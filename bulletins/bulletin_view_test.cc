/*
 * Plays a sample bulletin and short byte strings, reads the rows back with RowText, and compares
 * the text made for the terminal byte for byte.
 */
#include "bulletins/bulletin_view.h"

#include <gtest/gtest.h>

#include "bulletins/ascii_bulletins.h"
#include "bulletins/golden_lines.h"
#include "host/cp437.h"

namespace wirepost {
namespace {

TEST(BulletinViewTest, AnAsciiBulletinFillsRowsTwoToTwentyThree) {
  const BulletinValues values = testing::SampleValues();
  const std::string bulletin = AsciiActivityBulletin(values);
  Screen screen = PlayBulletin(bulletin);
  EXPECT_EQ(RowText(screen, 1), std::string(80, ' ')) << "FF, STX and the first line end";
  std::size_t start = bulletin.find("\r\n") + 2;
  for (int row = 2; row <= 23; ++row) {
    std::size_t end = bulletin.find("\r\n", start);
    std::string line = bulletin.substr(start, end - start);
    EXPECT_EQ(RowText(screen, row), Cp437ToUtf8(line + std::string(80 - line.size(), ' '))) << "row " << row;
    start = end + 2;
  }
}

TEST(BulletinViewTest, WrapsAtColumnEightyScrollsAtTheBottomAndDropsTheBbsCodes) {
  std::string text = "\x02" + std::string(80, 'a') + "b\x16\x10";
  // The b stands on row 2, so 23 line feeds reach row 25 and the 24th scrolls, which lifts b to
  // row 1.
  for (int i = 0; i < 24; ++i) text += "\r\n";
  text += "last";
  Screen screen = PlayBulletin(text);
  EXPECT_EQ(RowText(screen, 1), "b" + std::string(79, ' ')) << "row of a scrolled off";
  EXPECT_EQ(RowText(screen, 25), "last" + std::string(76, ' '));
}

TEST(BulletinViewTest, TheTerminalTextSetsColoursPerRunAndEndsAtTheLastRowInUse) {
  Screen screen = PlayBulletin("\x1b[0;1;34;44mAB\x1b[0mC\r\n\r\n");
  std::string shown = ScreenForTerminal(screen);
  // After the reset, C has the same light grey on black as the untouched cells, so it forms one
  // run with the 77 blanks behind it.
  EXPECT_EQ(shown, "\x1b[0;1;34;44mAB\x1b[0;37;40mC" + std::string(77, ' ') + "\x1b[0m\n");
}

}  // namespace
}  // namespace wirepost
