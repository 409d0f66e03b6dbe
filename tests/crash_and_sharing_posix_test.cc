// The gateway killed at random moments: no caller's message may be lost or
// left half-written, and no byte but the gateway's own may change. A kill is
// a signal, so this half of the crash and sharing tests is POSIX only.
//
// WIREPOST_CRASH_KILLS sets the number of kills (the default keeps CI short;
// the README names a longer run).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/crash_and_sharing_test.h"

namespace wirepost {
namespace {

using namespace crash_and_sharing_test;  // the conference and its checks

// The subject field of a stored message (FTS-0001).
constexpr std::size_t kNetmailSubjectOffset = 72;
constexpr std::size_t kNetmailSubjectWidth = 72;

// Rounds on a fresh conference: kill runs until one gets to its end, then
// check what the kills left.
TEST(CrashTest, KilledAtRandomMomentsTheGatewayLosesNothingAndLeavesNothingPartial) {
  constexpr int kMessages = 100;
  const char* setting = std::getenv("WIREPOST_CRASH_KILLS");
  const int kills = setting != nullptr ? std::atoi(setting) : 300;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kMessages; ++i) c.AddMessage(Outgoing(i));
  testing::TempDir work;

  // A run without kills gives the messages, and how long a run takes, so the
  // kills spread over a run.
  const fs::path reference = work.path() / "reference";
  LayOut(reference, c);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(testing::WaitForProgram(StartWirepost(reference)), 0);
  auto runMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start).count();
  const std::map<std::string, int> once = NetmailCopies(reference / "NETMAIL");
  ASSERT_EQ(once.size(), static_cast<std::size_t>(kMessages));
  const std::string donePtr = ReadBytes(reference / "MSGS/SFMSG07.PTR");
  const std::string dat = ReadBytes(reference / "MSGS/SFMSG07.DAT");

  std::mt19937 random(20261222);
  // Kills anywhere in a run: a run marks its messages a group at a time, so
  // one always killed early would never get past its first group.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, runMicroseconds));
  int killedMidRun = 0, duplicates = 0, rounds = 0, unmarkedTotal = 0;
  const fs::path dir = work.path() / "killed";
  for (int k = 0; k < kills; ++rounds) {
    fs::remove_all(dir);
    LayOut(dir, c);
    UnmarkedMessages runs;
    for (bool finished = false; !finished && k < kills; ++k) {
      pid_t pid = static_cast<pid_t>(StartWirepost(dir).handle);
      ::usleep(static_cast<useconds_t>(delay(random)));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      killedMidRun += WIFSIGNALED(status);
      finished = WIFEXITED(status);
      if (finished) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
      }
      // A kill leaves at most the group the run was writing unmarked.
      int unmarked = runs.AfterRun(dir);
      ASSERT_GE(unmarked, 0) << "a record marked sent without its message";
      ASSERT_LE(unmarked, kGroupMost);
      unmarkedTotal += unmarked;
    }
    ASSERT_NO_FATAL_FAILURE(FinishAndCountDuplicates(dir, once, donePtr, dat, duplicates));
  }
  // A kill can double only the messages it caught between their rename and
  // the marking of their group.
  EXPECT_EQ(duplicates, unmarkedTotal);
  std::printf("[ figures  ] %d kills in %d rounds, %d of them during a run, %d messages doubled in "
              "the window\n", kills, rounds, killedMidRun, duplicates);
}

// A run killed while a group of its messages waits to be marked: each
// message is exported and marked, exported and not yet marked (the next run
// sends it again), or not exported at all; none is lost or partial, and no
// mark stands without its message.
TEST(CrashTest, KilledInsideAGroupEveryMessageIsWholeAndMarkedOrToBeSentAgain) {
  constexpr int kMessages = 200;
  constexpr int kKillAfter = kGroupMost + 6;  // inside the second group at the latest
  constexpr int kMostTries = 5;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kMessages; ++i) c.AddMessage(Outgoing(i));
  testing::TempDir work;
  const fs::path reference = work.path() / "reference";
  LayOut(reference, c);
  ASSERT_EQ(testing::WaitForProgram(StartWirepost(reference)), 0);
  // Each message's text, and the record it was exported from (its subject
  // names it).
  std::map<std::string, int> recordOf;
  for (const auto& [text, count] : NetmailCopies(reference / "NETMAIL")) {
    std::string subject = text.substr(kNetmailSubjectOffset, kNetmailSubjectWidth);
    recordOf[text] = std::stoi(subject.substr(subject.find(' ') + 1));
  }
  ASSERT_EQ(recordOf.size(), static_cast<std::size_t>(kMessages));

  int caughtInside = 0;
  for (int attempt = 0; attempt < kMostTries && caughtInside == 0; ++attempt) {
    const fs::path dir = work.path() / ("killed" + std::to_string(attempt));
    LayOut(dir, c);
    testing::StartedProgram run = StartWirepost(dir);
    std::optional<int> ended;
    while (!(ended = testing::StatusIfEnded(run)) && MessageFiles(dir / "NETMAIL") < kKillAfter) {
    }
    if (!ended) {
      ::kill(static_cast<pid_t>(run.handle), SIGKILL);
      testing::WaitForProgram(run);
    }

    std::vector<bool> sent = SentFlags(dir / "MSGS/SFMSG07.PTR");
    std::vector<int> copies(kMessages, 0);
    for (const auto& [text, count] : NetmailCopies(dir / "NETMAIL")) {
      ASSERT_EQ(recordOf.count(text), 1u) << "not a whole message: " << text.substr(0, 60);
      copies[recordOf[text]] = count;
    }
    int toSendAgain = 0;
    for (int i = 0; i < kMessages; ++i) {
      SCOPED_TRACE("message " + std::to_string(i));
      if (sent[i]) {
        ASSERT_EQ(copies[i], 1) << "marked sent without its message, or sent twice";
      } else {
        ASSERT_LE(copies[i], 1);
        toSendAgain += copies[i];
      }
    }
    ASSERT_LE(toSendAgain, kGroupMost);
    caughtInside += toSendAgain > 0;

    // The next run sends the unmarked ones again and the rest once.
    ASSERT_EQ(testing::WaitForProgram(StartWirepost(dir)), 0);
    std::map<std::string, int> after = NetmailCopies(dir / "NETMAIL");
    ASSERT_EQ(after.size(), recordOf.size());
    for (const auto& [text, count] : after) {
      int i = recordOf.at(text);
      EXPECT_EQ(count, !sent[i] && copies[i] == 1 ? 2 : 1) << "message " << i;
    }
    EXPECT_EQ(Marked(SentFlags(dir / "MSGS/SFMSG07.PTR")), kMessages);
  }
  EXPECT_GT(caughtInside, 0) << "no kill landed between a group's messages and their marks";
}

}  // namespace
}  // namespace wirepost
