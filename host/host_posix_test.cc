// The host errors that only a POSIX system's own devices and limits bring
// about: a full device, an unmapped page, a file the user may not read, no
// descriptor left.
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost::host {
namespace {

using wirepost::testing::ErrorNumberOf;

// Runs action in a child process that has first applied restrict (dropping
// root, lowering a limit); gives the error number the action ended with.
int ErrorNumberInChild(const std::function<void()>& restrict, const std::function<void()>& action) {
  pid_t pid = ::fork();
  if (pid == 0) {
    restrict();
    ::_exit(ErrorNumberOf(action));
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

File OpenRead(const std::string& name) {
  return File::Open(name, Access::kRead, Sharing::kDenyNone, Disposition::kOpenExisting);
}

TEST(PosixHostTest, SystemFailuresBecomeTheirRunTimeErrorNumbers) {
  wirepost::testing::TempDir dir;
  wirepost::testing::ScopedChdir cd(dir.path());
  fixtures::WriteBytes("SECRET.DAT", "x");
  ::chmod("SECRET.DAT", 0600);
  ::chmod(".", 0700);
  auto dropPrivileges = [] {
    if (::geteuid() == 0 && ::setuid(65534) != 0) ::_exit(99);
    ::chmod("SECRET.DAT", 0);  // for a run that was never root
  };
  auto fewFiles = [] {
    struct rlimit limit = {3, 3};  // standard input, output and error only
    ::setrlimit(RLIMIT_NOFILE, &limit);
  };
  struct Case {
    const char* what;
    int expected;
    std::function<void()> action;
    std::function<void()> restrict;  // run in a child process when set
  } cases[] = {
      {"disk full", 61,
       [] {
         File f = File::Open("/dev/full", Access::kWrite, Sharing::kDenyNone,
                             Disposition::kOpenExisting);
         f.Write("some bytes");
       },
       nullptr},
      {"device i/o error", 57,
       [] {
         std::uint8_t byte;
         OpenRead("/proc/self/mem").ReadAt(0, {&byte, 1});  // page 0 is never mapped
       },
       nullptr},
      {"permission denied", 70, [] { OpenRead("SECRET.DAT"); }, dropPrivileges},
      {"too many open files", 67, [] { OpenRead("SECRET.DAT"); }, fewFiles},
  };
  for (const Case& c : cases) {
    int got = c.restrict ? ErrorNumberInChild(c.restrict, c.action) : ErrorNumberOf(c.action);
    EXPECT_EQ(got, c.expected) << c.what;
  }
}

// The lock keeps a second process out until the first lets go, also when
// the first dies without letting go; and standard input is read to its end
// or refused past the limit.
TEST(PosixHostTest, ALockWaitsForItsHolderAndDiesWithIt) {
  wirepost::testing::TempDir dir;
  wirepost::testing::ScopedChdir cd(dir.path());
  int ready[2];
  ASSERT_EQ(::pipe(ready), 0);
  pid_t holder = ::fork();
  if (holder == 0) {
    File lock = File::Open("WIREGATE.LCK", Access::kWrite, Sharing::kDenyNone, Disposition::kOpenOrCreate);
    lock.Lock();
    ::write(ready[1], "x", 1);
    ::pause();  // killed holding it
    ::_exit(0);
  }
  char byte;
  ASSERT_EQ(::read(ready[0], &byte, 1), 1);
  pid_t waiter = ::fork();
  if (waiter == 0) {
    File lock = File::Open("WIREGATE.LCK", Access::kWrite, Sharing::kDenyNone, Disposition::kOpenOrCreate);
    lock.Lock();
    ::_exit(0);
  }
  ::usleep(200 * 1000);
  int status = 0;
  EXPECT_EQ(::waitpid(waiter, &status, WNOHANG), 0) << "the second lock did not wait";
  ::kill(holder, SIGKILL);
  ::waitpid(holder, &status, 0);
  ASSERT_EQ(::waitpid(waiter, &status, 0), waiter);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ::close(ready[0]);
  ::close(ready[1]);
}

TEST(PosixHostTest, StandardInputIsReadWholeOrRefusedPastTheLimit) {
  wirepost::testing::TempDir dir;
  std::string bytes(200 * 1024, 'm');
  bytes[100] = '\0';
  fixtures::WriteBytes(dir.path() / "IN", bytes);
  auto readWith = [&](std::size_t limit) {
    pid_t pid = ::fork();
    if (pid == 0) {
      int in = ::open((dir.path() / "IN").c_str(), O_RDONLY);
      ::dup2(in, 0);
      std::optional<std::string> got = ReadStandardInput(limit);
      ::_exit(!got ? 2 : *got == bytes ? 0 : 1);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WEXITSTATUS(status);
  };
  EXPECT_EQ(readWith(bytes.size()), 0);
  EXPECT_EQ(readWith(bytes.size() - 1), 2);
}

}  // namespace
}  // namespace wirepost::host
