// The bulletin generator as a BBS event runs it: no arguments, standard
// output not a terminal, everything through files in the working directory.
// Each failure must end with its ERRORS.LOG line and exit status and leave
// the bulletins of the last good run whole.
#include <filesystem>
#include <functional>
#include <map>
#include <regex>

#include <gtest/gtest.h>

#include "testing/run_program.h"
#include "tests/bulletin_program_test.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

testing::ProgramOutcome RunWirestat(const fs::path& workDir) { return testing::RunProgram(WIRESTAT_EXE, workDir); }

// Every bulletin starts with the fixture's old text, so a file the run failed to replace shows up
// by that text.
TEST_F(BulletinProgramTest, AGoodRunReplacesTheSixBulletins) {
  testing::ProgramOutcome o = RunWirestat(dir_.path());
  EXPECT_EQ(o.status, 0) << o.stderrText;
  EXPECT_EQ(ErrorsLog(), "");
  std::map<std::string, std::string> files = BulletinDirectory();
  // The count is checked before any lookup, because files[name] would add an empty entry for a
  // missing name.
  ASSERT_EQ(files.size(), kBulletins.size()) << "nothing but the six bulletins";
  for (const std::string& name : kBulletins) {
    ASSERT_TRUE(files.count(name)) << name;
    EXPECT_EQ(files[name].find("last good run"), std::string::npos) << name;
  }
  EXPECT_TRUE(files["INETMAIL.BBS"].starts_with("\x0c\x02\r\n"));
  EXPECT_TRUE(files["INETTIPS.CLR"].starts_with("\x02\x1b[40m\x1b[2J"));
  EXPECT_TRUE(files["INETTIPS.RIP"].ends_with("!|@A939  Conference #7|#|#|#\r\n"));
}

// Most cases break a later input as well as the one named in the message, so they pin down which
// check comes first: WIREPOST.CFG, its address line, WIRESTAT.CFG, the log, then the tips.
TEST_F(BulletinProgramTest, ConfigurationErrorsInTheirOrderTouchNoBulletin) {
  struct Case {
    const char* what;
    std::function<void(BulletinProgramTest&)> change;
    std::string message;
  } cases[] = {
      {"no WIREPOST.CFG, and nothing else either",
       [](auto& t) {
         for (const char* name : {"WIREPOST.CFG", "WIRESTAT.CFG", "WIREPOST.LOG", "MAILTIPS.TXT"}) {
           fs::remove(t.dir_.path() / name);
         }
       },
       "WIREPOST.CFG is missing!"},
      {"line 4 without a zone, and no WIRESTAT.CFG",
       [](auto& t) {
         // Nothing stands before the colon, and WIRESTAT.CFG is gone too; the address must be the
         // error reported.
         t.Write("WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", ":234/567"});
         fs::remove(t.dir_.path() / "WIRESTAT.CFG");
       },
       "Illegal Address - Line 4 of WIREPOST.CFG"},
      {"line 4 without a slash",
       [](auto& t) { t.Write("WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", "1:234.567"}); },
       "Illegal Address - Line 4 of WIREPOST.CFG"},
      {"no WIRESTAT.CFG, and no log",
       [](auto& t) {
         fs::remove(t.dir_.path() / "WIRESTAT.CFG");
         fs::remove(t.dir_.path() / "WIREPOST.LOG");
       },
       "WIRESTAT.CFG is missing!"},
      {"no log, and no tips",
       [](auto& t) {
         fs::remove(t.dir_.path() / "WIREPOST.LOG");
         fs::remove(t.dir_.path() / "MAILTIPS.TXT");
       },
       "WIREPOST.LOG is missing!"},
      {"no tips", [](auto& t) { fs::remove(t.dir_.path() / "MAILTIPS.TXT"); }, "MAILTIPS.TXT is missing!"},
  };
  for (const Case& c : cases) {
    // All cases share one fixture and directory, so SetUp is called again to restore the inputs
    // and bulletins that the case before changed.
    SetUp();
    // SetUp does not touch ERRORS.LOG. A line left by the case before would break the match, which
    // covers the whole file.
    fs::remove(dir_.path() / "ERRORS.LOG");
    const std::map<std::string, std::string> before = BulletinDirectory();
    c.change(*this);
    testing::ProgramOutcome o = RunWirestat(dir_.path());
    EXPECT_EQ(o.status, 1) << c.what;
    // ErrorsLogLine cuts the text to 37 characters: the 40 of the illegal address message lose
    // their final "CFG", while shorter messages are padded with blanks.
    EXPECT_TRUE(std::regex_match(ErrorsLog(), ErrorsLogLine(c.message))) << c.what << ": " << ErrorsLog();
    // Comparing the maps covers names and contents, so a stray temporary file in BULLETIN fails
    // the case as a changed bulletin does.
    EXPECT_EQ(BulletinDirectory(), before) << c.what;
  }
}

// Here the inputs exist but are incomplete. Unlike the configuration errors, which all exit with
// 1, these exit with the run-time error's own number.
TEST_F(BulletinProgramTest, ShortInputsEndWithRunTimeErrorsAndTouchNoBulletin) {
  struct Case {
    const char* what;
    std::function<void(BulletinProgramTest&)> change;
    // Expected both as the exit status and in the log line: 62 where a file has too few lines, 5
    // where the log lacks its start or stop line.
    int number;
  } cases[] = {
      {"WIREPOST.CFG of three lines", [](auto& t) { t.Write("WIREPOST.CFG", {"The Board", "C:\\SF", "7"}); }, 62},
      {"WIRESTAT.CFG of three lines",
       [](auto& t) { t.Write("WIRESTAT.CFG", {"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org"}); }, 62},
      {"an empty log", [](auto& t) { t.Write("WIREPOST.LOG", {}); }, 62},
      {"a log without a stop line",
       [](auto& t) { t.Write("WIREPOST.LOG", {"Wirepost started on 03-05-1995 at 04:00:01"}); }, 5},
      {"a log without a start line",
       [](auto& t) { t.Write("WIREPOST.LOG", {"Wirepost stopped on 03-05-1995 at 04:00:09"}); }, 5},
      {"an empty MAILTIPS.TXT", [](auto& t) { t.Write("MAILTIPS.TXT", {}); }, 62},
  };
  for (const Case& c : cases) {
    SetUp();
    fs::remove(dir_.path() / "ERRORS.LOG");
    // Taken before the change and the run, so it holds the fixture's bulletins.
    const std::map<std::string, std::string> before = BulletinDirectory();
    c.change(*this);
    testing::ProgramOutcome o = RunWirestat(dir_.path());
    EXPECT_EQ(o.status, c.number) << c.what;
    // "Run-time Error # 62" has 19 characters, so the expected field ends in 18 blanks; with 5 it
    // ends in 19.
    EXPECT_TRUE(std::regex_match(ErrorsLog(), ErrorsLogLine("Run-time Error # " + std::to_string(c.number))))
        << c.what << ": " << ErrorsLog();
    EXPECT_EQ(BulletinDirectory(), before) << c.what;
  }
}

// A disk that fills up is in bulletin_program_posix_test.cc.

}  // namespace
}  // namespace wirepost
