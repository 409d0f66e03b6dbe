/*
 * Checks how a run ends: the text of the error and log lines, the exit status, the contents of
 * ERRORS.LOG, and the window on the panel and its terminal. The first tests call the text
 * functions alone with a fixed time. The later ones pass a failing or complete run to
 * InstallErrorTrap and look at what it leaves behind. Fixtures move each trapped run into a
 * temporary directory, because the log is opened by a relative name. A Recorder stands in for the
 * terminal, so its bytes can be replayed and compared with the panel's own screen.
 */
#include "console/error_exit.h"

#include <filesystem>
#include <new>
#include <regex>

#include <gtest/gtest.h>

#include "console/screen_testing.h"
#include "host/cp437.h"
#include "host/text.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

// Month, day, hour, minute and second all differ, so two swapped parts would show in the expected
// text.
const DateTime kWhen{1995, 12, 21, 10, 11, 12};

// The field is 40 bytes and the log drops the first three, so 37 remain. "Run-time Error # 53"
// takes 19 of them and is followed by 18 spaces; the padding stays in the log.
TEST(ErrorExitTest, ErrorLogLineKeepsTheFieldAfterTheBullet) {
  struct Case {
    FatalError error;
    std::string line;
  } cases[] = {
      {FatalError::RunTime(53),
       "12-21-1995 10:11:12 - WIREPOST: Run-time Error # 53" + std::string(18, ' ')},
      {FatalError::RunTime(6),
       "12-21-1995 10:11:12 - WIREPOST: Run-time Error # 6" + std::string(19, ' ')},
      {FatalError::Config("WIREPOST.CFG is missing!"),
       "12-21-1995 10:11:12 - WIREPOST: WIREPOST.CFG is missing!" + std::string(13, ' ')},
      // 40 characters do not fit behind the bullet: the window and the log cut them.
      {FatalError::Config("Illegal Address - Line 4 of WIREPOST.CFG"),
       "12-21-1995 10:11:12 - WIREPOST: Illegal Address - Line 4 of WIREPOST."},
  };
  for (const Case& c : cases) {
    std::string field = ErrorStatusField(c.error);
    EXPECT_EQ(field.size(), 40u);
    // In code page 437 the bullet is the single byte FE, so the prefix is three bytes long. In
    // UTF-8 it would be five, and the cut at offset 3 would fall inside the bullet.
    EXPECT_EQ(field.substr(0, 3), " \xfe ");
    EXPECT_EQ(ErrorLogLine(kWhen, "WIREPOST", field), c.line);
  }
  // Parts below ten are padded to two digits, and the month comes before the day.
  EXPECT_EQ(ErrorLogLine({2026, 1, 2, 3, 4, 5}, "WIRESTAT", ErrorStatusField(FatalError::RunTime(62))),
            "01-02-2026 03:04:05 - WIRESTAT: Run-time Error # 62" + std::string(18, ' '));
}

// The status is 128 plus the interrupt's number, so 2 gives 130 and 15 gives 143. The name is only
// text: "console closed" carries number 1 and gives 129.
TEST(ErrorExitTest, AnInterruptHasALineOfTheSameFormAndItsOwnStatus) {
  struct Case {
    host::Interrupt interrupt;
    std::string line;
    int status;
  } cases[] = {
      {{2, "SIGINT"}, "12-21-1995 10:11:12 - WIREPOST: Interrupted (SIGINT)" + std::string(17, ' '), 130},
      {{15, "SIGTERM"}, "12-21-1995 10:11:12 - WIREPOST: Interrupted (SIGTERM)" + std::string(16, ' '), 143},
      {{1, "console closed"}, "12-21-1995 10:11:12 - WIREPOST: Interrupted (console closed)" + std::string(9, ' '),
       129},
  };
  for (const Case& c : cases) {
    std::string field = InterruptStatusField(c.interrupt);
    EXPECT_EQ(field.size(), 40u);
    EXPECT_EQ(ErrorLogLine(kWhen, "WIREPOST", field), c.line);
    EXPECT_EQ(host::InterruptExitStatus(c.interrupt), c.status) << c.interrupt.name;
  }
}

TEST(ErrorExitTest, ScreenLinesNameTheProgramAndItsDocumentation) {
  auto lines = ErrorScreenLines("WIRESTAT", ErrorStatusField(FatalError::RunTime(53)));
  EXPECT_EQ(lines[0], ErrorStatusField(FatalError::RunTime(53)));
  EXPECT_EQ(lines[1], Cp437(" ■ WIRESTAT is probably not configured properly."));
  EXPECT_EQ(lines[2], Cp437(" ■ Please refer to WIRESTAT.DOC for instructions."));
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 3), " \xfe ");
}

