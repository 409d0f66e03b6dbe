/*
 * Builds the two colour bulletins from fixed tables of pieces: glyph runs, escape sequences,
 * display codes and placeholders for values. The tables hold no caller data, so one copy serves
 * every bulletin, and RenderPicture brings table and BulletinValues together into one string of
 * bytes. The AnsiXxxBulletin functions stop at that string, which is what the emulator tests feed
 * to a screen; the WriteXxx functions pass the same string on to WriteBulletinFile. Cursor and
 * colours carry over from row to row, so the order of the rows and the number of glyphs in each
 * are part of the drawing.
 */
#include "bulletins/ansi_bulletins.h"

#include "bulletins/bulletin_file.h"
#include "bulletins/bulletin_picture.h"

namespace wirepost {
namespace {

using enum Value;

// The activity picture shows the name cut to 46 and the address to 56
// characters; every other value at its full width, so no line of this
// picture changes its length with the values.
const Picture& ActivityPicture() {
  // Nothing but the wrap at column 80 places these glyphs, so the widths must add up across rows.
  // Rows 2 and 3 open with 58 + 24 = 82 shades: 80 fill the first screen row and 2 begin the
  // second. By the same count the "│ " of row 7 lands on columns 55 and 56, and the two
  // eight-character dates with " - " between them take columns 57 to 75. One glyph more or less
  // shifts everything after it, to the end of the picture. The glyphs are UTF-8 here but single
  // code page 437 bytes in the bulletin, so count columns and not source bytes.
  static const Picture picture = {
    /*     1 */ {Control(kSTX)},
    /*     2 */ {Esc("[40m"), Esc("[2J"), Esc("[0;1;34m"), Times(58, "▓"), Esc("[s")},
    /*     3 */ {Esc("[u"), Times(24, "▓"), Esc("[0;1;34;44m"), Text(" ┌"), Times(26, "─"),
                 Esc("[40m"), Esc("[s")},
    /*     4 */ {Esc("[u"), Esc("[0;30;44m"), Text("┐"), Blanks(23), Esc("[0;1;34;44m"), Text("┌"),
                 Times(21, "─"), Esc("[40m"), Esc("[s")},
    /*     5 */ {Esc("[u"), Esc("[0;30;44m"), Text("┐ "), Esc("[0;1;34m"), Text("▓▓▓"),
                 Esc("[0;34m"), Text("▓"), Esc("[0;30;44m"), Esc("[0;30;44m"), Text(" "),
                 Esc("[0;1;34;44m"), Text("│ "), Esc("[40m"), Esc("[s")},
    /*     6 */ {Esc("[u"), Esc("[0;1;44m"), Text("Internet E-mail Activity "), Esc("[0;30;44m"),
                 Text("│"), Blanks(23), Esc("[40m"), Esc("[s")},
    /*     7 */ {Esc("[u"), Esc("[0;1;34;44m"), Text("│ "), Esc("[0;1;44m"), Val(StartDate),
                 Text(" - "), Val(EndDate), Text(" "), Esc("[0;30;44m"), Text("│ "),
                 Esc("[0;1;34m"), Text("▓▓▓"), Esc("[s")},
    /*     8 */ {Esc("[u"), Esc("[0;34m"), Text("▓"), Esc("[0;30;44m"), Esc("[0;30;44m"), Text(" "),
                 Esc("[0;1;34;44m"), Text("└"), Esc("[0;30;44m"), Times(16, "─"), Esc("[40m"),
                 Esc("[s")},
    /*     9 */ {Esc("[u"), Esc("[44m"), Times(10, "─"), Text("┘"), Blanks(23), Esc("[0;1;34;44m"),
                 Text("└"), Esc("[0;30;44m"), Times(6, "─"), Esc("[40m"), Esc("[s")},
    /*    10 */ {Esc("[u"), Esc("[44m"), Times(15, "─"), Text("┘ "), Esc("[0;1;34m"), Text("▓▓▓"),
                 Esc("[0;34m"), Times(32, "▓"), Esc("[s")},
    /*    11 */ {Esc("[u"), Times(44, "▓"), Esc("[0;1;34m"), Times(20, "▓"), Esc("[s")},
    /*    12 */ {Esc("[u"), Times(66, "▓"), Esc("[s")},
    /*    13 */ {Esc("[u"), Esc("[0;1;34;47m"), Blanks(56), Esc("[40m"), Esc("[s"), Esc("[u"),
                 Esc("[47m"), Blanks(18), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"),
                 Esc("[0;1;47m"), Esc("[0;1;47m"), Text(" "), Esc("[40m"), Esc("[s")},
    /*    14 */ {Esc("[u"), Esc("[0;1;47m"), Text(" "), Esc("[0;1;30;47m"), Cut(BbsName, 46),
                 Esc("[40m"), Esc("[s")},
    /*    15 */ {Esc("[u"), Esc("[47m"), Blanks(12), Esc("[0;30;47m"), Text("║ │ ║"), Blanks(4),
                 Esc("[0;31;47m"), Text("██"), Esc("[0;1;31;41m"), Text("▐"), Esc("[40m"), Esc("[s")},
    /*    16 */ {Esc("[u"), Esc("[0;1;31;47m"), Text("  "), Esc("[0;1;34m"), Times(5, "▓"),
                 Esc("[0;34m"), Text("▓"), Esc("[0;1;47m"), Esc("[0;1;47m"), Text(" "),
                 Esc("[0;1;47m"), Text(" "), Esc("[40m"), Esc("[s")},
    /*    17 */ {Esc("[u"), Esc("[0;1;30;47m"), Cut(InternetAddress, 56), Esc("[40m"), Esc("[s")},
    /*    18 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[0;30;47m"), Text("║ │ ║"), Blanks(4),
                 Esc("[0;31;47m"), Text("██"), Esc("[0;1;31;41m"), Text("▐"), Esc("[0;1;31;47m"),
                 Text("  "), Esc("[40m"), Esc("[s")},
    /*    19 */ {Esc("[u"), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"),
                 Esc("[0;1;47m"), Esc("[0;1;47m"), Text(" "), Esc("[0;1;47m"), Text(" "),
                 Esc("[0;1;47m"), Text(" "), Esc("[40m"), Esc("[s")},
    /* 20-28 */ Rows(9, {Esc("[u"), Esc("[0;1;47m"), Blanks(6), Esc("[40m"), Esc("[s")}),
    /*    29 */ {Esc("[u"), Esc("[0;1;47m"), Text(" "), Esc("[0;1;47m"), Text(" "), Esc("[0;1;47m"),
                 Text(" "), Esc("[0;30;47m"), Text("║ │ ║"), Blanks(4), Esc("[0;1;31;41m"),
                 Text("▄▄█"), Esc("[40m"), Esc("[s")},
    /*    30 */ {Esc("[u"), Esc("[0;1;31;47m"), Text("  "), Esc("[0;1;34m"), Times(5, "▓"),
                 Esc("[0;34m"), Text("▓"), Esc("[0;1;47m"), Esc("[0;1;47m"), Text(" "),
                 Esc("[0;1;47m"), Text(" "), Esc("[40m"), Esc("[s")},
    /* 31-42 */ Rows(12, {Esc("[u"), Esc("[0;1;47m"), Blanks(6), Esc("[40m"), Esc("[s")}),
    /*    43 */ {Esc("[u"), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"),
                 Esc("[0;1;47m"), Esc("[0;1;47m"), Text(" "), Esc("[0;1;47m"), Text(" "),
                 Esc("[0;1;30;47m"), Times(5, "▄"), Esc("[40m"), Esc("[s")},
    /*    44 */ {Esc("[u"), Esc("[47m"), Times(29, "▄"), Blanks(34), Esc("[40m"), Esc("[s")},
    /*    45 */ {Esc("[u"), Esc("[47m"), Blanks(4), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Text("▓"), Esc("[0;34;47m"), Text("  "), Esc("[0;1;30;47m"), Text("█"),
                 Esc("[0;1;34;44m"), Esc("[40m"), Esc("[s")},
    /*    46 */ {Esc("[u"), Esc("[44m"), Times(31, "·"), Esc("[0;30;44m"), Text("·"),
                 Esc("[0;1;30;44m"), Text("█"), Esc("[40m"), Esc("[s")},
    /*    47 */ {Esc("[u"), Esc("[0;1;30;47m"), Blanks(38), Esc("[0;1;34m"), Times(5, "▓"),
                 Esc("[0;34m"), Text("▓"), Esc("[s")},
    /*    48 */ {Esc("[u"), Esc("[0;34;47m"), Text("  "), Esc("[0;1;30;44m"), Text("█"),
                 Esc("[0;1;34;44m"), Text("·"), Esc("[0;1;44m"), Text("Messages Sent"), Blanks(5),
                 Esc("[40m"), Esc("[s")},
    /*    49 */ {Esc("[u"), Esc("[0;1;34;44m"), Times(6, "─"), Text("> "), Esc("[0;1;44m"),
                 Val(SentTotal), Esc("[0;30;44m"), Text("·"), Esc("[0;1;30;44m"), Text("█"),
                 Esc("[40m"), Esc("[s")},
    /*    50 */ {Esc("[u"), Esc("[0;1;30;47m"), Blanks(38), Esc("[0;1;34m"), Times(5, "▓"),
                 Esc("[0;34m"), Text("▓"), Esc("[s")},
    /*    51 */ {Esc("[u"), Esc("[0;34;47m"), Text("  "), Esc("[0;1;30;44m"), Text("█"),
                 Esc("[0;1;34;44m"), Text("·"), Blanks(30), Esc("[40m"), Esc("[s")},
    /*    52 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[0;1;30;44m"), Text("█"),
                 Esc("[0;1;30;47m"), Blanks(32), Esc("[40m"), Esc("[s")},
    /*    53 */ {Esc("[u"), Esc("[47m"), Blanks(6), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Text("▓"), Esc("[0;34;47m"), Text("  "), Esc("[0;1;30;44m"), Text("█"),
                 Esc("[40m"), Esc("[s")},
    /*    54 */ {Esc("[u"), Esc("[0;1;34;44m"), Text("·"), Esc("[0;1;44m"),
                 Text("Messages Received "), Esc("[0;1;34;44m"), Text("<"), Times(6, "─"),
                 Text(" "), Esc("[40m"), Esc("[s")},
    /*    55 */ {Esc("[u"), Esc("[0;1;44m"), Val(ReceivedTotal), Esc("[0;30;44m"), Text("·"),
                 Esc("[0;1;30;44m"), Text("█"), Esc("[0;1;30;47m"), Blanks(19), Esc("[40m"),
                 Esc("[s")},
    /*    56 */ {Esc("[u"), Esc("[47m"), Blanks(19), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Text("▓"), Esc("[0;34;47m"), Text("  "), Esc("[40m"), Esc("[s")},
    /*    57 */ {Esc("[u"), Esc("[0;1;30;44m"), Text("█"), Esc("[0;1;34;44m"), Text("·"),
                 Esc("[0;30;44m"), Times(31, "·"), Esc("[40m"), Esc("[s")},
    /*    58 */ {Esc("[u"), Esc("[0;1;30;44m"), Text("█"), Esc("[0;34;47m"), Esc("[0;34;47m"),
                 Text(" "), Esc("[0;34;47m"), Text(" "), Esc("[0;34;47m"), Text(" "),
                 Esc("[0;34;47m"), Text(" "), Esc("[40m"), Esc("[s")},
    /* 59-63 */ Rows(5, {Esc("[u"), Esc("[0;34;47m"), Blanks(6), Esc("[40m"), Esc("[s")}),
    /*    64 */ {Esc("[u"), Esc("[0;34;47m"), Text(" "), Esc("[0;34;47m"), Text(" "),
                 Esc("[0;34;47m"), Text(" "), Esc("[0;34;47m"), Text(" "), Esc("[0;1;34m"),
                 Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /*    65 */ {Esc("[u"), Esc("[0;34;47m"), Text("  "), Esc("[0;1;30;47m"), Times(34, "▀"),
                 Blanks(10), Esc("[40m"), Esc("[s")},
    /*    66 */ {Esc("[u"), Esc("[47m"), Blanks(28), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Text("▓"), Esc("[0;34;47m"), Text("   "), Esc("[40m"), Esc("[s")},
    /*    67 */ {Esc("[u"), Esc("[47m"), Blanks(52), Esc("[0;30;47m"), Text("║"), Esc("[40m"),
                 Esc("[s")},
    /*    68 */ {Esc("[u"), Esc("[47m"), Text(" ║ ║"), Blanks(4), Text("║ ║"), Blanks(7),
                 Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[0;34;47m"),
                 Text(" "), Esc("[0;1;30;47m"), Esc("[40m"), Esc("[s")},
    /*    69 */ {Esc("[u"), Esc("[47m"), Text("Delivered via "), Esc("[0;1;47m"), Text("Wirepost "),
                 Esc("[0;1;30;47m"), Chars(CopyrightField, 1, 20), Esc("[40m"), Esc("[s")},
    /*    70 */ {Esc("[u"), Esc("[47m"), Chars(CopyrightField, 21, 31), Esc("[0;30;47m"),
                 Times(13, "║"), Blanks(6), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Text("▓"), Esc("[s")},
    /*    71 */ {Esc("[u"), Esc("[0;34;47m"), Blanks(58), Esc("[40m"), Esc("[s")},
    /*    72 */ {Esc("[u"), Esc("[47m"), Blanks(16), Esc("[0;1;34m"), Times(5, "▓"), Esc("[0;34m"),
                 Times(31, "▓"), Esc("[s")},
    /*    73 */ {Esc("[u"), Times(43, "▓"), Esc("[0;1;34m"), Times(4, "▓")},
  };
  return picture;
}

// The extra line for welcome mode is kept apart from the activity picture because that table is
// built once and is the same in both modes. Like the pictures, the row is a function-local static:
// it is made on the first call, which C++ guarantees to happen once even with several threads, and
// the reference returned stays good until the program's static objects are destroyed.
const Row& WelcomeEnding() {
  static const Row row = {Control(kDLE)};
  return row;
}

// Lines 41 and 42 set the values at absolute positions over the finished
// picture: the heading from row 3, column 28; the caller's name code and the
// address from row 8, column 29; the tip lines at column 8 of rows 11 to 16.
const Picture& TipsPicture() {
  // Rows 1 to 40 draw the empty frame and boxes by wrapping; the values come later because drawing
  // the blanks afterwards would erase them. The blanks set the room for each value. On screen row
  // 3 the 13 blanks of row 4 and the 38 of row 5 make 51 columns, 28 to 78, so a longer heading
  // runs over the frame, and one of 55 characters puts its last two on screen row 4. In the tip
  // box 5 + 37 = 42 blanks cover columns 8 to 49, so a tip line of 40 characters leaves two spare
  // columns before the dotted edge.
  static const Picture picture = {
    /*  1 */ {Control(kSTX), Esc("[40m"), Esc("[2J"), Esc("[0;1;34m"), Times(58, "▓"), Esc("[s")},
    /*  2 */ {Esc("[u"), Times(24, "▓"), Esc("[44m"), Text(" ┌"), Times(22, "─"), Esc("[0;30;44m"),
              Text("┐"), Blanks(4), Esc("[40m"), Esc("[s")},
    /*  3 */ {Esc("[u"), Esc("[44m"), Blanks(47), Esc("[1;34;40m"), Text("▓▓▓"), Esc("[0;34m"),
              Text("▓"), Esc("[s")},
    /*  4 */ {Esc("[u"), Esc("[30;44m"), Text(" "), Esc("[1;34m"), Text("│ "), Esc("[37m"),
              Text("Internet E-mail Tips "), Esc("[0;30;44m"), Text("│"), Blanks(13), Esc("[40m"),
              Esc("[s")},
    /*  5 */ {Esc("[u"), Esc("[44m"), Blanks(38), Esc("[1;34;40m"), Text("▓▓▓"), Esc("[0;34m"),
              Text("▓"), Esc("[s")},
    /*  6 */ {Esc("[u"), Esc("[30;44m"), Text(" "), Esc("[1;34m"), Text("└"), Esc("[0;30;44m"),
              Times(22, "─"), Text("┘"), Blanks(18), Esc("[40m"), Esc("[s")},
    /*  7 */ {Esc("[u"), Esc("[44m"), Blanks(33), Esc("[1;34;40m"), Text("▓▓▓"), Esc("[0;34m"),
              Times(15, "▓"), Esc("[s")},
    /*  8 */ {Esc("[u"), Times(61, "▓"), Esc("[1m"), Times(8, "▓"), Esc("[s")},
    /*  9 */ {Esc("[u"), Times(73, "▓"), Esc("[s")},
    /* 10 */ {Esc("[u"), Times(5, "▓"), Esc("[47m"), Blanks(58), Esc("[40m"), Esc("[s")},
    /* 11 */ {Esc("[u"), Esc("[47m"), Blanks(16), Esc("[40m"), Times(5, "▓"), Esc("[0;34m"),
              Text("▓"), Esc("[1;37;47m"), Text("  "), Esc("[30m"), Text("Your Interne"),
              Esc("[40m"), Esc("[s")},
    /* 12 */ {Esc("[u"), Esc("[47m"), Text("t Address:"), Blanks(36), Esc("[0;30;47m"), Blanks(7),
              Esc("[40m"), Esc("[s")},
    /* 13 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[31m"), Text("██"), Esc("[1;41m"), Text("▐"),
              Esc("[47m"), Text("  "), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"),
              Esc("[1;37;47m"), Text("  "), Esc("[30m"), Text("▄"), Esc("[40m"), Esc("[s")},
    /* 14 */ {Esc("[u"), Esc("[47m"), Times(45, "▄"), Blanks(12), Esc("[40m"), Esc("[s")},
    /* 15 */ {Esc("[u"), Esc("[0;30;47m"), Text("║ │ ║"), Blanks(4), Esc("[31m"), Text("██"),
              Esc("[1;41m"), Text("▐"), Esc("[47m"), Text("  "), Esc("[34;40m"), Times(5, "▓"),
              Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 16 */ {Esc("[u"), Esc("[1;37;47m"), Text("  "), Esc("[30m"), Text("█"), Esc("[34;44m"),
              Times(42, "·"), Esc("[40m"), Esc("[s")},
    /* 17 */ {Esc("[u"), Esc("[44m"), Text("·"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"),
              Esc("[47m"), Blanks(12), Esc("[0;30;47m"), Text("║ │ ║"), Blanks(4), Esc("[1;31;41m"),
              Esc("[40m"), Esc("[s")},
    /* 18 */ {Esc("[u"), Esc("[41m"), Text("▄▄█"), Esc("[47m"), Text("  "), Esc("[34;40m"),
              Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[1;37;47m"), Text("  "), Esc("[30;44m"),
              Text("█"), Esc("[34m"), Text("·"), Blanks(5), Esc("[40m"), Esc("[s")},
    /* 19 */ {Esc("[u"), Esc("[44m"), Blanks(37), Esc("[0;30;44m"), Text("·"), Esc("[1m"),
              Text("█"), Esc("[37;47m"), Text("  "), Esc("[40m"), Esc("[s")},
    /* 20 */ {Esc("[u"), Esc("[47m"), Blanks(24), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"),
              Text("▓"), Esc("[1;37;47m"), Text("  "), Esc("[40m"), Esc("[s")},
    /* 21 */ {Esc("[u"), Esc("[30;44m"), Text("█"), Esc("[34m"), Text("·"), Blanks(42),
              Esc("[0;30;44m"), Text("·"), Esc("[40m"), Esc("[s")},
    /* 22 */ {Esc("[u"), Esc("[44m"), Esc("[1m"), Text("█"), Esc("[47m"), Blanks(26),
              Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[47m"), Text(" "),
              Esc("[40m"), Esc("[s")},
    /* 23 */ {Esc("[u"), Esc("[47m"), Text(" "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Blanks(42), Esc("[40m"), Esc("[s")},
    /* 24 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"), Esc("[47m"),
              Blanks(26), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 25 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Blanks(42), Esc("[40m"), Esc("[s")},
    /* 26 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"), Esc("[47m"),
              Blanks(26), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 27 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Blanks(42), Esc("[40m"), Esc("[s")},
    /* 28 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"), Esc("[47m"),
              Blanks(26), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 29 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Blanks(42), Esc("[40m"), Esc("[s")},
    /* 30 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"), Esc("[47m"),
              Blanks(26), Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 31 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Blanks(42), Esc("[40m"), Esc("[s")},
    /* 32 */ {Esc("[u"), Esc("[0;30;44m"), Text("·"), Esc("[1m"), Text("█"), Esc("[0;34;47m"),
              Blanks(26), Esc("[1;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 33 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30;44m"), Text("█"), Esc("[34m"),
              Text("·"), Esc("[0;30;44m"), Times(34, "·"), Esc("[40m"), Esc("[s")},
    /* 34 */ {Esc("[u"), Esc("[44m"), Times(9, "·"), Esc("[1m"), Text("█"), Esc("[47m"), Blanks(26),
              Esc("[34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[s")},
    /* 35 */ {Esc("[u"), Esc("[47m"), Text("  "), Esc("[1;30m"), Times(46, "▀"), Blanks(7),
              Esc("[40m"), Esc("[s")},
    /* 36 */ {Esc("[u"), Esc("[0;30;47m"), Text("║ ║ ║"), Blanks(4), Text("║ ║"), Blanks(7),
              Esc("[1;34;40m"), Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[47m"), Text(" "),
              Esc("[1;30m"), Text("Del"), Esc("[40m"), Esc("[s")},
    /* 37 */ {Esc("[u"), Esc("[47m"), Text("ivered via "), Esc("[37m"), Text("Wirepost "),
              Esc("[30m"), Val(CopyrightField), Esc("[40m"), Esc("[s")},
    /* 38 */ {Esc("[u"), Esc("[0;30;47m"), Times(13, "║"), Blanks(6), Esc("[1;34;40m"),
              Times(5, "▓"), Esc("[0;34m"), Text("▓"), Esc("[47m"), Blanks(11), Esc("[40m"),
              Esc("[s")},
    /* 39 */ {Esc("[u"), Esc("[47m"), Blanks(63), Esc("[40m"), Esc("[s")},
    /* 40 */ {Esc("[u"), Esc("[1;40m"), Times(5, "▓"), Esc("[0;34m"), Times(54, "▓"), Esc("[s")},
    /* 41 */ {Esc("[u"), Times(20, "▓"), Esc("[1m"), Times(4, "▓"), Esc("[3;28H"), Esc("[37;44m"),
              Val(TipsHeading), Esc("[8;29H"), Esc("[30;47m"), Control(kSYN),
              Trimmed(InternetAddress), Esc("[11;8H"), Esc("[40m"), Esc("[s")},
    /* 42 */ {Esc("[u"), Esc("[37;44m"), TipLine(1), Esc("[12;8H"), TipLine(2), Esc("[13;8H"),
              TipLine(3), Esc("[14;8H"), TipLine(4), Esc("[15;8H"), TipLine(5), Esc("[16;8H"),
              TipLine(6), Esc("[17;8H"), Text(" "), Esc("[23;1H"), Esc("[40m"), Esc("[A")},
    /* 43 */ {Esc("[40m")},
  };
  // Row 42 saves no cursor and row 43 restores none, so here the line ends do move the cursor. Row
  // 42 goes to row 23, column 1, then up one to row 22; its CR LF leads to row 23 and that of row
  // 43 to row 24, column 1, where the caller's next output starts below the frame. Bold also
  // carries over: row 41 turns it on for its last four shades and nothing after that resets it, so
  // the heading and the tip come out bright white and the address dark grey. A reset put between
  // them would dim all three.
  return picture;
}

}  // namespace

// Returns the complete bytes of the bulletin, display codes and line ends included, without
// touching a file. The values are only read, so the same BulletinValues can be used for the tips
// bulletin as well.
std::string AnsiActivityBulletin(const BulletinValues& values) {
  std::string bulletin = RenderPicture(ActivityPicture(), values);
  // The braces make a one-row picture, so the DLE line goes through the same renderer as the rest
  // and gets its line end in the same way. It has to follow the whole picture: row 73 saves no
  // cursor, so this line stands outside the chain of saves and restores and cannot break a pair.
  if (values.welcomeMode) bulletin += RenderPicture({WelcomeEnding()}, values);
  return bulletin;
}

std::string AnsiTipsBulletin(const BulletinValues& values) { return RenderPicture(TipsPicture(), values); }

// The bulletin is rendered in full before WriteBulletinFile is called, because C++ evaluates the
// argument first. If rendering throws, for instance for want of memory, the file function is never
// entered.
void WriteAnsiActivityBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, AnsiActivityBulletin(values));
}

void WriteAnsiTipsBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, AnsiTipsBulletin(values));
}

}  // namespace wirepost
