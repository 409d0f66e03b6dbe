/*
 * These tests open panels with two sets of settings, one with a 50-wide window, read-back shadows
 * and a hidden cursor, the other with a 65-wide window, fixed shadows and a visible one. They then
 * read the resulting screen back cell by cell. Text compares characters as UTF-8, and Colours
 * gives one "foreground/background" name for a range or reports the first column that differs. The
 * expected rows and columns are written out as numbers instead of being taken from the panel's
 * constants, so a shift in the layout makes them fail.
 */
#include "console/status_panel.h"

#include <gtest/gtest.h>

#include "console/screen_testing.h"
#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

using testing::Colours;
using testing::Text;

// Sixteen tiles of five characters make the 80 columns. It stays in UTF-8, the form in which the
// rows are read back.
const std::string kBackdropRow = [] {
  std::string row;
  for (int i = 0; i < 16; ++i) row += "░▒▓▓▒";
  return row;
}();

std::vector<std::string> Placeholders(std::initializer_list<const char*> texts) {
  std::vector<std::string> out;
  // Conversion comes before padding, because the bullet is three bytes in UTF-8 but one in code
  // page 437; the other way round the field would come out two characters short. SetStatusLine
  // later widens the 32 characters to 40.
  for (const char* t : texts) out.push_back(FixedField(Cp437(t), 32));
  return out;
}

// With width 50 the status window covers columns 15-65 and rows 6-21, and line n is on row 9 + n.
// Most of the numbers in the tests below follow from this.
PanelSettings GatewayLike(std::string banner = "Wirepost 1.01  (C) 2026 Wirepost Project") {
  PanelSettings s;
  s.titleWidth = 60;
  s.statusWindowWidth = 50;
  s.shadow = PanelSettings::Shadow::kReadBack;
  s.hideCursor = true;
  s.banner = std::move(banner);
  s.placeholders = Placeholders({" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                                 " ■ Spitfire Message Path", " ■ Messages Processed", " ■ Messages Sent",
                                 " ■ Messages Received", " ■ Stopped"});
  return s;
}

// With width 65 the window covers columns 8-73. The rows are the same as for the other settings,
// since the height does not depend on them.
PanelSettings BulletinLike() {
  PanelSettings s;
  s.titleWidth = 80;
  s.statusWindowWidth = 65;
  s.shadow = PanelSettings::Shadow::kFixed;
  s.banner = "Wirepost Bulletin Generator (C) 2026 Wirepost Project";
  s.placeholders = Placeholders({" ■ Started", " ■ Operating System", " ■ Multi-tasker", " ■ SHARE",
                                 " ■ Scanning WIREPOST.LOG", " ■ Generating ASCII Bulletins",
                                 " ■ Generating ANSI Bulletins", " ■ Generating RIP Bulletins", " ■ Stopped"});
  return s;
}

TEST(StatusPanelTest, BackdropTilesRows4To24InLightBlue) {
  StatusPanel panel;
  // Open is not called, so this also checks that a newly constructed panel already has its tiles.
  panel.DrawBackdrop();
  const Screen& s = panel.screen();
  for (int row = 4; row <= 24; ++row) {
    EXPECT_EQ(RowText(s, row), kBackdropRow) << "row " << row;
    EXPECT_EQ(Colours(s, row, 1, 80), "9/0") << "row " << row;
  }
  // The rows around the backdrop have to stay untouched: 1-3 are for the title bar, and the tiling
  // ends at 24.
  for (int row : {1, 2, 3, 25}) EXPECT_EQ(RowText(s, row), std::string(80, ' ')) << "row " << row;
}

TEST(StatusPanelTest, TitleBarFrameBannerAndShadow) {
  StatusPanel panel;
  panel.Open(GatewayLike());
  const Screen& s = panel.screen();
  // The blanks at both ends are the title bar's own first and last columns: the frame is one
  // column in, with its corners in 2 and 79 and 76 line characters between them.
  EXPECT_EQ(RowText(s, 1), " ┌" + [] { std::string e; for (int i = 0; i < 76; ++i) e += "─"; return e; }() + "┐ ");
  EXPECT_EQ(Text(s, 2, 21, 60), "Wirepost 1.01  (C) 2026 Wirepost Project");  // 40 wide: offset 20
  EXPECT_EQ(Text(s, 3, 1, 3), " └─");
  EXPECT_EQ(Text(s, 3, 78, 80), "─┘ ");
  // Lit from the top left: left and top edges black, right and bottom light blue.
  EXPECT_EQ(Colours(s, 1, 2, 78), "0/1");
  EXPECT_EQ(Colours(s, 2, 2, 2), "0/1");
  EXPECT_EQ(Colours(s, 1, 79, 79), "9/1");
  // The bottom edge is bright from column 3 on; the corner in column 2 belongs to the dark left
  // edge.
  EXPECT_EQ(Colours(s, 3, 3, 79), "9/1");
  EXPECT_EQ(Colours(s, 2, 79, 79), "9/1");
  EXPECT_EQ(Colours(s, 2, 21, 60), "15/1");
  // The shadow keeps the backdrop's characters and darkens row 4 but column 80.
  EXPECT_EQ(RowText(s, 4), kBackdropRow);
  EXPECT_EQ(Colours(s, 4, 1, 79), "1/0");
  // The shadow is shifted one column to the left, so the title bar's shadow ends at 79, and its
  // left strip would be in column 0 and is not drawn.
  EXPECT_EQ(Colours(s, 4, 80, 80), "9/0");
  EXPECT_EQ(Colours(s, 5, 1, 80), "9/0");
}

