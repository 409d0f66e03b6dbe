#include "console/error_exit.h"

#include <filesystem>
#include <new>
#include <regex>

#include <gtest/gtest.h>

#include "console/cp437.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

const DateTime kWhen{1995, 12, 21, 10, 11, 12};

TEST(ErrorExitTest, ErrorLogLineKeepsTheFieldAfterTheBullet) {
  struct Case {
    FatalError error;
    std::string line;
  } cases[] = {
      {FatalError::RunTime(53),
       "12-21-1995 10:11:12 - WIREPOST: Run-time Error # 53" + std::string(18, ' ')},
      {FatalError::RunTime(6),
       "12-21-1995 10:11:12 - WIREPOST: Run-time Error # 6" + std::string(19, ' ')},
      {FatalError::Config("WIREPOST.CFG is missing!"),
       "12-21-1995 10:11:12 - WIREPOST: WIREPOST.CFG is missing!" + std::string(13, ' ')},
      // 40 characters do not fit behind the bullet: the window and the log cut them.
      {FatalError::Config("Illegal Address - Line 4 of WIREPOST.CFG"),
       "12-21-1995 10:11:12 - WIREPOST: Illegal Address - Line 4 of WIREPOST."},
  };
  for (const Case& c : cases) {
    std::string field = ErrorStatusField(c.error);
    EXPECT_EQ(field.size(), 40u);
    EXPECT_EQ(field.substr(0, 3), " \xfe ");
    EXPECT_EQ(ErrorLogLine(kWhen, "WIREPOST", field), c.line);
  }
  EXPECT_EQ(ErrorLogLine({2026, 1, 2, 3, 4, 5}, "WIRESTAT", ErrorStatusField(FatalError::RunTime(62))),
            "01-02-2026 03:04:05 - WIRESTAT: Run-time Error # 62" + std::string(18, ' '));
}

TEST(ErrorExitTest, ScreenLinesNameTheProgramAndItsDocumentation) {
  auto lines = ErrorScreenLines("WIRESTAT", ErrorStatusField(FatalError::RunTime(53)));
  EXPECT_EQ(lines[0], ErrorStatusField(FatalError::RunTime(53)));
  EXPECT_EQ(lines[1], Cp437(" ■ WIRESTAT is probably not configured properly."));
  EXPECT_EQ(lines[2], Cp437(" ■ Please refer to WIRESTAT.DOC for instructions."));
  for (std::size_t i = 3; i < lines.size(); ++i) EXPECT_EQ(lines[i].substr(0, 3), " \xfe ");
}

class TrapTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(TrapTest, TheExitStatusTellsWhatHappened) {
  struct Case {
    const char* what;
    std::function<void()> run;
    int status;
  } cases[] = {
      {"complete run", [] {}, 0},
      {"configuration error", [] { ConfigErrorExit("WIREPOST.CFG is missing!"); }, 1},
      {"run-time error", [] { RunTimeErrorExit(62); }, 62},
      {"out of memory", [] { throw std::bad_alloc(); }, 7},
  };
  for (const Case& c : cases) EXPECT_EQ(InstallErrorTrap("WIREPOST", c.run), c.status) << c.what;
}

TEST_F(TrapTest, ErrorsLogIsCreatedThenAppendedOldestFirst) {
  EXPECT_EQ(InstallErrorTrap("WIREPOST", [] {}), 0);
  EXPECT_FALSE(std::filesystem::exists("ERRORS.LOG"));

  InstallErrorTrap("WIREPOST", [] { ConfigErrorExit("WIREPOST.CFG is missing!"); });
  InstallErrorTrap("WIRESTAT", [] { RunTimeErrorExit(53); });
  std::string log = fixtures::ReadBytes("ERRORS.LOG");
  std::regex expected(
      "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d - WIREPOST: WIREPOST\\.CFG is missing! {13}\r\n"
      "\\d\\d-\\d\\d-\\d{4} \\d\\d:\\d\\d:\\d\\d - WIRESTAT: Run-time Error # 53 {18}\r\n");
  EXPECT_TRUE(std::regex_match(log, expected)) << log;
}

TEST_F(TrapTest, WorkDoneBeforeTheErrorStays) {
  fixtures::WriteBytes("errors.log", "an older line\r\n");  // found under any case
  InstallErrorTrap("WIREPOST", [] {
    host::File f = host::File::Open("OUT.TXT", host::Access::kWrite, host::Sharing::kDenyNone,
                                    host::Disposition::kCreateTruncate);
    f.Write("written");
    RunTimeErrorExit(61);
  });
  EXPECT_EQ(fixtures::ReadBytes("OUT.TXT"), "written");
  std::string log = fixtures::ReadBytes("errors.log");
  EXPECT_EQ(log.substr(0, 15), "an older line\r\n");
  EXPECT_NE(log.find("Run-time Error # 61"), std::string::npos);
}

}  // namespace
}  // namespace wirepost
