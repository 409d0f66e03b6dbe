// The status panel as a sysop sees it: the programs run on a pseudo-terminal
// of 80 by 25, and what they write is played back onto a screen and compared
// with the panel's layout, row by row, glyphs and colours. Run as a scheduler
// runs them, with standard output not a terminal, they draw nothing.
#include <sys/utsname.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "console/screen_testing.h"
#include "host/cp437.h"
#include "testing/pseudo_terminal_posix.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using testing::TerminalReplay;

struct Outcome {
  int status = -1;
  std::string output;  // what reached standard output
  std::string errors;  // standard error, when it had a file of its own
};

int ExitStatus(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Runs exe in dir with standard output (and standard error unless
// stderrToFile) on a new 80 by 25 pseudo-terminal.
Outcome RunOnTerminal(const char* exe, const fs::path& dir, bool stderrToFile = true) {
  testing::TerminalOptions options;
  options.stderrToFile = stderrToFile;
  testing::TerminalOutcome run = testing::RunOnTerminal(exe, dir, options);
  return {run.status, run.output, run.errors};
}

// Standard output to a pipe, as under cron.
Outcome RunPiped(const char* exe, const fs::path& dir, const char* argument = nullptr) {
  int out[2], err[2];
  if (::pipe(out) != 0 || ::pipe(err) != 0) return {};
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) ::_exit(127);
    ::dup2(out[1], 1);
    ::dup2(err[1], 2);
    ::close(out[0]);
    ::close(err[0]);
    ::execl(exe, exe, argument, static_cast<char*>(nullptr));
    ::_exit(127);
  }
  ::close(out[1]);
  ::close(err[1]);
  Outcome run;
  for (auto [fd, text] : {std::pair{out[0], &run.output}, std::pair{err[0], &run.errors}}) {
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0 || (n < 0 && errno == EINTR)) {
      if (n > 0) text->append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
  }
  run.status = ExitStatus(pid);
  return run;
}

// --- The expected screens, built from the panel's geometry -----------------

// Columns from..to of the backdrop row, "░▒▓▓▒" sixteen times.
std::string Backdrop(int from, int to) {
  static const std::string tile[] = {"░", "▒", "▓", "▓", "▒"};
  std::string out;
  for (int column = from; column <= to; ++column) out += tile[(column - 1) % 5];
  return out;
}

std::string Times(const std::string& glyph, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += glyph;
  return out;
}

// text cut or padded with blanks to width (text is ASCII but for the bullet).
std::string Padded(const std::string& text, int width) {
  int length = static_cast<int>(Cp437(text).size());
  return length >= width ? text : text + std::string(static_cast<std::size_t>(width - length), ' ');
}

// "b13 s1 m51" -> 13 'b', one 's', 51 'm': the colour rows, one letter a cell.
std::string Runs(const std::string& letters) {
  std::istringstream in(letters);
  std::string out, token;
  while (in >> token) out += std::string(std::stoul(token.substr(1)), token[0]);
  return out;
}

// The colour letters of the goldens, foreground/background.
const std::map<char, std::string> kLegend = {
    {'b', "9/0"},   // the backdrop, light blue
    {'s', "1/0"},   // shadow, blue
    {'l', "7/0"},   // shadow over a coloured cell, light grey
    {'T', "9/1"},   // title bar fill and its bright frame edges
    {'k', "0/1"},   // title bar frame, dark edges
    {'W', "15/1"},  // the banner
    {'m', "15/5"},  // status window fill and white texts
    {'d', "0/5"},   // status window frame, dark edges
    {'M', "13/5"},  // status window frame, bright edges
    {'g', "7/5"},   // placeholders
    {'G', "31/2"},  // error window fill after a line's bullet: the foreground kept
    {'e', "0/2"},   // error window frame, dark edges
    {'L', "10/2"},  // error window frame, bright edges
    {'w', "15/2"},  // error window title and lines
    {'h', "7/2"},   // error window placeholders' blanks
    {'0', "15/0"},  // row 25, as the screen was cleared
};

struct Golden {
  std::vector<std::string> text;     // 25 rows, UTF-8; '#' stands for any digit
  std::vector<std::string> colours;  // 25 rows of legend letters
};

std::string ColourLetters(const Screen& screen, int row) {
  std::string out;
  for (int column = 1; column <= kScreenColumns; ++column) {
    std::string name = testing::ColourName(screen.At(row, column).attribute);
    char letter = '?';
    for (const auto& [l, n] : kLegend) {
      if (n == name) letter = l;
    }
    out += letter;
  }
  return out;
}

