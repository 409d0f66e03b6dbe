/*
 * Builds the two colourless bulletins from fixed tables of rows, in which literal text, repeated
 * characters, blanks, control codes and value fields stand side by side. A bulletin is its table
 * rendered with the given BulletinValues and then passed through one shared step that adds the
 * WelcomeMode ending. The write functions put a file name to the result and leave the replacing of
 * the old file to WriteBulletinFile.
 */
#include "bulletins/ascii_bulletins.h"

#include "bulletins/bulletin_file.h"
#include "bulletins/bulletin_picture.h"

namespace wirepost {
namespace {

using enum Value;

// The row numbers are line numbers of the finished file. A row keeps its 79 columns only if the
// value brings the width left for it: row 9 is 5 + 57 + 6 + 4 + 7, so BbsName has 57 columns, and
// row 4 leaves 8 for each date.
const Picture& ActivityPicture() {
  // Built on the first call and kept until the program ends, so the returned reference stays
  // valid.
  static const Picture picture = {
    /*  1 */ {Control(kFF), Control(kSTX)},
    /*  2 */ {Text(" "), Times(78, "▓")},
    /*  3 */ {Text(" ▓ ┌"), Times(26, "─"), Text("┐"), Blanks(23), Text("┌"), Times(21, "─"),
              Text("┐ ▓")},
    /*  4 */ {Text(" ▓ │ Internet E-mail Activity │"), Blanks(23), Text("│ "), Val(StartDate),
              Text(" - "), Val(EndDate), Text(" │ ▓")},
    /*  5 */ {Text(" ▓ └"), Times(26, "─"), Text("┘"), Blanks(23), Text("└"), Times(21, "─"),
              Text("┘ ▓")},
    /*  6 */ {Text(" "), Times(78, "▓")},
    /*  7 */ {Text(" "), Times(78, "▓")},
    /*  8 */ {Text(" ▓▓"), Blanks(74), Text("▓▓")},
    /*  9 */ {Text(" ▓▓  "), Val(BbsName), Text(" ║ │ ║"), Blanks(4), Text("███  ▓▓")},
    /* 10 */ {Text(" ▓▓  "), Val(InternetAddress), Text(" ║ │ ║"), Blanks(4), Text("███  ▓▓")},
    /* 11 */ {Text(" ▓▓"), Blanks(60), Text("║ │ ║"), Blanks(4), Text("███  ▓▓")},
    /* 12 */ {Text(" ▓▓"), Blanks(74), Text("▓▓")},
    /* 13 */ {Text(" ▓▓  "), Times(34, "▄"), Blanks(38), Text("▓▓")},
    /* 14 */ {Text(" ▓▓  █"), Times(32, "·"), Text("█"), Blanks(38), Text("▓▓")},
    /* 15 */ {Text(" ▓▓  █·Messages Sent"), Blanks(5), Times(6, "─"), Text("> "), Val(SentTotal),
              Text("·█"), Blanks(38), Text("▓▓")},
    /* 16 */ {Text(" ▓▓  █·"), Blanks(30), Text("·█"), Blanks(38), Text("▓▓")},
    /* 17 */ {Text(" ▓▓  █·Messages Received <"), Times(6, "─"), Text(" "), Val(ReceivedTotal),
              Text("·█"), Blanks(38), Text("▓▓")},
    /* 18 */ {Text(" ▓▓  █"), Times(32, "·"), Text("█"), Blanks(38), Text("▓▓")},
    /* 19 */ {Text(" ▓▓  "), Times(34, "▀"), Blanks(38), Text("▓▓")},
    /* 20 */ {Text(" ▓▓"), Blanks(57), Text("║ ║"), Blanks(4), Text("║ ║"), Blanks(7), Text("▓▓")},
    /* 21 */ {Text(" ▓▓ Delivered via Wirepost "), Val(CopyrightField), Text(" "), Times(12, "║"),
              Blanks(6), Text("▓▓")},
    /* 22 */ {Text(" ▓▓"), Blanks(74), Text("▓▓")},
    /* 23 */ {Text(" "), Times(78, "▓")},
  };
  return picture;
}

// These rows have no leading blank, hence 78 columns. Row 4 is 26 + 50 + 2: a heading longer than
// 50 characters pushes the closing border to the right.
const Picture& TipsPicture() {
  static const Picture picture = {
    /*  1 */ {Control(kFF), Control(kSTX)},
    /*  2 */ {Times(78, "▓")},
    /*  3 */ {Text("▓ ┌"), Times(22, "─"), Text("┐"), Blanks(51), Text("▓")},
    /*  4 */ {Text("▓ │ Internet E-mail Tips │"), Val(TipsHeading), Text(" ▓")},
    /*  5 */ {Text("▓ └"), Times(22, "─"), Text("┘"), Blanks(51), Text("▓")},
    /*  6 */ {Times(78, "▓")},
    /*  7 */ {Times(78, "▓")},
    /*  8 */ {Text("▓▓"), Blanks(76)},
    /*  9 */ {Text("▓▓  Your Internet Address:"), Blanks(52)},
    /* 10 */ {Text("▓▓  "), Control(kSYN), Val(InternetAddress)},
    /* 11 */ {Text("▓▓  "), Times(46, "▄"), Blanks(26), Text("▓▓")},
    /* 12 */ {Text("▓▓  █"), Times(44, "·"), Text("█"), Blanks(26), Text("▓▓")},
    /* 13 */ {Text("▓▓  █·"), TipLine(1), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 14 */ {Text("▓▓  █·"), TipLine(2), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 15 */ {Text("▓▓  █·"), TipLine(3), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 16 */ {Text("▓▓  █·"), TipLine(4), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 17 */ {Text("▓▓  █·"), TipLine(5), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 18 */ {Text("▓▓  █·"), TipLine(6), Text("  ·█"), Blanks(26), Text("▓▓")},
    /* 19 */ {Text("▓▓  █"), Times(44, "·"), Text("█"), Blanks(26), Text("▓▓")},
    /* 20 */ {Text("▓▓  "), Times(46, "▀"), Blanks(9), Text("║ ║"), Blanks(4), Text("║ ║"),
              Blanks(7), Text("▓▓")},
    /* 21 */ {Text("▓▓ Delivered via Wirepost "), Val(CopyrightField), Text(" "), Times(12, "║"),
              Blanks(6), Text("▓▓")},
    /* 22 */ {Text("▓▓"), Blanks(74), Text("▓▓")},
    /* 23 */ {Times(78, "▓")},
  };
  return picture;
}

// The DLE goes after the CR LF of the last picture row and gets no line end of its own. Both ASCII
// bulletins pass through here, so the mode changes the two alike.
std::string WithWelcomeEnding(std::string bulletin, const BulletinValues& values) {
  if (values.welcomeMode) bulletin += kDLE;
  return bulletin;
}

}  // namespace

std::string AsciiActivityBulletin(const BulletinValues& values) {
  return WithWelcomeEnding(RenderPicture(ActivityPicture(), values), values);
}

std::string AsciiTipsBulletin(const BulletinValues& values) {
  return WithWelcomeEnding(RenderPicture(TipsPicture(), values), values);
}

// The whole bulletin is in memory before the file is touched, so a failure while rendering leaves
// the old one alone. The name is used as given, extension included.
void WriteAsciiActivityBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, AsciiActivityBulletin(values));
}

void WriteAsciiTipsBulletin(std::string_view fileName, const BulletinValues& values) {
  WriteBulletinFile(fileName, AsciiTipsBulletin(values));
}

}  // namespace wirepost
