// The ANSI bulletins on a terminal emulator (libvterm) of 80 by 25, as a
// caller sees them: the values where the pictures leave room for them, in
// their colours, with the file's line cuts left invisible.
#include <vterm.h>

#include <gtest/gtest.h>

#include "bulletins/ansi_bulletins.h"
#include "bulletins/bulletin_picture.h"
#include "bulletins/bulletin_view.h"
#include "bulletins/golden_lines.h"
#include "host/cp437.h"

namespace wirepost {
namespace {

constexpr int kRows = 25, kColumns = 80;
// ANSI colour numbers (SGR 30 + n and 40 + n); bright (bold) adds 8.
constexpr int kBlack = 0, kBlue = 4, kLightGrey = 7, kBright = 8;
constexpr int kDarkGrey = kBlack | kBright, kBrightBlue = kBlue | kBright, kBrightWhite = kLightGrey | kBright;

const std::string kSave = "\x1b[s", kRestore = "\x1b[u", kClear = "\x1b[2J";

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
    text.replace(at, from.size(), to);
  }
  return text;
}

struct Colours {
  int fg, bg;
};

class Emulator {
 public:
  Emulator() : vt_(vterm_new(kRows, kColumns)) {
    vterm_set_utf8(vt_, 1);
    screen_ = vterm_obtain_screen(vt_);
    vterm_screen_reset(screen_, 1);
  }
  ~Emulator() { vterm_free(vt_); }
  Emulator(const Emulator&) = delete;
  Emulator& operator=(const Emulator&) = delete;

  // What the caller's terminal receives: the BBS acts on its display codes
  // and sends the rest, the code page 437 glyphs as the terminal's own
  // characters. Two sequences mean on a BBS caller's terminal (as on
  // ANSI.SYS) what a VT100 does otherwise, so they go in as the VT100's
  // words for the same: ESC "[2J" also homes the cursor (ESC "[H" added),
  // and libvterm takes CSI s and CSI u for margin commands, so the cursor
  // save and restore go in as DECSC and DECRC (ESC 7, ESC 8). Those also save
  // the colours, which changes nothing here: only a line end ever stands
  // between a save and its restore (SavesOnlyAcrossLineEnds).
  void Show(std::string_view bulletin) {
    std::string bytes;
    for (char c : bulletin) {
      if (c == kSTX || c == kSYN || c == kACK || c == kEM || c == kDLE || c == kFF) continue;
      bytes += c;
    }
    bytes = Replaced(Replaced(bytes, kSave, "\x1b" "7"), kRestore, "\x1b" "8");
    bytes = Replaced(bytes, kClear, kClear + "\x1b[H");
    std::string utf8;
    for (char c : bytes) {
      unsigned char b = static_cast<unsigned char>(c);
      utf8 += b >= 0x80 ? Cp437ToUtf8(std::string(1, c)) : std::string(1, c);
    }
    vterm_input_write(vt_, utf8.data(), utf8.size());
  }

  // Row and column from 1, as the screen is described.
  std::string Text(int row, int column, int length) const {
    std::string out;
    for (int c = column; c < column + length; ++c) {
      VTermScreenCell cell;
      vterm_screen_get_cell(screen_, VTermPos{row - 1, c - 1}, &cell);
      char32_t ch = cell.chars[0] == 0 ? U' ' : cell.chars[0];
      out += Utf8(ch);
    }
    return out;
  }

  Colours At(int row, int column) const {
    VTermScreenCell cell;
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    int fg = VTERM_COLOR_IS_DEFAULT_FG(&cell.fg) ? kLightGrey : cell.fg.indexed.idx;
    int bg = VTERM_COLOR_IS_DEFAULT_BG(&cell.bg) ? kBlack : cell.bg.indexed.idx;
    return {cell.attrs.bold ? fg | kBright : fg, bg};
  }

  std::pair<int, int> Cursor() const {
    VTermPos pos;
    vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
    return {pos.row + 1, pos.col + 1};
  }

