// The host errors that only a POSIX system's own devices and limits bring
// about: a full device, an unmapped page, a file the user may not read, no
// descriptor left.
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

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

}  // namespace
}  // namespace wirepost::host
