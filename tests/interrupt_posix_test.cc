// Interrupted runs: the programs on a pseudo-terminal, given SIGINT, SIGTERM
// or SIGHUP at many moments of a run, and while the gateway waits on a named
// pipe in place of WIREPOST.SIG. An interrupted run must end at once, leave
// the terminal as a run's end leaves it, remove the temporary file it was
// writing, append its ERRORS.LOG line and exit with 128 + the signal; no
// message may be lost or left half-written, and the next run exports what
// the interrupted one did not.
//
// WIREPOST_INTERRUPTS sets the number of interrupted gateway runs (the
// default keeps CI short).
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "console/screen_testing.h"
#include "testing/bytes.h"
#include "testing/pseudo_terminal_posix.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/crash_and_sharing_test.h"

namespace wirepost {
namespace {

using namespace crash_and_sharing_test;  // the conference and its checks
using Clock = std::chrono::steady_clock;

constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};

const char* SignalName(int signal) {
  return signal == SIGINT ? "SIGINT" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

// Acts once the given time has passed since the program started.
std::function<bool(pid_t)> SignalAfter(std::chrono::microseconds delay, int signal) {
  auto start = std::make_shared<Clock::time_point>();
  return [=](pid_t pid) {
    if (*start == Clock::time_point()) *start = Clock::now();
    if (Clock::now() - *start < delay) return false;
    ::kill(pid, signal);
    return true;
  };
}

// The names in a directory that match pattern.
std::vector<std::string> Matching(const fs::path& dir, const char* pattern) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = testing::Utf8(e.path().filename());
    if (std::regex_match(name, std::regex(pattern))) names.push_back(name);
  }
  return names;
}

std::vector<std::string> Lines(const fs::path& file) {
  std::vector<std::string> lines;
  std::string text = fs::exists(file) ? ReadBytes(file) : "";
  for (std::size_t at = 0, end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(text.substr(at, end - at));
  }
  return lines;
}

std::string LastLine(const fs::path& file) {
  std::vector<std::string> lines = Lines(file);
  return lines.empty() ? "" : lines.back();
}

// The ERRORS.LOG line of an interrupted run: the message padded to the 37
// characters of every line of that log.
bool IsInterruptLine(const std::string& line, const std::string& program, int signal) {
  std::string message = std::string("Interrupted (") + SignalName(signal) + ")";
  std::regex stamp("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d");
  return line.size() == 19 + 3 + program.size() + 2 + 37 && std::regex_match(line.substr(0, 19), stamp) &&
         line.substr(19) == " - " + program + ": " + message + std::string(37 - message.size(), ' ');
}

// What a run's end leaves on its terminal, whenever it ended: the panel's
// bytes whole, the cursor visible at row 24, column 1, the terminal's own
// colours. A run that wrote nothing (interrupted before the panel) leaves
// the terminal untouched.
void ExpectTerminalLeftAsARunEnds(const std::string& output) {
  if (output.empty()) return;
  testing::TerminalReplay terminal;
  terminal.Feed(output);
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  EXPECT_TRUE(terminal.screen().cursorVisible());
  EXPECT_EQ(terminal.screen().cursorRow(), 24);
  EXPECT_EQ(terminal.screen().cursorColumn(), 1);
  EXPECT_EQ(testing::ColourName(terminal.screen().attribute()), "7/0");  // SGR 0
}

