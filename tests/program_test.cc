// The programs as a scheduler runs them: no arguments, standard output not a
// terminal, everything through files in the working directory.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string stderrText;
};

Outcome RunProgram(const std::string& exe, const fs::path& workDir, const std::vector<std::string>& args = {}) {
  fs::path errPath = workDir / ".stderr";
  pid_t pid = ::fork();
  if (pid == 0) {
    if (::chdir(workDir.c_str()) != 0) ::_exit(127);
    int err = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int out = ::open("/dev/null", O_WRONLY);
    ::dup2(err, 2);
    ::dup2(out, 1);
    std::vector<char*> argv = {const_cast<char*>(exe.c_str())};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(exe.c_str(), argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  Outcome o;
  o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  o.stderrText = fixtures::ReadBytes(errPath);
  fs::remove(errPath);
  return o;
}


TEST(ProgramTest, AMissingConfigurationEndsWithStatusOneAndOneErrorsLogLine) {
  for (const char* exe : {WIREPOST_EXE, WIRESTAT_EXE}) {
    testing::TempDir dir;
    std::string name = fs::path(exe).filename() == "wirepost" ? "WIREPOST" : "WIRESTAT";
    Outcome o = RunProgram(exe, dir.path());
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
  ASSERT_EQ(RunProgram(MAKE_SAMPLE_BBS_EXE, dir.path(), {dir.path().string()}).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  for (const char* exe : {WIREPOST_EXE, WIRESTAT_EXE}) {
    Outcome o = RunProgram(exe, gatewayDir);
    EXPECT_EQ(o.status, 0) << exe << ": " << o.stderrText;
  }
  EXPECT_FALSE(fs::exists(gatewayDir / "ERRORS.LOG"));
}

TEST(ProgramTest, SettingsAndDriveErrorsTellTheSysopWhereToLook) {
  testing::TempDir dir;
  ASSERT_EQ(RunProgram(MAKE_SAMPLE_BBS_EXE, dir.path(), {dir.path().string()}).status, 0);
  fs::path gatewayDir = dir.path() / "c" / "WIREPOST";
  fs::path ini = gatewayDir / "WIREPOST.INI";

  fixtures::WriteTextFile(ini, {"[Drives]", "C = ..", "[Modem]"});
  Outcome bad = RunProgram(WIREPOST_EXE, gatewayDir);
  EXPECT_EQ(bad.status, 1);
  EXPECT_NE(bad.stderrText.find("WIREPOST.INI line 3: unknown section: [Modem]"), std::string::npos)
      << bad.stderrText;

  fs::remove(gatewayDir / "ERRORS.LOG");
  fixtures::WriteTextFile(ini, {"[Drives]", "D = .."});
  Outcome unmapped = RunProgram(WIREPOST_EXE, gatewayDir);
  EXPECT_EQ(unmapped.status, 76);
  EXPECT_NE(unmapped.stderrText.find("drive C: is not mapped"), std::string::npos)
      << unmapped.stderrText;
  std::string log = fixtures::ReadBytes(gatewayDir / "ERRORS.LOG");
  EXPECT_NE(log.find("WIREPOST: Run-time Error # 76"), std::string::npos) << log;
}

}  // namespace
}  // namespace wirepost