TEST(StatusPanelTest, WindowsAndTitlesAreCentredWithHalvesToEven) {
  struct Case {
    const char* what;
    PanelSettings settings;
    int bannerColumn;
    StatusPanel::Window window;
  } cases[] = {
      // nearest(40 - 25.5) = 14: column 15, not 16.
      {"51-character banner", GatewayLike(std::string(51, 'B')), 15, {15, 6, 65, 21, 5}},
      {"gateway banner, 40", GatewayLike(), 21, {15, 6, 65, 21, 5}},
      // nearest(40 - 26.5) = 14; left = nearest(40 - 32.5) = 8.
      {"bulletin banner, 53", BulletinLike(), 15, {8, 6, 73, 21, 5}},
      // Cut to the 60-character title field first, then centred.
      {"70-character banner", GatewayLike(std::string(60, 'B') + std::string(10, 'X')), 11, {15, 6, 65, 21, 5}},
  };
  for (const Case& c : cases) {
    StatusPanel panel;
    panel.Open(c.settings);
    const Screen& s = panel.screen();
    // A blank before the banner and its first character at the expected column together fix where
    // it starts; either check alone would pass for some shifted banners.
    EXPECT_EQ(s.At(2, c.bannerColumn - 1).character, ' ') << c.what;
    EXPECT_EQ(s.At(2, c.bannerColumn).character, c.settings.banner[0]) << c.what;
    // Only the ten characters beyond the 60-character field are 'X', so finding one would mean the
    // title had not been cut.
    EXPECT_EQ(Text(s, 2, 1, 80).find('X'), std::string::npos) << c.what;
    const StatusPanel::Window& w = panel.window();
    EXPECT_EQ((std::array{w.left, w.top, w.right, w.bottom, w.colour}),
              (std::array{c.window.left, c.window.top, c.window.right, c.window.bottom, c.window.colour}))
        << c.what;
    // "Initializing", 12 characters: nearest(25.5 - 6) = 20 and nearest(33 - 6) = 27.
    EXPECT_EQ(Text(s, 7, 35, 46), "Initializing") << c.what;
    EXPECT_EQ(Colours(s, 7, 35, 46), "15/5") << c.what;
  }
}

TEST(StatusPanelTest, StatusWindowFrameFillAndPlaceholders) {
  StatusPanel panel;
  panel.Open(GatewayLike());
  const Screen& s = panel.screen();
  EXPECT_EQ(Text(s, 6, 15, 17), " ┌─");
  EXPECT_EQ(Text(s, 6, 63, 65), "─┐ ");
  EXPECT_EQ(Text(s, 7, 16, 16), "│");
  EXPECT_EQ(Text(s, 7, 64, 64), "│");
  EXPECT_EQ(Text(s, 8, 15, 17), " └─");
  EXPECT_EQ(Text(s, 8, 63, 65), "─┘ ");
  // The dark top edge runs from the left corner in 16 up to 63; the right corner in 64 already
  // belongs to the bright side, 5 + 8 = 13.
  EXPECT_EQ(Colours(s, 6, 16, 63), "0/5");
  EXPECT_EQ(Colours(s, 7, 16, 16), "0/5");
  EXPECT_EQ(Colours(s, 6, 64, 64), "13/5");
  EXPECT_EQ(Colours(s, 7, 64, 64), "13/5");
  EXPECT_EQ(Colours(s, 8, 17, 64), "13/5");
  // The fill keeps the foreground last set (white) on the window colour.
  EXPECT_EQ(Colours(s, 9, 15, 65), "15/5");
  EXPECT_EQ(Colours(s, 21, 15, 65), "15/5");
  for (int n = 1; n <= 9; ++n) {
    // Each placeholder fills its whole field of 40 cells, columns 16-55, so its trailing blanks
    // are grey as well.
    EXPECT_EQ(Colours(s, 9 + n, 16, 55), "7/5") << "line " << n;
  }
  EXPECT_EQ(Text(s, 10, 16, 55), " ■ Started" + std::string(30, ' '));
  EXPECT_EQ(Text(s, 18, 16, 26), " ■ Stopped ");
  // The shadow: bottom strip row 22 columns 14-64, left strip column 14 rows 7-22.
  EXPECT_EQ(Colours(s, 22, 14, 64), "1/0");
  // Column 65 is under the window's right edge, but the shadow stops one short of it.
  EXPECT_EQ(Colours(s, 22, 65, 65), "9/0");
  EXPECT_EQ(Colours(s, 7, 14, 14), "1/0");
  EXPECT_EQ(Colours(s, 21, 14, 14), "1/0");
  // Row 6 is the window's top row; the left strip starts one row lower, and it is only one column
  // wide, as column 13 shows.
  EXPECT_EQ(Colours(s, 6, 14, 14), "9/0");
  EXPECT_EQ(Colours(s, 7, 13, 13), "9/0");
  EXPECT_EQ(Text(s, 22, 1, 80), kBackdropRow);
}