 private:
  VTerm* vt_;
  VTermScreen* screen_;
};

std::string Repeated(int n, const std::string& glyph) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

TEST(AnsiRenderTest, TheEmulatorHonoursCursorSaveAndRestoreAndClearHomesTheCursor) {
  Emulator screen;
  screen.Show("abc" + kSave + "\r\n" + kRestore + "XYZ");
  EXPECT_EQ(screen.Text(1, 1, 6), "abcXYZ");
  EXPECT_EQ(screen.Text(2, 1, 3), "   ");
  screen.Show("\r\n\r\n" + kClear + "Q");
  EXPECT_EQ(screen.Text(1, 1, 6), "Q     ");
}

TEST(AnsiRenderTest, SavesOnlyAcrossLineEnds) {
  const BulletinValues values = testing::SampleValues();
  for (const std::string& bulletin : {AnsiActivityBulletin(values), AnsiTipsBulletin(values)}) {
    for (std::size_t save = bulletin.find(kSave); save != std::string::npos;
         save = bulletin.find(kSave, save + 1)) {
      std::size_t after = save + kSave.size();
      std::size_t restore = bulletin.find(kRestore, after);
      ASSERT_NE(restore, std::string::npos) << "a save at offset " << save << " is never restored";
      std::string between = bulletin.substr(after, restore - after);
      EXPECT_TRUE(between.empty() || between == "\r\n") << "offset " << save;
    }
  }
}

TEST(AnsiRenderTest, TheActivityBulletinAsACallerSeesIt) {
  const BulletinValues values = testing::SampleValues();
  Emulator screen;
  screen.Show(AnsiActivityBulletin(values));

  for (int row : {1, 5, 6, 22}) EXPECT_EQ(screen.Text(row, 1, 80), Repeated(80, "▓")) << "row " << row;
  EXPECT_EQ(screen.Text(3, 6, 24), "Internet E-mail Activity");
  EXPECT_EQ(screen.Text(3, 57, 19), "03/05/95 - 12/21/95");
  EXPECT_EQ(screen.Text(8, 6, 46), values.bbsName.substr(0, 46));
  EXPECT_EQ(screen.Text(9, 6, 56), values.internetAddress.substr(0, 56));
  EXPECT_EQ(screen.Text(14, 8, 13), "Messages Sent");
  EXPECT_EQ(screen.Text(14, 34, 4), "  19");
  EXPECT_EQ(screen.Text(16, 8, 17), "Messages Received");
  EXPECT_EQ(screen.Text(16, 34, 4), "1234");
  EXPECT_EQ(screen.Text(20, 5, 48), "Delivered via Wirepost (C) 2026 Wirepost Project");

  struct Place {
    const char* what;
    int row, column;
    Colours expected;
  } places[] = {
      {"the title, bright white on blue", 3, 6, {kBrightWhite, kBlue}},
      {"the dates, bright white on blue", 3, 57, {kBrightWhite, kBlue}},
      {"the name, dark grey on light grey", 8, 6, {kDarkGrey, kLightGrey}},
      {"the sent total, bright white on blue", 14, 37, {kBrightWhite, kBlue}},
      {"the received total", 16, 34, {kBrightWhite, kBlue}},
      {"the frame, bright blue on black", 5, 1, {kBrightBlue, kBlack}},
  };
  for (const Place& p : places) {
    Colours got = screen.At(p.row, p.column);
    EXPECT_EQ(got.fg, p.expected.fg) << p.what;
    EXPECT_EQ(got.bg, p.expected.bg) << p.what;
  }
}