bool TextMatches(const std::string& goldenUtf8, const Screen& screen, int row) {
  std::string golden = Cp437(goldenUtf8);
  if (golden.size() != kScreenColumns) return false;
  for (int column = 1; column <= kScreenColumns; ++column) {
    char g = golden[static_cast<std::size_t>(column - 1)];
    char c = static_cast<char>(screen.At(row, column).character);
    if (g == '#' ? !(c >= '0' && c <= '9') : g != c) return false;
  }
  return true;
}

void ExpectScreen(const Golden& golden, const Screen& screen) {
  ASSERT_EQ(golden.text.size(), 25u);
  ASSERT_EQ(golden.colours.size(), 25u);
  for (int row = 1; row <= kScreenRows; ++row) {
    const std::string& text = golden.text[static_cast<std::size_t>(row - 1)];
    const std::string& colours = golden.colours[static_cast<std::size_t>(row - 1)];
    EXPECT_TRUE(TextMatches(text, screen, row))
        << "row " << row << "\n  expected |" << text << "|\n  shown    |" << RowText(screen, row) << "|";
    EXPECT_EQ(colours.size(), 80u) << "golden colours of row " << row;
    EXPECT_EQ(ColourLetters(screen, row), colours) << "colours of row " << row;
  }
}

// " ■ Operating System: " and the host's name and first two release numbers.
std::string HostSystemLine() {
  struct utsname name;
  ::uname(&name);
  std::string release;
  int dots = 0;
  for (const char* p = name.release; *p != '\0'; ++p) {
    if (*p == '.' && ++dots == 2) break;
    if (*p != '.' && (*p < '0' || *p > '9')) break;
    release += *p;
  }
  return std::string(" ■ Operating System: ") + name.sysname + " " + release;
}

int Width(const std::string& utf8) { return static_cast<int>(Cp437(utf8).size()); }

// A status row of the gateway's window (columns 15-65): the line's text in
// white, the rest of its 40-character placeholder grey.
void GatewayLine(Golden& g, const std::string& text, int whiteCells) {
  g.text.push_back(Backdrop(1, 14) + " " + Padded(text, 50) + Backdrop(66, 80));
  int white = std::min(whiteCells, 40);
  g.colours.push_back(Runs("b13 s1 m1 m" + std::to_string(white) + " g" + std::to_string(40 - white) +
                           " m10 b15"));
}

void TitleBar(Golden& g, const std::string& banner, int bannerColumn) {
  int after = 78 - (bannerColumn + Width(banner) - 1);
  g.text.push_back(" ┌" + Times("─", 76) + "┐ ");
  g.text.push_back(" │" + std::string(static_cast<std::size_t>(bannerColumn - 3), ' ') + banner +
                   std::string(static_cast<std::size_t>(after), ' ') + "│ ");
  g.text.push_back(" └" + Times("─", 76) + "┘ ");
  g.colours.push_back(Runs("T1 k77 T2"));
  g.colours.push_back(Runs("T1 k1 T" + std::to_string(bannerColumn - 3) + " W" + std::to_string(Width(banner)) +
                           " T" + std::to_string(after) + " T2"));
  g.colours.push_back(Runs("T1 k1 T78"));
  g.text.push_back(Backdrop(1, 80));
  g.colours.push_back(Runs("s79 b1"));  // the title bar's shadow
  g.text.push_back(Backdrop(1, 80));
  g.colours.push_back(Runs("b80"));
}

// The gateway's screen down to its status lines: title bar, backdrop and the
// status window (columns 15-65, rows 6-21) with its frame and run indicator.
Golden GatewayTop(const std::string& indicatorRow) {
  Golden g;
  TitleBar(g, "Wirepost 1.01  (C) 2026 Wirepost Project", 21);
  g.text.push_back(Backdrop(1, 14) + " ┌" + Times("─", 47) + "┐ " + Backdrop(66, 80));
  g.colours.push_back(Runs("b14 m1 d48 M1 m1 b15"));
  g.text.push_back(Backdrop(1, 14) + " │" + indicatorRow + "│ " + Backdrop(66, 80));
  g.colours.push_back(Runs("b13 s1 m1 d1 m47 M1 m1 b15"));
  return g;
}

