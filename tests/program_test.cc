// The programs as a scheduler runs them: no arguments, standard output not a
// terminal, everything through files in the working directory.
#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using testing::RunProgram;

TEST(ProgramTest, AMissingConfigurationEndsWithStatusOneAndOneErrorsLogLine) {
  for (const char* exe : {WIREPOST_EXE, WIRESTAT_EXE}) {
    testing::TempDir dir;
    std::string name = fs::path(exe).stem() == "wirepost" ? "WIREPOST" : "WIRESTAT";
    testing::ProgramOutcome o = RunProgram(exe, dir.path());
    EXPECT_EQ(o.status, 1) << exe;
    std::string log = fixtures::ReadBytes(dir.path() / "ERRORS.LOG");
    std::string message = name + ": WIREPOST.CFG is missing!" + std::string(13, ' ');
    EXPECT_TRUE(std::regex_match(log, std::regex(std::string("\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d - ") +
                                                     message + "\r\n")))
        << log;
    // Not on a terminal: the scheduler's mail gets the same line.
    EXPECT_NE(o.stderrText.find(message), std::string::npos) << o.stderrText;
  }
}

TEST(ProgramTest, TheSampleBbsRunsCleanly) {
  testing::TempDir dir;
  ASSERT_EQ(RunProgram(MAKE_SAMPLE_BBS_EXE, dir.path(), {.args = {testing::Utf8(dir.path())}}).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  for (const char* exe : {WIREPOST_EXE, WIRESTAT_EXE}) {
    testing::ProgramOutcome o = RunProgram(exe, gatewayDir);
    EXPECT_EQ(o.status, 0) << exe << ": " << o.stderrText;
  }
  EXPECT_FALSE(fs::exists(gatewayDir / "ERRORS.LOG"));
}

TEST(ProgramTest, SettingsAndDriveErrorsTellTheSysopWhereToLook) {
  testing::TempDir dir;
  ASSERT_EQ(RunProgram(MAKE_SAMPLE_BBS_EXE, dir.path(), {.args = {testing::Utf8(dir.path())}}).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  fs::path ini = gatewayDir / "WIREPOST.INI";

  fixtures::WriteTextFile(ini, {"[Drives]", "C = ..", "[Modem]"});
  testing::ProgramOutcome bad = RunProgram(WIREPOST_EXE, gatewayDir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.stderrText.find("WIREPOST.INI line 3: unknown section: [Modem]"), std::string::npos)
      << bad.stderrText;

  // Without a mapping C: is the host's own drive where there are drive
  // letters, which has no C:\SF; what the sysop is told on a host without
  // them is in program_posix_test.cc.
  fs::remove(gatewayDir / "ERRORS.LOG");
  fixtures::WriteTextFile(ini, {"[Drives]", "D = .."});
  testing::ProgramOutcome unmapped = RunProgram(WIREPOST_EXE, gatewayDir);
  EXPECT_EQ(unmapped.status, 76) << unmapped.stderrText;
  std::string log = fixtures::ReadBytes(gatewayDir / "ERRORS.LOG");
  EXPECT_NE(log.find("WIREPOST: Run-time Error # 76"), std::string::npos) << log;
}

}  // namespace
}  // namespace wirepost
