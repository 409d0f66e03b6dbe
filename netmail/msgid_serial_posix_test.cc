// Serials taken by several processes at once, as deliveries of Internet mail
// run beside each other.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/msgid_serial.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

TEST(MsgidSerialTest, ProcessesTakingSerialsAtOnceNeverShareOne) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  // With no lead over the clock, serials come at no more than 32 a second, so these 48 take about
  // a second and a half and the children compete for the lock meanwhile.
  constexpr int kProcesses = 4;
  constexpr int kEach = 12;
  std::vector<pid_t> children;
  for (int p = 0; p < kProcesses; ++p) {
    pid_t pid = ::fork();
    if (pid == 0) {
      std::string taken;
      for (int i = 0; i < kEach; ++i) taken += std::to_string(TakeMsgidSerial()) + "\n";
      // A child has its own copy of the memory after fork, so its serials go back to the parent
      // through a file.
      fixtures::WriteBytes("taken" + std::to_string(p), taken);
      ::_exit(0);
    }
    children.push_back(pid);
  }
  // The files are read after all children have ended, when their contents are complete.
  for (pid_t pid : children) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  std::set<std::string> serials;
  for (int p = 0; p < kProcesses; ++p) {
    std::string taken = fixtures::ReadBytes("taken" + std::to_string(p));
    for (std::size_t at = 0, end; (end = taken.find('\n', at)) != std::string::npos; at = end + 1) {
      EXPECT_TRUE(serials.insert(taken.substr(at, end - at)).second) << "serial given twice";
    }
  }
  // Also catches serials missing from a file, which the check for duplicates would not notice.
  EXPECT_EQ(serials.size(), std::size_t{kProcesses * kEach});
}

}  // namespace
}  // namespace wirepost