TEST(StatusPanelTest, ReadBackShadowDarkensWhatLiesUnderIt) {
  struct Case {
    int foreground, background;
    const char* shadow;
  } cases[] = {
      {9, 0, "1/0"},   // bright: minus 8
      {15, 0, "7/0"},
      {8, 0, "0/0"},
      {7, 0, "7/0"},   // dark stays
      {3, 0, "3/0"},
      {0, 0, "0/0"},
      {7, 5, "7/0"},   // a coloured background: light grey
      {1, 1, "7/0"},
      {16 + 1, 0, "7/0"},  // blinking counts as above 15
  };
  // A new panel for each case keeps one shadow from darkening the next. The cell lies to the left
  // of the status window, so only the small window's shadow reaches it.
  for (const Case& c : cases) {
    StatusPanel panel;
    panel.Open(GatewayLike());
    // A window 10-20 x 11-13 casts its bottom strip on row 14, columns 9-19.
    panel.DrawCell(14, 12, 'x', c.foreground, c.background);
    // The cell has to be drawn before the window, as the shadow reads the colours it finds at that
    // moment.
    panel.DrawWindow(10, 11, 20, 13, colour::kGreen, "");
    EXPECT_EQ(panel.screen().At(14, 12).character, 'x');
    EXPECT_EQ(Colours(panel.screen(), 14, 12, 12), c.shadow) << c.foreground << "/" << c.background;
  }
}

TEST(StatusPanelTest, LeftStripTakesTheColourOfTheLastBottomCell) {
  // The read-back case gives 7 because the last cell has a coloured background; the fixed case
  // ignores the cell and gives 1 throughout.
  for (auto [shadow, expected] : {std::pair{PanelSettings::Shadow::kReadBack, "7/0"},
                                  std::pair{PanelSettings::Shadow::kFixed, "1/0"}}) {
    PanelSettings settings = GatewayLike();
    settings.shadow = shadow;
    StatusPanel panel;
    panel.Open(settings);
    // Bottom strip row 14 columns 1-11 over the backdrop; its last cell over
    // something light grey on magenta. The left strip, column 1 rows 12-14,
    // ends on the bottom strip's first cell.
    panel.DrawCell(14, 11, 'y', colour::kLightGrey, colour::kMagenta);
    panel.DrawWindow(2, 11, 12, 13, colour::kGreen, "");
    const Screen& s = panel.screen();
    // These cells lie over the light blue backdrop, so both kinds of shadow turn 9 into 1 and the
    // expectation is the same.
    EXPECT_EQ(Colours(s, 14, 2, 10), "1/0");
    EXPECT_EQ(Colours(s, 14, 11, 11), expected);
    EXPECT_EQ(Colours(s, 12, 1, 1), expected);
    // The corner is first shaded with the bottom strip and then redrawn with the left one, so it
    // ends in the left strip's colour.
    EXPECT_EQ(Colours(s, 14, 1, 1), expected);
    EXPECT_EQ(Colours(s, 11, 1, 1), "9/0");  // the strip starts a row below the top
  }
}

