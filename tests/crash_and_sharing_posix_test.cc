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
#include <random>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/crash_and_sharing_test.h"

namespace wirepost {
namespace {

using namespace crash_and_sharing_test;  // the conference and its checks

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
  // Most kills land early in a run, after the work the last one left.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, runMicroseconds / 3));
  int killedMidRun = 0, duplicates = 0, rounds = 0;
  const fs::path dir = work.path() / "killed";
  for (int k = 0; k < kills; ++rounds) {
    fs::remove_all(dir);
    LayOut(dir, c);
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
    }
    ASSERT_EQ(testing::WaitForProgram(StartWirepost(dir)), 0);
    std::map<std::string, int> copies = NetmailCopies(dir / "NETMAIL");
    for (const auto& [text, count] : copies) {
      ASSERT_EQ(once.count(text), 1u) << "not a whole message: " << text.substr(0, 60);
      duplicates += count - 1;
    }
    ASSERT_EQ(copies.size(), once.size()) << "a message was lost";
    ASSERT_TRUE(testing::OnlyOwnedBytesDiffer(donePtr, ReadBytes(dir / "MSGS/SFMSG07.PTR"), testing::HeaderByteOwned));
    ASSERT_EQ(ReadBytes(dir / "MSGS/SFMSG07.DAT"), dat);
  }
  // A kill can double only the message it caught between rename and sentFlag.
  EXPECT_LE(duplicates, killedMidRun);
  std::printf("[ figures  ] %d kills in %d rounds, %d of them during a run, %d messages doubled in "
              "the window\n", kills, rounds, killedMidRun, duplicates);
}

}  // namespace
}  // namespace wirepost