// Gives each test a directory of its own, so that an ERRORS.LOG from one test is not appended to
// by the next. The order of the members matters: cd_ needs the path of dir_, and is destroyed
// before it.
class TrapTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

// A std::bad_alloc is not a FatalError; the trap's inner try turns it into run-time error 7 first,
// so it leaves by the same path as the others.
TEST_F(TrapTest, TheExitStatusTellsWhatHappened) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int status;
  } cases[] = {
      {"complete run", [] {}, 0},
      {"configuration error", [] { ConfigErrorExit("WIREPOST.CFG is missing!"); }, 1},
      {"run-time error", [] { RunTimeErrorExit(62); }, 62},
      {"out of memory", [] { throw std::bad_alloc(); }, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallErrorTrap("WIREPOST", c.run), c.status) << c.what;
}

TEST_F(TrapTest, ErrorsLogIsCreatedThenAppendedOldestFirst) {
  EXPECT_EQ(InstallErrorTrap("WIREPOST", [] {}), 0);
  // The log is written on the error path only, so a complete run must not even create an empty
  // file.
  EXPECT_FALSE(std::filesystem::exists("ERRORS.LOG"));

  InstallErrorTrap("WIREPOST", [] { ConfigErrorExit("WIREPOST.CFG is missing!"); });
  InstallErrorTrap("WIRESTAT", [] { RunTimeErrorExit(53); });
  std::string log = fixtures::ReadBytes("ERRORS.LOG");
  // regex_match must cover the whole file, so an extra line, a missing CR LF or the reverse order
  // fails. The counts 13 and 18 are the padding up to 37 characters.
  std::regex expected(
      "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d - WIREPOST: WIREPOST\\.CFG is missing! {13}\r\n"
      "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d - WIRESTAT: Run-time Error # 53 {18}\r\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

// The output file is still open when the error is thrown, so its bytes must survive the unwinding
// out of run().
TEST_F(TrapTest, WorkDoneBeforeTheErrorStays) {
  fixtures::WriteBytes("errors.log", "an older line\r\n");  // found under any case
  InstallErrorTrap("WIREPOST", [] {
    host::File f = host::File::Open("OUT.TXT", host::Access::kWrite, host::Sharing::kDenyNone,
                                    host::Disposition::kCreateTruncate);
    f.Write("written");
    RunTimeErrorExit(61);
  });
  EXPECT_EQ(fixtures::ReadBytes("OUT.TXT"), "written");
  std::string log = fixtures::ReadBytes("errors.log");
  // The older line is 13 characters plus CR LF, which makes 15 bytes. Had the lower-case name not
  // been found, the trap would have created a new log instead of appending.
  EXPECT_EQ(log.substr(0, 15), "an older line\r\n");
  EXPECT_NE(log.find("Run-time Error # 61"), std::string::npos);
}

}  // namespace
}  // namespace wirepost

namespace wirepost {
namespace {

using testing::Colours;
using testing::Text;

// Records what reaches the terminal.
class Recorder : public TerminalOutput {
 public:
  // Bytes of successive writes are joined, so a test that makes several runs must clear the string
  // or count on what is already there.
  void Write(std::string_view bytes) override { written += bytes; }
  bool FitsPanel() const override { return fits; }
  bool SharesStandardError() const override { return sharesStderr; }
  std::string written;
  bool fits = true;
  bool sharesStderr = false;
};

// Gives the settings of the two panel layouts under test. They differ in widths, in the shadow and
// in the hidden cursor, and the shadow decides the colours expected around the error window.
PanelSettings PanelOf(bool gateway) {
  PanelSettings s;
  s.titleWidth = gateway ? 60 : 80;
  s.statusWindowWidth = gateway ? 50 : 65;
  s.shadow = gateway ? PanelSettings::Shadow::kReadBack : PanelSettings::Shadow::kFixed;
  s.hideCursor = gateway;
  s.banner = "Banner";
  // The text is converted before it is padded, so the bullet counts as one of the 32 characters
  // and not as three bytes.
  for (int n = 1; n <= 9; ++n) s.placeholders.push_back(FixedField(Cp437(" ■ Line ") + std::to_string(n), 32));
  return s;
}

// Keeps the console as a member, so that a test can still read the panel's screen after the trap
// has returned.
class ErrorWindowTest : public ::testing::Test {
 protected:
  // A run that opens the panel, starts line 5 and ends with error.
  int RunFailing(const char* program, bool gateway, FatalError error) {
    return InstallErrorTrap(program, console_, [&] {
      console_.panel().Open(PanelOf(gateway));
      console_.Present();
      console_.panel().ActivateStatusLine(5);
      throw error;
    });
  }

