#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include <gtest/gtest.h>

#include "bulletins/bulletin_file.h"
#include "bulletins/bulletin_file_test.h"
#include "host/fatal_error.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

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

TEST_F(BulletinFileTest, AFailureWhileWritingLeavesThePreviousBulletinAsItWas) {
  fixtures::WriteBytes("INETMAIL.CLR", "yesterday's bulletin");
  int error =
      ErrorNumberWithFileSizeLimit(1000, [] { WriteBulletinFile("INETMAIL.CLR", std::string(4000, 'x')); });
  EXPECT_EQ(error, err::kDiskFull);
  EXPECT_EQ(fixtures::ReadBytes("INETMAIL.CLR"), "yesterday's bulletin");
  EXPECT_EQ(Names(), std::vector<std::string>{"INETMAIL.CLR"}) << "the temporary file is removed";
}

}  // namespace
}  // namespace wirepost