void GatewayWindowBottom(Golden& g, int fromRow) {
  for (int row = fromRow; row <= 21; ++row) {
    g.text.push_back(Backdrop(1, 14) + std::string(51, ' ') + Backdrop(66, 80));
    g.colours.push_back(Runs("b13 s1 m51 b15"));
  }
  g.text.push_back(Backdrop(1, 80));
  g.colours.push_back(Runs("b13 s51 b16"));  // the status window's shadow, row 22
  for (int row = 23; row <= 24; ++row) {
    g.text.push_back(Backdrop(1, 80));
    g.colours.push_back(Runs("b80"));
  }
  g.text.push_back(std::string(80, ' '));
  g.colours.push_back(Runs("080"));
}

// --- The gateway ------------------------------------------------------------

class GatewayPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(Path("SF"));
    fs::create_directories(Path("MSGS"));
    fs::create_directories(Path("NETMAIL"));
    fixtures::WriteBytes(Path("SF/SFNODE.DAT"), fixtures::SfNodeDat("MSGS\\"));
    config_ = {"Panel BBS", "SF", "7", "1:234/567", "1:1/31", "", "NO", "NETMAIL", ""};
  }
  fs::path Path(const std::string& name) const { return dir_.path() / name; }
  void WriteConfig() { fixtures::WriteTextFile(Path("WIREPOST.CFG"), config_); }

  ::wirepost::testing::TempDir dir_;
  std::vector<std::string> config_;
};

TEST_F(GatewayPanelTest, AGoodRunLeavesThePanelWithItsCounts) {
  fixtures::SpitfireConference conference;
  conference.AddMessage({.fromName = "Mike Waters", .toName = "jdoe@example.com", .subject = "Lunch",
                         .text = "See you.\n"});
  conference.AddMessage({.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: Lunch",
                         .text = "Sure.\n"});
  conference.WriteConference(Path("MSGS"), "07");
  WriteConfig();

  Outcome run = RunOnTerminal(WIREPOST_EXE, dir_.path());
  ASSERT_EQ(run.status, 0) << run.errors;
  TerminalReplay terminal;
  terminal.Feed(run.output);
  ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_TRUE(terminal.cleared());

  Golden g = GatewayTop(std::string(14, ' ') + "     Exiting     " + std::string(16, ' '));
  g.text.push_back(Backdrop(1, 14) + " └" + Times("─", 47) + "┘ " + Backdrop(66, 80));
  g.colours.push_back(Runs("b13 s1 m1 d1 M48 m1 b15"));
  g.text.push_back(Backdrop(1, 14) + std::string(51, ' ') + Backdrop(66, 80));
  g.colours.push_back(Runs("b13 s1 m51 b15"));
  std::string system = HostSystemLine();
  GatewayLine(g, " ■ Started: ##-##-#### ##:##:##", 31);
  GatewayLine(g, system, Width(system));
  GatewayLine(g, " ■ Multi-tasker: N/A ", 21);
  GatewayLine(g, " ■ SHARE not detected", 32);
  GatewayLine(g, " ■ Spitfire Message Directory: MSGS", 35);
  // Each count's leading blank on the label's last blank; the progress text
  // "Messages Processed:    " under line 6 was white up to column 41.
  GatewayLine(g, " ■ Messages Processed: 2", 26);
  GatewayLine(g, " ■ Messages Sent: 1", 20);
  GatewayLine(g, " ■ Messages Received: 1", 24);
  GatewayLine(g, " ■ Stopped: ##-##-#### ##:##:##", 31);
  GatewayWindowBottom(g, 19);
  ExpectScreen(g, terminal.screen());

  EXPECT_EQ(terminal.bells(), 0);
  // The shell carries on below the panel, with a cursor.
  EXPECT_TRUE(terminal.screen().cursorVisible());
  EXPECT_EQ(terminal.screen().cursorRow(), 24);
  EXPECT_EQ(terminal.screen().cursorColumn(), 1);
  EXPECT_TRUE(run.output.ends_with("\x1b[0m\x1b[?25h"));
}