TEST(AnsiRenderTest, TheTipsBulletinAsACallerSeesIt) {
  const BulletinValues values = testing::SampleValues();
  Emulator screen;
  screen.Show(AnsiTipsBulletin(values));

  for (int row : {1, 5, 6, 22}) EXPECT_EQ(screen.Text(row, 1, 80), Repeated(80, "▓")) << "row " << row;
  EXPECT_EQ(screen.Text(3, 6, 20), "Internet E-mail Tips");
  EXPECT_EQ(screen.Text(3, 28, 50), values.tipsHeading);
  EXPECT_EQ(screen.Text(8, 6, 22), "Your Internet Address:");
  EXPECT_EQ(screen.Text(8, 29, 26), "@f567.n234.z1.fidonet.org ");
  for (int k = 0; k < 6; ++k) EXPECT_EQ(screen.Text(11 + k, 8, 40), values.tipLines[k]) << "tip line " << k + 1;
  EXPECT_EQ(screen.Text(20, 5, 48), "Delivered via Wirepost (C) 2026 Wirepost Project");
  EXPECT_EQ(screen.Cursor(), std::make_pair(24, 1));

  Colours heading = screen.At(3, 28), address = screen.At(8, 29), tip = screen.At(11, 8);
  EXPECT_EQ(heading.bg, kBlue);
  EXPECT_EQ(heading.fg & ~kBright, kLightGrey) << "white";
  EXPECT_EQ(address.fg & ~kBright, kBlack);
  EXPECT_EQ(address.bg, kLightGrey);
  EXPECT_EQ(tip.fg & ~kBright, kLightGrey) << "white";
  EXPECT_EQ(tip.bg, kBlue);
}

TEST(AnsiRenderTest, AShortTipStillRedrawsTheTipBoxAndALongHeadingWraps) {
  BulletinValues values = testing::SampleValues();
  for (std::size_t k = 1; k < values.tipLines.size(); ++k) values.tipLines[k] = std::string(40, ' ');
  values.tipsHeading = std::string(10, 'H') + std::string(45, 'h');  // 55: two past column 80
  Emulator screen;
  screen.Show(AnsiTipsBulletin(values));
  for (int row = 12; row <= 16; ++row) {
    EXPECT_EQ(screen.Text(row, 8, 40), std::string(40, ' ')) << "row " << row;
    EXPECT_EQ(screen.At(row, 8).bg, kBlue) << "row " << row;
  }
  EXPECT_EQ(screen.Text(3, 28, 53), values.tipsHeading.substr(0, 53));
  EXPECT_EQ(screen.Text(4, 1, 2), "hh");
}

// The demo's own player (bulletin_view.h) against the emulator, cell by cell.
TEST(AnsiRenderTest, TheSysopsViewShowsWhatTheEmulatorShows) {
  constexpr int kAnsiOfDos[8] = {0, 4, 2, 6, 1, 5, 3, 7};
  const BulletinValues values = testing::SampleValues();
  for (const std::string& bulletin : {AnsiActivityBulletin(values), AnsiTipsBulletin(values)}) {
    Emulator emulator;
    emulator.Show(bulletin);
    Screen view = PlayBulletin(bulletin);
    int differing = 0;
    for (int row = 1; row <= kRows; ++row) {
      for (int column = 1; column <= kColumns; ++column) {
        Cell cell = view.At(row, column);
        Colours want = emulator.At(row, column);
        int fg = ForegroundOf(cell.attribute);
        Colours got = {kAnsiOfDos[fg & 7] | (fg & kBright), kAnsiOfDos[BackgroundOf(cell.attribute)]};
        std::string glyph = Cp437ToUtf8(std::string(1, static_cast<char>(cell.character)));
        if (glyph != emulator.Text(row, column, 1) || got.fg != want.fg || got.bg != want.bg) {
          if (++differing <= 5) {
            ADD_FAILURE() << "row " << row << ", column " << column << ": the view shows " << glyph << " in "
                          << got.fg << " on " << got.bg << ", the emulator " << emulator.Text(row, column, 1)
                          << " in " << want.fg << " on " << want.bg;
          }
        }
      }
    }
    EXPECT_EQ(differing, 0);
  }
}

}  // namespace
}  // namespace wirepost
