// The whole run in-process on laid-out inputs: the values reach the six
// files under the configured names. The failures, with their ERRORS.LOG
// lines and exit statuses, are tested on the real program (tests/).
#include "bulletins/run.h"

#include <algorithm>
#include <filesystem>

#include <gtest/gtest.h>

#include "host/cp437.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteTextFile;

// Gives the same r at every call, so the tip that ChooseTip picks can be worked out by hand.
class FixedRandom final : public RandomSource {
 public:
  explicit FixedRandom(double r) : r_(r) {}
  double Next() override { return r_; }

 private:
  double r_;
};

// Line n (from 1) of a file of CR LF lines.
std::string LineOf(const std::string& file, int n) {
  std::size_t start = 0;
  // Each turn steps over one CR LF, so n = 1 leaves start at 0 and n = 3 passes two line ends. n
  // must lie within the file.
  for (int i = 1; i < n; ++i) start = file.find("\r\n", start) + 2;
  // On a last line without CR LF, find gives npos and the count becomes huge, which substr cuts to
  // the end of the file.
  return file.substr(start, file.find("\r\n", start) - start);
}

class BulletinRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The run is given this directory ready made. Drive C is mapped to BBS below, so
    // C:\BULLETIN\TIPS lands in BBS/BULLETIN.
    fs::create_directories("BBS/BULLETIN");
    WriteTextFile("WIREPOST.INI", {"[Drives]", "C = BBS"});
    WriteTextFile("WIREPOST.CFG", {"  The Sample Board BBS", "C:\\SF", "7.5", "2:250/12.3"});
    WriteTextFile("WIRESTAT.CFG", {"C:\\BULLETIN\\ACTIVITY.TXT", "C:\\BULLETIN\\TIPS", "fidonet.org  ", ""});
    // Two sessions with different dates and counts, so that sums and the date range can be told
    // from the figures of a single session.
    WriteTextFile("WIREPOST.LOG",
                  {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent", "< 2 messages received",
                   "Wirepost stopped on 03-05-1995 at 04:00:09", std::string(53, '-'),
                   "Wirepost started on 12-21-1995 at 04:00:01", "> 12 messages sent", "< 0 messages received",
                   "Wirepost stopped on 12-21-1995 at 04:00:09", std::string(53, '-')});
    WriteTextFile("MAILTIPS.TXT", {"\\First tip", "one", "\\Second tip", "two", "\\Third tip", "three"});
  }
  // dir_ must stay declared before cd_, whose initializer uses its path. Members go in reverse
  // order, so cd_ is destroyed while the directory still exists.
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(BulletinRunTest, WritesTheSixBulletinsWithTheRunsValues) {
  FixedRandom random(0.5);  // three tips: round(|1.5 - 1|) = 0
  BulletinRun(random);

  const fs::path dir = "BBS/BULLETIN";
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(testing::Utf8(entry.path().filename()));
  // directory_iterator promises no order, hence the sort. Comparing the whole list also catches a
  // file too many.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"ACTIVITY.BBS", "ACTIVITY.CLR", "ACTIVITY.RIP", "TIPS.BBS",
                                             "TIPS.CLR", "TIPS.RIP"}));

  std::string activity = ReadBytes(dir / "ACTIVITY.BBS");
  EXPECT_EQ(Cp437ToUtf8(LineOf(activity, 4)),
            " ▓ │ Internet E-mail Activity │" + std::string(23, ' ') + "│ 03/05/95 - 12/21/95 │ ▓");
  // Five bytes of frame and blanks come first, then the name in a field of 57: its own two leading
  // blanks from WIREPOST.CFG, 20 characters and 35 blanks.
  EXPECT_EQ(LineOf(activity, 9).substr(0, 5 + 57),
            " " + Cp437("▓▓") + "    The Sample Board BBS" + std::string(35, ' '));
  // The address 2:250/12.3 is turned round, point first and zone last, before the domain: 27
  // characters and 30 blanks make 57.
  EXPECT_EQ(LineOf(activity, 10).substr(5, 57), "@p3.f12.n250.z2.fidonet.org" + std::string(30, ' '));
  // 7 + 12 messages sent over the two sessions; the received count below is 2 + 0.
  EXPECT_NE(LineOf(activity, 15).find(">   19"), std::string::npos);
  EXPECT_NE(LineOf(activity, 17).find(Cp437("─ ") + "   2" + Cp437("·█")), std::string::npos);

  std::string tips = ReadBytes(dir / "TIPS.BBS");
  EXPECT_EQ(LineOf(tips, 13).substr(4, 2 + 40), Cp437("█·") + "First tip" + std::string(31, ' '));
  EXPECT_EQ(LineOf(tips, 14).substr(4, 2 + 40), Cp437("█·") + "one" + std::string(37, ' '));
  // The first tip has a heading and one line of text, so the third line is blank and does not run
  // on into the second tip.
  EXPECT_EQ(LineOf(tips, 15).substr(4, 2 + 40), Cp437("█·") + std::string(40, ' '));
  // 7.5 rounds to the even 8.
  EXPECT_NE(LineOf(tips, 4).find("The Sample Board BBS   Conference #8 "), std::string::npos);

  std::string rip = ReadBytes(dir / "TIPS.RIP");
  // The "|" directly after the address shows that the blanks behind fidonet.org in WIRESTAT.CFG
  // are gone.
  EXPECT_NE(rip.find("!|@5B45\x16@p3.f12.n250.z2.fidonet.org|c0F"), std::string::npos);
  EXPECT_FALSE(ReadBytes(dir / "ACTIVITY.RIP").ends_with("\x10\r\n\r\n!|1K|*|#|#|#\r\n"));
}

TEST_F(BulletinRunTest, AnActivityNameWithWelcomeEndsTheBulletinsForTheWelcome) {
  // Replaces the file SetUp wrote. Only the activity name contains "Welcome", yet TIPS.BBS ends
  // with DLE too, while TIPS.CLR does not.
  WriteTextFile("WIRESTAT.CFG", {"C:\\BULLETIN\\Welcome2", "C:\\BULLETIN\\TIPS", "fidonet.org", ""});
  FixedRandom random(0.5);
  BulletinRun(random);
  const fs::path dir = "BBS/BULLETIN";
  EXPECT_TRUE(ReadBytes(dir / "Welcome2.BBS").ends_with("\r\n\x10"));
  EXPECT_TRUE(ReadBytes(dir / "TIPS.BBS").ends_with("\r\n\x10"));
  EXPECT_TRUE(ReadBytes(dir / "Welcome2.CLR").ends_with("\r\n\x10\r\n"));
  EXPECT_TRUE(ReadBytes(dir / "TIPS.CLR").ends_with("\x1b[40m\r\n"));
  EXPECT_TRUE(ReadBytes(dir / "Welcome2.RIP").ends_with("\x10\r\n\r\n!|1K|*|#|#|#\r\n"));
}

}  // namespace
}  // namespace wirepost