TEST(InterruptTest, InterruptedAtRandomMomentsTheGatewayLeavesNothingBehindAndLosesNothing) {
  constexpr int kMessages = 60;
  const char* setting = std::getenv("WIREPOST_INTERRUPTS");
  const int interrupts = setting != nullptr ? std::atoi(setting) : 60;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kMessages; ++i) c.AddMessage(Outgoing(i));
  testing::TempDir work;
  auto layOut = [&](const fs::path& dir) {
    LayOut(dir, c);
    WriteTextFile(dir / "WIREPOST.SIG", {"-- ", "The board by the sea"});
  };

  // A run on the terminal without interrupts gives the messages, and how
  // long a run takes, so the interrupts spread over a run.
  const fs::path reference = work.path() / "reference";
  layOut(reference);
  auto start = Clock::now();
  ASSERT_EQ(testing::RunOnTerminal(WIREPOST_EXE, reference).status, 0);
  auto runMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  const std::map<std::string, int> once = NetmailCopies(reference / "NETMAIL");
  ASSERT_EQ(once.size(), static_cast<std::size_t>(kMessages));
  const std::string donePtr = ReadBytes(reference / "MSGS/SFMSG07.PTR");
  const std::string dat = ReadBytes(reference / "MSGS/SFMSG07.DAT");

  std::mt19937 random(20261223);
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, runMicroseconds));
  int interrupted = 0, beforeTheTrap = 0, duplicates = 0, rounds = 0, unmarkedTotal = 0;
  const fs::path dir = work.path() / "interrupted";
  for (int k = 0; k < interrupts; ++rounds) {
    fs::remove_all(dir);
    layOut(dir);
    std::size_t errorLines = 0;
    UnmarkedMessages runs;
    for (bool finished = false; !finished && k < interrupts; ++k) {
      int signal = kSignals[k % std::size(kSignals)];
      testing::TerminalOptions options;
      options.whileRunning = SignalAfter(std::chrono::microseconds(delay(random)), signal);
      testing::TerminalOutcome run = testing::RunOnTerminal(WIREPOST_EXE, dir, options);
      SCOPED_TRACE(std::string(SignalName(signal)) + ", interrupt " + std::to_string(k));
      ASSERT_FALSE(run.hung) << "the interrupt did not end the run";
      finished = run.status == 0;
      if (run.status == 128 + signal) {
        ++interrupted;
        std::string line = LastLine(dir / "ERRORS.LOG");
        EXPECT_TRUE(IsInterruptLine(line, "WIREPOST", signal)) << line;
        EXPECT_EQ(run.errors, line + "\n");
        ++errorLines;
      } else if (run.status == -signal) {
        ++beforeTheTrap;  // before the program took its interrupts: it had done nothing
        EXPECT_EQ(run.output, "");
      } else {
        ASSERT_TRUE(finished) << "status " << run.status << "\n" << run.errors;
      }
      ExpectTerminalLeftAsARunEnds(run.output);
      EXPECT_EQ(Matching(dir / "NETMAIL", "WPMSG.*"), std::vector<std::string>{});
      EXPECT_EQ(Matching(dir, "WPST.*"), std::vector<std::string>{});
      for (const auto& [text, count] : NetmailCopies(dir / "NETMAIL")) {
        ASSERT_EQ(once.count(text), 1u) << "not a whole message: " << text.substr(0, 60);
      }
      ASSERT_TRUE(testing::OnlyOwnedBytesDiffer(donePtr, ReadBytes(dir / "MSGS/SFMSG07.PTR"), testing::HeaderByteOwned));
      // An interrupt ends the run at once: the group it was writing stays
      // unmarked and is sent again.
      int unmarked = runs.AfterRun(dir);
      ASSERT_GE(unmarked, 0) << "a record marked sent without its message";
      ASSERT_LE(unmarked, kGroupMost);
      unmarkedTotal += unmarked;
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_EQ(Lines(dir / "ERRORS.LOG").size(), errorLines) << "one line per interrupted run, nothing else";

    ASSERT_NO_FATAL_FAILURE(FinishAndCountDuplicates(dir, once, donePtr, dat, duplicates));
  }
  // An interrupt can double only the messages it caught between their rename
  // and the marking of their group.
  EXPECT_EQ(duplicates, unmarkedTotal);
  std::printf("[ figures  ] %d interrupts in %d rounds, %d of them ending a run, %d before the program "
              "took them, %d messages doubled\n",
              interrupts, rounds, interrupted, beforeTheTrap, duplicates);
}

// The gateway's main thread in an open() that never returns: a named pipe
// with no writer where WIREPOST.SIG is. The interrupt must end it there.
TEST(InterruptTest, AnInterruptEndsARunThatWaitsOnANamedPipe) {
  fixtures::SpitfireConference c;
  c.AddMessage(Outgoing(1));
  testing::TempDir work;
  const fs::path dir = work.path();
  LayOut(dir, c);
  const std::string ptr = ReadBytes(dir / "MSGS/SFMSG07.PTR");
  ASSERT_EQ(::mkfifo((dir / "WIREPOST.SIG").c_str(), 0644), 0);

  // Waiting on the pipe is where the kernel says it waits for a writer;
  // where it does not say, the netmail file being written is the sign.
  testing::TerminalOptions options;
  options.stderrToFile = false;  // the interrupt's words come below the panel
  Clock::time_point writing;
  options.whileRunning = [&](pid_t pid) {
    if (Matching(dir / "NETMAIL", "WPMSG.*\\.TMP").empty()) return false;
    if (writing == Clock::time_point()) writing = Clock::now();
    std::ifstream wchan("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/wchan");
    std::string waitingIn;
    wchan >> waitingIn;
    bool told = !waitingIn.empty() && waitingIn != "0";
    if (told ? waitingIn != "wait_for_partner" : Clock::now() - writing < std::chrono::milliseconds(500)) {
      return false;
    }
    ::kill(pid, SIGINT);
    return true;
  };
  testing::TerminalOutcome run = testing::RunOnTerminal(WIREPOST_EXE, dir, options);
  ASSERT_FALSE(run.hung) << "the interrupt did not end the run";
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(Matching(dir / "NETMAIL", ".*"), std::vector<std::string>{});
  EXPECT_EQ(Matching(dir, "WPST.*"), std::vector<std::string>{});
  EXPECT_EQ(testing::HexDiff(ptr, ReadBytes(dir / "MSGS/SFMSG07.PTR")), "");  // sentFlag still 0
  std::string line = LastLine(dir / "ERRORS.LOG");
  EXPECT_TRUE(IsInterruptLine(line, "WIREPOST", SIGINT)) << line;

  // The panel stays as the run left it; the line follows at row 24, on rows
  // cleared for it, and the shell carries on below.
  testing::TerminalReplay terminal;
  terminal.Feed(run.output);
  EXPECT_TRUE(terminal.faults().empty()) << terminal.faults().front();
  const Screen& s = terminal.screen();
  EXPECT_EQ(testing::Text(s, 7, 31, 47), "     Working     ");
  EXPECT_EQ(testing::Text(s, 15, 16, 37), " ■ Messages Processed:");
  EXPECT_EQ(testing::Text(s, 24, 1, 80), line + std::string(80 - line.size(), ' '));
  EXPECT_EQ(testing::Text(s, 25, 1, 80), std::string(80, ' '));
  EXPECT_TRUE(s.cursorVisible());
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorColumn(), 1);
  EXPECT_EQ(testing::ColourName(s.attribute()), "7/0");

  // The next run, with a signature it can read, exports the message.
  fs::remove(dir / "WIREPOST.SIG");
  WriteTextFile(dir / "WIREPOST.SIG", {"-- "});
  ASSERT_EQ(testing::RunProgram(WIREPOST_EXE, dir).status, 0);
  EXPECT_EQ(Matching(dir / "NETMAIL", "[0-9]+\\.MSG").size(), 1u);
  EXPECT_EQ(ReadBytes(dir / "MSGS/SFMSG07.PTR")[fixtures::kSentFlagOffset], 1);
}