TEST(StatusPanelTest, StatusLineOperations) {
  StatusPanel panel;
  panel.Open(GatewayLike());
  const Screen& s = panel.screen();
  // Counts over the whole screen, so a blinking attribute that leaks into some other cell is
  // noticed too.
  auto blinkingCells = [&] {
    int n = 0;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int column = 1; column <= kScreenColumns; ++column) n += Blinks(s.At(row, column).attribute);
    }
    return n;
  };

  panel.ActivateStatusLine(3);
  EXPECT_EQ(Text(s, 12, 17, 17), "■");
  EXPECT_EQ(Colours(s, 12, 17, 17), "31/5");
  EXPECT_EQ(blinkingCells(), 1);

  panel.CompleteStatusLine(3, Cp437(" ■ Multi-tasker: N/A "));
  EXPECT_EQ(Text(s, 12, 16, 36), " ■ Multi-tasker: N/A ");
  EXPECT_EQ(Colours(s, 12, 16, 36), "15/5");
  EXPECT_EQ(Colours(s, 12, 37, 55), "7/5");  // the placeholder's blanks stay
  // The completed text carries its own bullet, which replaces the blinking one in plain white.
  EXPECT_EQ(blinkingCells(), 0);

  panel.ShowStatusProgress(6, "Messages Processed:    ");
  // The progress text starts in column 19, so the blank and the bullet in 16 and 17 are still the
  // placeholder's.
  EXPECT_EQ(Text(s, 15, 16, 41), " ■ Messages Processed:    ");
  EXPECT_EQ(Colours(s, 15, 17, 17), "7/5");  // the grey bullet stays
  EXPECT_EQ(Colours(s, 15, 19, 41), "15/5");

  struct Number {
    long long value;
    const char* shown;
  } numbers[] = {{0, " 0 "}, {125, " 125 "}, {-7, "-7 "}, {40000, " 40000 "}};
  for (const Number& n : numbers) {
    // The line is written again before each number to blank the field; without it, digits of 125
    // would be left standing after the shorter "-7 ".
    panel.ShowStatusProgress(6, "Messages Processed:        ");
    // Offset 23 from column 15 is column 38. The label's 19 characters fill columns 19-37, with
    // the colon in the last.
    panel.WriteStatusNumber(6, 23, n.value);  // the leading blank just after the colon
    std::string shown = n.shown;
    EXPECT_EQ(Text(s, 15, 38, 37 + int(shown.size())), shown) << n.value;
    EXPECT_EQ(Text(s, 15, 37, 37), ":");
  }

  // A final text longer than its 40-character placeholder is written whole.
  std::string longText = Cp437(" ■ Spitfire Message Directory: C:\\SPITFIRE\\MSGS");
  panel.CompleteStatusLine(5, longText);
  // size() can serve as a column count because the text is in code page 437, one byte to a cell.
  // Its 47 characters end in column 62.
  EXPECT_EQ(Text(s, 14, 16, 15 + int(longText.size())), Cp437ToUtf8(longText));
  EXPECT_EQ(Colours(s, 14, 16, 15 + int(longText.size())), "15/5");
  // Past column 80 nothing wraps onto the next row.
  std::string row15 = RowText(s, 15);
  panel.CompleteStatusLine(5, std::string(70, 'D'));
  // From column 16 there is room for 80 - 15 = 65 characters; the other five are dropped. The
  // window's right edge in column 65 does not stop the text.
  EXPECT_EQ(Text(s, 14, 16, 80), std::string(65, 'D'));
  EXPECT_EQ(RowText(s, 15), row15);
}

TEST(StatusPanelTest, RunIndicatorCoversTheTitleInWhiteAfterABlinkingBullet) {
  StatusPanel panel;
  panel.Open(BulletinLike());
  // This leaves blinking white as the colour last set, and the indicator must not take it over.
  panel.ActivateStatusLine(5);
  panel.ShowRunIndicator(kWorkingIndicator);
  const Screen& s = panel.screen();
  // The indicator's 17 characters cover columns 31-47 and so the whole title in 35-46. The range
  // read is one column wider at each end, to see that nothing of the title is left beside it.
  EXPECT_EQ(Text(s, 7, 30, 48), "      Working      ");
  EXPECT_EQ(Colours(s, 7, 31, 47), "15/5");
  panel.ShowRunIndicator(kExitingIndicator);
  // Both indicators have the same length, so the second wipes out the first completely.
  EXPECT_EQ(Text(s, 7, 31, 47), "     Exiting     ");
}

TEST(StatusPanelTest, OnlyTheGatewayHidesTheCursor) {
  StatusPanel gateway, bulletins;
  gateway.Open(GatewayLike());
  bulletins.Open(BulletinLike());
  // Open begins with a new Screen, and the hiding comes from Locate, which repeats it at every
  // positioning when the settings ask for it.
  EXPECT_FALSE(gateway.screen().cursorVisible());
  EXPECT_TRUE(bulletins.screen().cursorVisible());
}

}  // namespace
}  // namespace wirepost
