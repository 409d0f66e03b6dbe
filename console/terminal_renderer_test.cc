/*
 * Checks the renderer by feeding its bytes to a TerminalReplay and comparing the resulting screen
 * with the panel's model, where an empty FirstDifference means they agree. Because Render sends
 * only changes, a replay has to receive each result in order to stay comparable. Other cases
 * compare the exact bytes. The Console tests put a Recorder in the terminal's place and look at
 * which writes arrive, and when.
 */
#include "console/terminal_renderer.h"

#include <gtest/gtest.h>

#include "console/console.h"
#include "console/screen_testing.h"
#include "console/status_panel.h"
#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

using testing::FirstDifference;
using testing::TerminalReplay;

// The two panel layouts the tests run on: the gateway's, with a narrower title and status window
// and a hidden cursor, and the bulletin generator's, with a visible one.
PanelSettings Settings(bool gateway) {
  PanelSettings s;
  s.titleWidth = gateway ? 60 : 80;
  s.statusWindowWidth = gateway ? 50 : 65;
  s.shadow = gateway ? PanelSettings::Shadow::kReadBack : PanelSettings::Shadow::kFixed;
  s.hideCursor = gateway;
  s.banner = "Wirepost 1.01  (C) 2026 Wirepost Project";
  for (int n = 1; n <= 9; ++n) s.placeholders.push_back(FixedField(Cp437(" ■ Line ") + std::to_string(n), 32));
  return s;
}

// Renders twice per layout. The first call draws from a cleared terminal, the second only the
// differences, so the second comparison fails if the renderer's memory of the terminal is off by a
// cell.
TEST(TerminalRendererTest, TheTerminalShowsThePanelCellForCell) {
  for (bool gateway : {true, false}) {
    StatusPanel panel;
    panel.Open(Settings(gateway));
    TerminalRenderer renderer;
    TerminalReplay terminal;
    terminal.Feed(renderer.Render(panel.screen()));
    EXPECT_TRUE(terminal.cleared());
    EXPECT_EQ(FirstDifference(panel.screen(), terminal.screen()), "") << gateway;

    panel.ActivateStatusLine(6);
    panel.ShowStatusProgress(6, "Messages Processed:    ");
    panel.ShowRunIndicator(kWorkingIndicator);
    terminal.Feed(renderer.Render(panel.screen()));
    EXPECT_EQ(FirstDifference(panel.screen(), terminal.screen()), "") << gateway;
    // The message after << is evaluated only when the expectation fails, so front() is not called
    // on an empty list.
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
    // The gateway's cursor stays hidden; the bulletin generator's stands where
    // the model's does.
    EXPECT_EQ(terminal.screen().cursorVisible(), !gateway);
    if (!gateway) {
      EXPECT_EQ(terminal.screen().cursorRow(), panel.screen().cursorRow());
      EXPECT_EQ(terminal.screen().cursorColumn(), panel.screen().cursorColumn());
    }
  }
}

TEST(TerminalRendererTest, OnlyWhatChangedIsDrawnAgain) {
  StatusPanel panel;
  panel.Open(Settings(true));
  TerminalRenderer renderer;
  TerminalReplay terminal;
  std::string first = renderer.Render(panel.screen());
  terminal.Feed(first);
  // An unchanged screen must give no bytes at all, not even a cursor move or a colour.
  EXPECT_EQ(renderer.Render(panel.screen()), "");

  panel.WriteStatusNumber(6, 23, 7);  // " 7 ": the digit is the only new character
  std::string tick = renderer.Render(panel.screen());
  terminal.Feed(tick);
  EXPECT_EQ(FirstDifference(panel.screen(), terminal.screen()), "");
  EXPECT_EQ(tick.find("\x1b[2J"), std::string::npos);
  // A move takes at most 8 bytes (ESC[25;80H), a colour at most 12 (ESC[0;5;97;45m) and one glyph
  // a few more, and the hidden cursor adds no closing move. Redrawing even a single row would
  // exceed the limit.
  EXPECT_LT(tick.size(), 40u) << tick.size();
  EXPECT_GT(first.size(), 2000u);  // the first call had the whole panel
}

TEST(TerminalRendererTest, ColoursMapFromDosToAnsiNumbers) {
  // DOS counts blue-green-red, ANSI red-green-blue; bright foregrounds are 90-97.
  struct Case {
    // Foreground 31 is 15 with 16 added for blink, hence the 5 ahead of 97 in its sequence.
    int foreground, background;
    const char* sgr;
  } cases[] = {
      {1, 0, "\x1b[0;34;40m"},  {4, 0, "\x1b[0;31;40m"},  {3, 0, "\x1b[0;36;40m"},
      {6, 0, "\x1b[0;33;40m"},  {7, 5, "\x1b[0;37;45m"},  {9, 1, "\x1b[0;94;44m"},
      {10, 2, "\x1b[0;92;42m"}, {13, 5, "\x1b[0;95;45m"}, {14, 1, "\x1b[0;93;44m"},
      {0, 6, "\x1b[0;30;43m"},  {8, 4, "\x1b[0;90;41m"},  {31, 5, "\x1b[0;5;97;45m"},
  };
  for (const Case& c : cases) {
    StatusPanel panel;
    panel.Open(Settings(true));
    TerminalRenderer renderer;
    // The result is dropped on purpose: this call only brings the renderer up to date, so that the
    // next one returns the single changed cell as one move, one colour and one character.
    renderer.Render(panel.screen());
    panel.DrawCell(25, 40, 'x', c.foreground, c.background);
    std::string out = renderer.Render(panel.screen());
    EXPECT_EQ(out, std::string("\x1b[25;40H") + c.sgr + "x") << c.foreground << "/" << c.background;
  }
}

