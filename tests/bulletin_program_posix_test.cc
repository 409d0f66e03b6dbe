// The bulletin generator on a disk that fills up while it writes, made by a
// limit on the size of its files.
#include <signal.h>
#include <sys/resource.h>

#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "tests/bulletin_program_test.h"

namespace wirepost {
namespace {

testing::ProgramOutcome RunWirestat(const fs::path& workDir, rlim_t fileSizeLimit) {
  testing::ProgramOptions options;
  options.inChild = [fileSizeLimit] {
    ::signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
    struct rlimit rl = {fileSizeLimit, fileSizeLimit};
    ::setrlimit(RLIMIT_FSIZE, &rl);
  };
  return testing::RunProgram(WIRESTAT_EXE, workDir, options);
}

TEST_F(BulletinProgramTest, ADiskFullWhileWritingLeavesEveryBulletinWhole) {
  // Room for an ASCII bulletin (under 2 KB) but not for an ANSI one (over 3 KB).
  testing::ProgramOutcome o = RunWirestat(dir_.path(), 2500);
  EXPECT_EQ(o.status, 61) << o.stderrText;
  EXPECT_TRUE(std::regex_match(ErrorsLog(), ErrorsLogLine("Run-time Error # 61"))) << ErrorsLog();
  std::map<std::string, std::string> files = BulletinDirectory();
  ASSERT_EQ(files.size(), kBulletins.size()) << "no temporary file is left";
  for (const char* name : {"INETMAIL.BBS", "INETTIPS.BBS"}) {
    EXPECT_TRUE(files[name].starts_with("\x0c\x02\r\n")) << name << " is this run's";
  }
  for (const char* name : {"INETMAIL.CLR", "INETTIPS.CLR", "INETMAIL.RIP", "INETTIPS.RIP"}) {
    EXPECT_EQ(files[name], std::string("the last good run's ") + name + "\r\n") << name;
  }
}

}  // namespace
}  // namespace wirepost