// The status panel as it stood when the configuration was read, with the
// error window (columns 10-70, rows 8-19) over it.
Golden GatewayErrorScreen(const std::vector<std::string>& errorLines) {
  Golden g = GatewayTop(std::string(18, ' ') + "Initializing" + std::string(17, ' '));
  g.text.push_back(Backdrop(1, 9) + " ┌" + Times("─", 57) + "┐ " + Backdrop(71, 80));
  g.colours.push_back(Runs("b9 G1 e58 L1 G1 b10"));
  g.text.push_back(Backdrop(1, 9) + " │" + std::string(25, ' ') + "Exiting" + std::string(25, ' ') + "│ " +
                   Backdrop(71, 80));
  g.colours.push_back(Runs("b8 s1 G1 e1 G25 w7 G25 L1 G1 b10"));
  g.text.push_back(Backdrop(1, 9) + " └" + Times("─", 57) + "┘ " + Backdrop(71, 80));
  g.colours.push_back(Runs("b8 s1 G1 e1 L58 G1 b10"));
  auto blankRow = [&] {
    g.text.push_back(Backdrop(1, 9) + std::string(61, ' ') + Backdrop(71, 80));
    g.colours.push_back(Runs("b8 s1 G61 b10"));
  };
  blankRow();
  for (std::size_t i = 0; i < errorLines.size(); ++i) {
    // Line 1 is completed as its 40-character field, the others whole over
    // their grey 40-character fields.
    int white = i == 0 ? 40 : Width(errorLines[i]);
    int grey = std::max(40 - white, 0);
    g.text.push_back(Backdrop(1, 9) + " " + Padded(errorLines[i], 60) + Backdrop(71, 80));
    g.colours.push_back(Runs("b8 s1 G1 w" + std::to_string(white) + " h" + std::to_string(grey) + " G" +
                             std::to_string(60 - white - grey) + " b10"));
  }
  blankRow();
  blankRow();
  // The shadow's bottom strip: light grey over the magenta window, blue over
  // the backdrop and over the status window's own shadow in column 14.
  g.text.push_back(Backdrop(1, 14) + std::string(51, ' ') + Backdrop(66, 80));
  g.colours.push_back(Runs("b8 s6 l51 s4 b11"));
  GatewayWindowBottom(g, 21);
  return g;
}

TEST_F(GatewayPanelTest, AMissingConfigurationEndsInTheErrorWindow) {
  Outcome run = RunOnTerminal(WIREPOST_EXE, dir_.path());
  EXPECT_EQ(run.status, 1);
  TerminalReplay terminal;
  terminal.Feed(run.output);
  ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  ExpectScreen(GatewayErrorScreen({" ■ WIREPOST.CFG is missing!",
                                   " ■ WIREPOST is probably not configured properly.",
                                   " ■ Please refer to WIREPOST.DOC for instructions.",
                                   " ■ The cause is also in ERRORS.LOG.",
                                   " ■ More help: the Wirepost README and",
                                   " ■ the wirepost(1) and wirestat(1) pages."}),
               terminal.screen());
  EXPECT_EQ(terminal.bells(), 1);
  EXPECT_EQ(terminal.screen().cursorRow(), 24);
  EXPECT_TRUE(terminal.screen().cursorVisible());
  // The window showed the line; standard error does not repeat it.
  EXPECT_EQ(run.errors.find("WIREPOST.CFG is missing!"), std::string::npos) << run.errors;
}