TEST(TerminalRendererTest, EveryCodePage437CharacterReachesTheTerminalAsItsGlyph) {
  StatusPanel panel;
  panel.Open(Settings(false));
  // Lays the 256 bytes out as four rows of 64: byte 65 lands at row 11, column 11, and byte 255 at
  // row 13, column 73.
  for (int byte = 0; byte < 256; ++byte) {
    // Rows 10-13, columns 10-73: inside the window, crossing no frame.
    panel.DrawCell(10 + byte / 64, 10 + byte % 64, static_cast<std::uint8_t>(byte), 15, 5);
  }
  TerminalRenderer renderer;
  TerminalReplay terminal;
  terminal.Feed(renderer.Render(panel.screen()));
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  for (int byte = 0; byte < 256; ++byte) {
    // Held as an int so that a failure prints the code as a number rather than as a raw character.
    int shown = terminal.screen().At(10 + byte / 64, 10 + byte % 64).character;
    EXPECT_EQ(shown, byte == 0 ? ' ' : byte) << "byte " << byte;  // 0 shows as a blank
  }
}

TEST(TerminalRendererTest, ChangesOnBothSidesOfTheRightEdge) {
  StatusPanel panel;
  panel.Open(Settings(true));
  TerminalRenderer renderer;
  TerminalReplay terminal;
  terminal.Feed(renderer.Render(panel.screen()));
  // Column 80 and the start of the next row change together: the terminal's
  // wrap must not decide where the next character goes.
  panel.DrawCell(23, 80, 'a', 15, 0);
  // Needs a position of its own, because the cursor is unknown after column 80; the 'c' beside it
  // then follows without one.
  panel.DrawCell(24, 1, 'b', 15, 0);
  panel.DrawCell(24, 2, 'c', 15, 0);
  // The bottom right cell, where a terminal that wrapped at once would scroll the panel up.
  panel.DrawCell(25, 80, 'z', 15, 0);
  terminal.Feed(renderer.Render(panel.screen()));
  EXPECT_EQ(FirstDifference(panel.screen(), terminal.screen()), "");
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
}

TEST(TerminalRendererTest, LeavingPutsTheCursorBelowThePanelAndShowsIt) {
  StatusPanel panel;
  panel.Open(Settings(true));
  TerminalRenderer renderer;
  EXPECT_EQ(renderer.Leave(panel.screen()), "");  // nothing shown, nothing to leave
  TerminalReplay terminal;
  terminal.Feed(renderer.Render(panel.screen()));
  // The model's cursor is hidden, so the Render below does not move the terminal's to (24, 1).
  // That move is left to Leave, which is why its bytes begin with it.
  panel.Locate(24, 1);
  panel.SetColour(colour::kWhite, colour::kBlack);
  terminal.Feed(renderer.Render(panel.screen()));
  std::string leave = renderer.Leave(panel.screen());
  terminal.Feed(leave);
  // Without clearBelow there is no erase sequence between the colour reset and the cursor's
  // return.
  EXPECT_EQ(leave, "\x1b[24;1H\x1b[0m\x1b[?25h");
  EXPECT_TRUE(terminal.screen().cursorVisible());
  EXPECT_EQ(terminal.screen().cursorRow(), 24);
  EXPECT_EQ(terminal.screen().cursorColumn(), 1);
  EXPECT_EQ(FirstDifference(panel.screen(), terminal.screen()), "");  // the panel stays
}

// A program that ends in the middle of its panel (an interrupt) leaves the
// terminal the same way, whatever was drawn last.
TEST(TerminalRendererTest, LeavingAnywhereGivesTheTerminalBackToo) {
  for (bool clearBelow : {false, true}) {
    StatusPanel panel;
    panel.Open(Settings(true));  // the cursor hidden, the colours the window's
    panel.ActivateStatusLine(3);
    TerminalRenderer renderer;
    TerminalReplay terminal;
    terminal.Feed(renderer.Render(panel.screen()));
    ASSERT_FALSE(terminal.screen().cursorVisible());
    terminal.Feed(TerminalRenderer::LeaveAnywhere(24, 1, clearBelow));
    EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
    EXPECT_TRUE(terminal.screen().cursorVisible());
    EXPECT_EQ(terminal.screen().cursorRow(), 24);
    EXPECT_EQ(terminal.screen().cursorColumn(), 1);
    EXPECT_EQ(testing::ColourName(terminal.screen().attribute()), "7/0");  // the terminal's own
    // Columns 16 to 34 are 19 cells, hence the substr. Row 12 lies above the cursor, so the text
    // must survive with clearBelow as well as without.
    EXPECT_EQ(testing::Text(terminal.screen(), 12, 16, 34), Cp437ToUtf8(panel.StatusLine(3).substr(0, 19)));
    // Row 24 begins at the cursor: its first five cells are erased with clearBelow and otherwise
    // still show the panel's background.
    EXPECT_EQ(testing::Text(terminal.screen(), 24, 1, 5), clearBelow ? "     " : "░▒▓▓▒") << clearBelow;
  }
}