  ::wirepost::testing::TempDir dir_;
  ::wirepost::testing::ScopedChdir cd_{dir_.path()};
  // Must stand before console_, which is given its address and is destroyed first.
  Recorder terminal_;
  Console console_{&terminal_};
};

TEST_F(ErrorWindowTest, TheWindowAndItsLinesOverTheGatewayPanel) {
  EXPECT_EQ(RunFailing("WIREPOST", true, FatalError::Config("WIREPOST.CFG is missing!")), 1);
  const Screen& s = console_.panel().screen();
  // The width of 60 and height of 11 are distances between edges: columns 10 to 70 are 61 cells
  // and rows 8 to 19 are 12. ASSERT stops at the first wrong cell instead of reporting up to 732.
  for (int row = 8; row <= 19; ++row) {
    for (int column = 10; column <= 70; ++column) {
      ASSERT_EQ(BackgroundOf(s.At(row, column).attribute), colour::kGreen) << row << "," << column;
    }
  }
  EXPECT_EQ(Text(s, 8, 10, 12), " ┌─");
  EXPECT_EQ(Text(s, 10, 68, 70), "─┘ ");
  EXPECT_EQ(Colours(s, 10, 69, 69), "10/2");
  // The title with its two blanks fills columns 36 to 44, centred on column 40 like the window.
  // The colour check below leaves the blanks out.
  EXPECT_EQ(Text(s, 9, 36, 44), " Exiting ");
  EXPECT_EQ(Colours(s, 9, 37, 43), "15/2");

  // Line 1 is its 40-character field; the others are completed whole.
  const std::pair<int, std::string> lines[] = {
      {12, " ■ WIREPOST.CFG is missing!" + std::string(13, ' ')},
      {13, " ■ WIREPOST is probably not configured properly."},
      {14, " ■ Please refer to WIREPOST.DOC for instructions."},
  };
  for (const auto& [row, text] : lines) {
    int length = static_cast<int>(Cp437(text).size());
    EXPECT_EQ(Text(s, row, 11, 10 + length), text) << row;
    EXPECT_EQ(Colours(s, row, 11, 10 + length), "15/2") << row;
  }
  for (int row = 15; row <= 17; ++row) EXPECT_EQ(Text(s, row, 11, 13), " ■ ") << row;
  EXPECT_EQ(Colours(s, 15, 12, 12), "15/2");  // no bullet blinks any more

  // The read-back shadow: light grey where it falls on the magenta window
  // (columns 15-65), blue on the backdrop and on the status window's shadow.
  EXPECT_EQ(Colours(s, 20, 9, 14), "1/0");
  EXPECT_EQ(Colours(s, 20, 15, 65), "7/0");
  EXPECT_EQ(Colours(s, 20, 66, 69), "1/0");
  EXPECT_EQ(Colours(s, 20, 70, 70), "9/0");  // the shadow ends a column short
  for (int row = 9; row <= 20; ++row) EXPECT_EQ(Colours(s, row, 9, 9), "1/0") << row;
  // The shadow lies one row down and one column to the left, so it starts at row 9 and column 9
  // beside the window's top row is untouched.
  EXPECT_EQ(Colours(s, 8, 9, 9), "9/0");
}

// With the fixed shadow, row 20 has one colour from column 9 to 69, where the read-back shadow
// changes over the status window.
TEST_F(ErrorWindowTest, TheBulletinGeneratorsShadowIsBlueThroughout) {
  EXPECT_EQ(RunFailing("WIRESTAT", false, FatalError::RunTime(53)), 53);
  const Screen& s = console_.panel().screen();
  EXPECT_EQ(Text(s, 12, 11, 50), " ■ Run-time Error # 53" + std::string(18, ' '));
  // This text is 48 characters long and reaches column 58, past the 40-character field that ends
  // at column 50.
  EXPECT_EQ(Text(s, 13, 11, 58), " ■ WIRESTAT is probably not configured properly.");
  EXPECT_EQ(Colours(s, 20, 9, 69), "1/0");
  for (int row = 9; row <= 20; ++row) EXPECT_EQ(Colours(s, row, 9, 9), "1/0") << row;
}

TEST_F(ErrorWindowTest, TheTerminalGetsTheWindowOneToneAndTheCursorBelow) {
  RunFailing("WIREPOST", true, FatalError::Config("WIREPOST.CFG is missing!"));
  ::wirepost::testing::TerminalReplay shown;
  shown.Feed(terminal_.written);
  // The message after << is evaluated only when the check fails, so front() is never called on an
  // empty list.
  EXPECT_TRUE(shown.faults().empty()) << shown.faults().front();
  // The replayed bytes must give the same screen as the panel's model, so a change that was drawn
  // but not presented is found here.
  EXPECT_EQ(::wirepost::testing::FirstDifference(console_.panel().screen(), shown.screen()), "");
  EXPECT_EQ(shown.bells(), 1);
  // The tone comes once the window is up.
  EXPECT_NE(terminal_.written.find(Cp437ToUtf8(Cp437(" ■ WIREPOST.CFG"))), std::string::npos);
  // A missing tone would give npos and pass this comparison; the count of one bell above rules
  // that out.
  EXPECT_LT(terminal_.written.find(Cp437ToUtf8(Cp437(" ■ WIREPOST.CFG"))), terminal_.written.find('\a'));
  // The gateway panel hides the cursor, so the end of the run has to bring it back.
  EXPECT_TRUE(shown.screen().cursorVisible());
  EXPECT_EQ(shown.screen().cursorRow(), 24);
  EXPECT_EQ(shown.screen().cursorColumn(), 1);
  EXPECT_TRUE(std::filesystem::exists("ERRORS.LOG"));
  EXPECT_EQ(terminal_.written.find("\x1b[J"), std::string::npos);  // nothing follows
}

TEST_F(ErrorWindowTest, TheHostsWordsGetRowsOfTheirOwnBelowTheWindowOnlyOnItsTerminal) {
  // Rows 24 and 25 are cleared for standard error, which follows at row 24;
  // standard error elsewhere leaves the panel's last rows as they are.
  for (bool stderrOnTerminal : {true, false}) {
    terminal_.written.clear();
    terminal_.sharesStderr = stderrOnTerminal;
    Console console(&terminal_);
    InstallErrorTrap("WIREPOST", console, [&] {
      console.panel().Open(PanelOf(true));
      console.Present();
      RunTimeErrorExit(53, "cannot open SF\\SFNODE.DAT");
    });
    // The cursor goes to row 24, the colours are reset, the rest of the screen is erased if words
    // follow there, and the cursor is shown. The reset precedes the erase so that the cleared rows
    // do not take on the panel's colours.
    std::string_view end = stderrOnTerminal ? "\x1b[24;1H\x1b[0m\x1b[J\x1b[?25h" : "\x1b[24;1H\x1b[0m\x1b[?25h";
    EXPECT_TRUE(terminal_.written.ends_with(end)) << stderrOnTerminal;
  }
}

TEST_F(ErrorWindowTest, ACompleteRunEndsBelowThePanelWithoutATone) {
  EXPECT_EQ(InstallErrorTrap("WIREPOST", console_, [&] {
              console_.panel().Open(PanelOf(true));
              console_.Present();
            }),
            0);
  ::wirepost::testing::TerminalReplay shown;
  shown.Feed(terminal_.written);
  EXPECT_EQ(shown.bells(), 0);
  EXPECT_EQ(shown.screen().cursorRow(), 24);
  EXPECT_TRUE(shown.screen().cursorVisible());
  EXPECT_EQ(Text(shown.screen(), 7, 35, 46), "Initializing");  // the panel stays
}

// On a terminal too small for the panel a complete run ends with its one
// line; a failed one says nothing there (its words go to standard error).
TEST_F(ErrorWindowTest, ATerminalWithoutThePanelHearsOnlyOfACompleteRun) {
  terminal_.fits = false;
  Console console(&terminal_);
  auto run = [&](bool fails) {
    return InstallErrorTrap("WIREPOST", console, [&] {
      console.panel().Open(PanelOf(true));
      console.Present();
      console.SetSummary("wirepost: 1 message sent, 0 received");
      if (fails) RunTimeErrorExit(61, "cannot write NETMAIL\\WPMSG1.TMP");
    });
  };
  // The failing run comes first because the recorder is not cleared between the two: the complete
  // run's line must be the only output. The summary was set in both, but the error path returns
  // before ShowSummary.
  EXPECT_EQ(run(true), 61);
  EXPECT_EQ(terminal_.written, "");
  EXPECT_EQ(run(false), 0);
  EXPECT_EQ(terminal_.written, "wirepost: 1 message sent, 0 received\n");
}

// The panel is never opened, so the trap skips window and tone but still writes the log line.
TEST_F(ErrorWindowTest, AProgramWithoutAPanelGetsNoWindowOnItsTerminal) {
  EXPECT_EQ(InstallErrorTrap("LISTCONF", console_, [] { RunTimeErrorExit(53); }), 53);
  EXPECT_EQ(terminal_.written, "");
  EXPECT_TRUE(std::filesystem::exists("ERRORS.LOG"));
}

TEST_F(ErrorWindowTest, TheRunSeesTheTrapsConsole) {
  // The address is taken inside run(), since the trap's console stops being the active one when
  // InstallErrorTrap returns.
  Console* seen = nullptr;
  InstallErrorTrap("WIREPOST", console_, [&] { seen = &ActiveConsole(); });
  EXPECT_EQ(seen, &console_);
  EXPECT_NE(&ActiveConsole(), &console_);
}

}  // namespace
}  // namespace wirepost