TEST_F(GatewayPanelTest, EveryKindOfErrorShowsItsFirstLine) {
  struct Case {
    const char* what;
    std::vector<std::string> config;
    bool removeSfNode;
    std::string line1;  // the 40-character field from column 11
  } cases[] = {
      {"illegal own address",
       {"Panel BBS", "SF", "7", "1-234-567", "1:1/31", "", "NO", "NETMAIL", ""}, false,
       " ■ Illegal Address - Line 4 of WIREPOST."},
      {"illegal gateway address",
       {"Panel BBS", "SF", "7", "1:234/567", "31", "", "NO", "NETMAIL", ""}, false,
       " ■ Illegal Address - Line 5 of WIREPOST."},
      {"short configuration", {"Panel BBS", "SF", "7", "1:234/567", "1:1/31"}, false,
       " ■ Run-time Error # 62" + std::string(18, ' ')},
      {"no SFNODE.DAT", {"Panel BBS", "SF", "7", "1:234/567", "1:1/31", "", "NO", "NETMAIL", ""}, true,
       " ■ Run-time Error # 53" + std::string(18, ' ')},
  };
  for (const Case& c : cases) {
    ::wirepost::testing::TempDir dir;
    fs::create_directories(dir.path() / "SF");
    if (!c.removeSfNode) fixtures::WriteBytes(dir.path() / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
    fixtures::WriteTextFile(dir.path() / "WIREPOST.CFG", c.config);
    Outcome run = RunOnTerminal(WIREPOST_EXE, dir.path());
    TerminalReplay terminal;
    terminal.Feed(run.output);
    EXPECT_TRUE(terminal.faults().empty()) << c.what;
    const Screen& s = terminal.screen();
    EXPECT_EQ(testing::Text(s, 12, 11, 50), c.line1) << c.what;
    EXPECT_EQ(testing::Text(s, 9, 37, 43), "Exiting") << c.what;
    EXPECT_EQ(testing::Text(s, 13, 11, 58), " ■ WIREPOST is probably not configured properly.") << c.what;
    EXPECT_EQ(testing::Colours(s, 20, 15, 65), "7/0") << c.what;
    EXPECT_EQ(terminal.bells(), 1) << c.what;
    // What the host said went to its own file: nothing follows on the
    // terminal, so row 24 keeps the backdrop.
    EXPECT_EQ(testing::Text(s, 24, 1, 80), Backdrop(1, 80)) << c.what;
    EXPECT_EQ(testing::Colours(s, 24, 1, 80), "9/0") << c.what;
  }
}

TEST_F(GatewayPanelTest, TheHostsWordsFollowBelowThePanel) {
  WriteConfig();
  fs::remove(Path("SF/SFNODE.DAT"));
  Outcome run = RunOnTerminal(WIREPOST_EXE, dir_.path(), /*stderrToFile=*/false);
  EXPECT_EQ(run.status, 53);
  TerminalReplay terminal;
  terminal.Feed(run.output);
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  const Screen& s = terminal.screen();
  // Standard error starts at row 24, on rows cleared for it; the window stays.
  EXPECT_TRUE(RowText(s, 24).starts_with("cannot open SF")) << RowText(s, 24);
  EXPECT_EQ(testing::Text(s, 12, 11, 32), " ■ Run-time Error # 53");
  EXPECT_EQ(terminal.scrolls(), 0);
}

// A terminal too small for the panel, or one that reads no escape
// sequences, gets no panel: one plain line at the end says what the run did.
TEST_F(GatewayPanelTest, ATerminalThatCannotShowThePanelGetsOneLine) {
  fixtures::SpitfireConference conference;
  conference.AddMessage({.fromName = "Mike Waters", .toName = "jdoe@example.com", .subject = "Lunch"});
  conference.AddMessage({.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: Lunch"});
  struct Case {
    int columns, rows;
    const char* term;
    bool panel;
  } cases[] = {
      {80, 25, "xterm", true}, {132, 50, "vt220", true}, {79, 25, "xterm", false},
      {80, 24, "xterm", false}, {40, 10, "xterm", false}, {80, 25, "dumb", false},
  };
  for (const Case& c : cases) {
    std::string what = std::to_string(c.columns) + "x" + std::to_string(c.rows) + " " + c.term;
    fs::remove_all(Path("NETMAIL"));
    fs::create_directories(Path("NETMAIL"));
    conference.WriteConference(Path("MSGS"), "07");
    WriteConfig();
    testing::TerminalOptions options;
    options.columns = c.columns;
    options.rows = c.rows;
    options.term = c.term;
    options.stderrToFile = false;
    testing::TerminalOutcome run = testing::RunOnTerminal(WIREPOST_EXE, dir_.path(), options);
    EXPECT_EQ(run.status, 0) << what;
    if (c.panel) {
      TerminalReplay terminal;
      terminal.Feed(run.output);
      EXPECT_TRUE(terminal.cleared()) << what;
      EXPECT_EQ(testing::Text(terminal.screen(), 16, 16, 35), " ■ Messages Sent: 1 ") << what;
      EXPECT_EQ(run.output.find("wirepost: "), std::string::npos) << what;
    } else {
      EXPECT_EQ(run.output, "wirepost: 1 message sent, 1 received\r\n") << what;
    }
  }

  // A failed run says so instead, in the line it appends to ERRORS.LOG.
  fs::remove(Path("WIREPOST.CFG"));
  testing::TerminalOptions small;
  small.columns = 60;
  small.stderrToFile = false;
  testing::TerminalOutcome failed = testing::RunOnTerminal(WIREPOST_EXE, dir_.path(), small);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output.find('\x1b'), std::string::npos) << failed.output;
  EXPECT_NE(failed.output.find("WIREPOST: WIREPOST.CFG is missing!"), std::string::npos) << failed.output;
  EXPECT_EQ(failed.output.find("wirepost: "), std::string::npos) << failed.output;
}

TEST_F(GatewayPanelTest, NothingIsDrawnWhenStandardOutputIsNotATerminal) {
  WriteConfig();  // no conference files: a run over no messages
  Outcome good = RunPiped(WIREPOST_EXE, dir_.path());
  EXPECT_EQ(good.status, 0) << good.errors;
  EXPECT_EQ(good.output, "");
  fs::remove(Path("WIREPOST.CFG"));
  Outcome failed = RunPiped(WIREPOST_EXE, dir_.path());
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.output, "");  // no window, no bell
  EXPECT_NE(failed.errors.find("WIREPOST: WIREPOST.CFG is missing!"), std::string::npos) << failed.errors;
}

// --- The bulletin generator -------------------------------------------------

// A status row of the bulletin generator's window (columns 8-73).
void BulletinLine(Golden& g, const std::string& text, int whiteCells) {
  g.text.push_back(Backdrop(1, 7) + " " + Padded(text, 65) + Backdrop(74, 80));
  g.colours.push_back(Runs("b6 s1 m1 m" + std::to_string(whiteCells) + " g" + std::to_string(40 - whiteCells) +
                           " m25 b7"));
}

TEST(BulletinPanelTest, AGoodRunShowsEveryStepDoneAndAFixedShadow) {
  ::wirepost::testing::TempDir dir;
  ASSERT_EQ(RunPiped(MAKE_SAMPLE_BBS_EXE, dir.path(), dir.path().c_str()).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  ASSERT_EQ(RunPiped(WIREPOST_EXE, gatewayDir).status, 0);  // the activity log it reads

  Outcome run = RunOnTerminal(WIRESTAT_EXE, gatewayDir);
  ASSERT_EQ(run.status, 0) << run.errors;
  TerminalReplay terminal;
  terminal.Feed(run.output);
  ASSERT_TRUE(terminal.faults().empty()) << terminal.faults().front();

  Golden g;
  TitleBar(g, "Wirepost Bulletin Generator (C) 2026 Wirepost Project", 15);
  g.text.push_back(Backdrop(1, 7) + " ┌" + Times("─", 62) + "┐ " + Backdrop(74, 80));
  g.colours.push_back(Runs("b7 m1 d63 M1 m1 b7"));
  g.text.push_back(Backdrop(1, 7) + " │" + std::string(21, ' ') + "     Exiting     " + std::string(24, ' ') +
                   "│ " + Backdrop(74, 80));
  g.colours.push_back(Runs("b6 s1 m1 d1 m62 M1 m1 b7"));
  g.text.push_back(Backdrop(1, 7) + " └" + Times("─", 62) + "┘ " + Backdrop(74, 80));
  g.colours.push_back(Runs("b6 s1 m1 d1 M63 m1 b7"));
  g.text.push_back(Backdrop(1, 7) + std::string(66, ' ') + Backdrop(74, 80));
  g.colours.push_back(Runs("b6 s1 m66 b7"));
  std::string system = HostSystemLine();
  BulletinLine(g, " ■ Started: ##-##-#### ##:##:##", 31);
  BulletinLine(g, system, Width(system));
  BulletinLine(g, " ■ Multi-tasker: N/A ", 21);
  BulletinLine(g, " ■ SHARE not detected", 32);
  BulletinLine(g, " ■ Scanning WIREPOST.LOG", 32);  // completed padded to 32
  BulletinLine(g, " ■ Generating ASCII Bulletins", 29);
  BulletinLine(g, " ■ Generating ANSI Bulletins", 28);
  BulletinLine(g, " ■ Generating RIP Bulletins", 27);
  BulletinLine(g, " ■ Stopped: ##-##-#### ##:##:##", 31);
  for (int row = 19; row <= 21; ++row) {
    g.text.push_back(Backdrop(1, 7) + std::string(66, ' ') + Backdrop(74, 80));
    g.colours.push_back(Runs("b6 s1 m66 b7"));
  }
  g.text.push_back(Backdrop(1, 80));
  g.colours.push_back(Runs("b6 s66 b8"));
  for (int row = 23; row <= 24; ++row) {
    g.text.push_back(Backdrop(1, 80));
    g.colours.push_back(Runs("b80"));
  }
  g.text.push_back(std::string(80, ' '));
  g.colours.push_back(Runs("080"));
  ExpectScreen(g, terminal.screen());
  EXPECT_EQ(terminal.bells(), 0);
  EXPECT_EQ(terminal.screen().cursorRow(), 24);
  EXPECT_TRUE(terminal.screen().cursorVisible());

  testing::TerminalOptions small;
  small.rows = 24;
  EXPECT_EQ(testing::RunOnTerminal(WIRESTAT_EXE, gatewayDir, small).output, "wirestat: 6 bulletins written\r\n");
}

}  // namespace
}  // namespace wirepost