TEST(ConsoleTest, ThePanelNeedsEightyByTwentyFiveOfATerminalThatReadsEscapes) {
  // 79 columns and 24 rows are each one short of the limit while 80 by 25 passes, which pins both
  // comparisons as inclusive.
  struct Case {
    int columns, rows;
    const char* term;
    bool fits;
  } cases[] = {
      {80, 25, "xterm", true}, {200, 60, "linux", true}, {80, 25, nullptr, true},
      {79, 25, "xterm", false}, {80, 24, "xterm", false}, {0, 0, "xterm", false}, {80, 25, "dumb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PanelFits(c.columns, c.rows, c.term), c.fits)
        << c.columns << "x" << c.rows << " " << (c.term ? c.term : "(no TERM)");
  }
}

// Records what reaches the terminal.
class Recorder : public TerminalOutput {
 public:
  void Write(std::string_view bytes) override {
    // Copies the bytes, as the view need not outlive the call. One entry per call makes
    // writes.size() the number of writes.
    writes.emplace_back(bytes);
  }
  bool FitsPanel() const override { return fits; }
  std::vector<std::string> writes;
  bool fits = true;
};

// Present, Bell and Leave must all stay silent until the panel has been drawn; from then on each
// Present that has changes adds exactly one write.
TEST(ConsoleTest, EachStepIsOneWriteAndNothingBeforeThePanelOpens) {
  Recorder recorder;
  Console console(&recorder);
  console.Present();
  console.Bell();
  console.Leave();
  EXPECT_TRUE(recorder.writes.empty());  // a tool without a panel keeps its terminal

  console.panel().Open(Settings(true));
  console.Present();
  // An ASSERT, so that the counts further down are not checked against a wrong start.
  ASSERT_EQ(recorder.writes.size(), 1u);
  console.Present();
  EXPECT_EQ(recorder.writes.size(), 1u);  // nothing changed, nothing written
  console.panel().CompleteStatusLine(1, "done");
  console.Present();
  EXPECT_EQ(recorder.writes.size(), 2u);
  console.Bell();
  EXPECT_EQ(recorder.writes.back(), "\a");
}

// With fits false, every call that would touch the panel writes nothing, and ShowSummary is the
// one way to the terminal. It adds the line end itself.
TEST(ConsoleTest, ATerminalThatCannotShowThePanelGetsOnlyTheSummary) {
  Recorder recorder;
  recorder.fits = false;
  Console console(&recorder);
  console.panel().Open(Settings(true));
  console.Present();
  console.Bell();
  console.Leave(true);
  console.LeaveInterrupted(true);
  EXPECT_TRUE(recorder.writes.empty());
  EXPECT_FALSE(console.Showing());
  console.ShowSummary();
  EXPECT_TRUE(recorder.writes.empty());  // no summary set, no line
  console.SetSummary("wirepost: 5 messages sent, 2 received");
  console.ShowSummary();
  EXPECT_EQ(recorder.writes, std::vector<std::string>{"wirepost: 5 messages sent, 2 received\n"});

  // The panel's terminal never gets the line: the panel says it all.
  Recorder panelTerminal;
  // This recorder keeps fits at true, and no panel has been opened or drawn: being able to show
  // one is enough to hold the summary back.
  Console shown(&panelTerminal);
  shown.SetSummary("wirepost: 5 messages sent, 2 received");
  shown.ShowSummary();
  EXPECT_TRUE(panelTerminal.writes.empty());
}

TEST(ConsoleTest, AnInterruptPutsBackOnlyATerminalThatWasDrawnOn) {
  Recorder recorder;
  Console console(&recorder);
  console.LeaveInterrupted(false);
  EXPECT_TRUE(recorder.writes.empty());  // nothing drawn, nothing to put back
  console.panel().Open(Settings(true));
  console.Present();
  console.LeaveInterrupted(false);
  // One write from Present and one from LeaveInterrupted; the second must be exactly the bytes of
  // LeaveAnywhere for row 24, column 1.
  ASSERT_EQ(recorder.writes.size(), 2u);
  EXPECT_EQ(recorder.writes.back(), TerminalRenderer::LeaveAnywhere(24, 1, false));
}

}  // namespace
}  // namespace wirepost
