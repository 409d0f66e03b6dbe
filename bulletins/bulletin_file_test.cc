#include "bulletins/bulletin_file.h"

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "console/fatal_error.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;

// The run-time error number that action ends with in a child process whose
// files may grow to limit bytes at most; 0 when it ends normally.
int ErrorNumberWithFileSizeLimit(rlim_t limit, const std::function<void()>& action) {
  pid_t pid = ::fork();
  if (pid == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit then fails with EFBIG
    struct rlimit rl = {limit, limit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
    int number = 0;
    try {
      action();
    } catch (const FatalError& e) {
      number = e.number();
    }
    ::_exit(number);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class BulletinFileTest : public ::testing::Test {
 protected:
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(".")) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(BulletinFileTest, TheTemporaryNameEndsInADollar) {
  EXPECT_EQ(TemporaryBulletinName("C:\\SF\\BULLETIN\\INETMAIL.BBS"), "C:\\SF\\BULLETIN\\INETMAIL.BB$");
  EXPECT_EQ(TemporaryBulletinName(".RIP"), ".RI$");
}

TEST_F(BulletinFileTest, ReplacesTheOldBulletinWholeAndLeavesNothingElse) {
  fixtures::WriteBytes("INETMAIL.BBS", std::string(5000, 'o'));
  WriteBulletinFile("INETMAIL.BBS", "new\r\n");
  EXPECT_EQ(fixtures::ReadBytes("INETMAIL.BBS"), "new\r\n");
  EXPECT_EQ(Names(), std::vector<std::string>{"INETMAIL.BBS"});

  WriteBulletinFile("NEW.CLR", "first");
  EXPECT_EQ(fixtures::ReadBytes("NEW.CLR"), "first");
}

TEST_F(BulletinFileTest, AFailureWhileWritingLeavesThePreviousBulletinAsItWas) {
  fixtures::WriteBytes("INETMAIL.CLR", "yesterday's bulletin");
  int error =
      ErrorNumberWithFileSizeLimit(1000, [] { WriteBulletinFile("INETMAIL.CLR", std::string(4000, 'x')); });
  EXPECT_EQ(error, err::kDiskFull);
  EXPECT_EQ(fixtures::ReadBytes("INETMAIL.CLR"), "yesterday's bulletin");
  EXPECT_EQ(Names(), std::vector<std::string>{"INETMAIL.CLR"}) << "the temporary file is removed";
}

TEST_F(BulletinFileTest, ABulletinInAMissingDirectoryIsPathNotFound) {
  int error = 0;
  try {
    WriteBulletinFile("NOSUCH\\INETMAIL.BBS", "x");
  } catch (const FatalError& e) {
    error = e.number();
  }
  EXPECT_EQ(error, err::kPathNotFound);
  EXPECT_TRUE(Names().empty());
}

}  // namespace
}  // namespace wirepost