TEST(InterruptTest, InterruptedAtRandomMomentsTheBulletinGeneratorLeavesEveryBulletinWhole) {
  constexpr int kInterrupts = 30;
  testing::TempDir work;
  const fs::path initial = work.path() / "initial";
  fs::create_directories(initial / "BULLETIN");
  WriteTextFile(initial / "WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", "1:234/567", "1:1/31"});
  WriteTextFile(initial / "WIRESTAT.CFG", {"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org", ""});
  WriteTextFile(initial / "WIREPOST.LOG", {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent",
                                           "< 2 messages received", "Wirepost stopped on 03-05-1995 at 04:00:09",
                                           std::string(53, '-')});
  WriteTextFile(initial / "MAILTIPS.TXT", {"\\The only tip", "of this board"});
  for (const char* name : {"INETMAIL.BBS", "INETTIPS.BBS", "INETMAIL.CLR", "INETTIPS.CLR", "INETMAIL.RIP",
                           "INETTIPS.RIP"}) {
    fixtures::WriteBytes(initial / "BULLETIN" / name, std::string("the last good run's ") + name + "\r\n");
  }
  auto bulletins = [](const fs::path& dir) {
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(dir / "BULLETIN")) files[testing::Utf8(e.path().filename())] = ReadBytes(e.path());
    return files;
  };
  const std::map<std::string, std::string> old = bulletins(initial);

  const fs::path reference = work.path() / "reference";
  fs::copy(initial, reference, fs::copy_options::recursive);
  auto start = Clock::now();
  ASSERT_EQ(testing::RunOnTerminal(WIRESTAT_EXE, reference).status, 0);
  auto runMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
  const std::map<std::string, std::string> fresh = bulletins(reference);

  std::mt19937 random(20261224);
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, runMicroseconds));
  int interrupted = 0;
  const fs::path dir = work.path() / "run";
  for (int k = 0; k < kInterrupts; ++k) {
    int signal = kSignals[k % std::size(kSignals)];
    SCOPED_TRACE(std::string(SignalName(signal)) + ", interrupt " + std::to_string(k));
    fs::remove_all(dir);
    fs::copy(initial, dir, fs::copy_options::recursive);
    testing::TerminalOptions options;
    options.whileRunning = SignalAfter(std::chrono::microseconds(delay(random)), signal);
    testing::TerminalOutcome run = testing::RunOnTerminal(WIRESTAT_EXE, dir, options);
    ASSERT_FALSE(run.hung);
    EXPECT_TRUE(run.status == 0 || run.status == 128 + signal || (run.status == -signal && run.output.empty()))
        << run.status;
    if (run.status == 128 + signal) {
      ++interrupted;
      EXPECT_TRUE(IsInterruptLine(LastLine(dir / "ERRORS.LOG"), "WIRESTAT", signal)) << LastLine(dir / "ERRORS.LOG");
    }
    ExpectTerminalLeftAsARunEnds(run.output);
    std::map<std::string, std::string> after = bulletins(dir);
    EXPECT_EQ(after.size(), old.size()) << "a temporary file stayed, or a bulletin went";
    for (const auto& [name, bytes] : after) {
      EXPECT_TRUE(old.count(name) && (bytes == old.at(name) || bytes == fresh.at(name))) << name;
    }
    ASSERT_EQ(testing::RunProgram(WIRESTAT_EXE, dir).status, 0);
    EXPECT_EQ(bulletins(dir), fresh);
    if (::testing::Test::HasFailure()) return;
  }
  std::printf("[ figures  ] %d interrupts, %d of them ending a run\n", kInterrupts, interrupted);
}

}  // namespace
}  // namespace wirepost
