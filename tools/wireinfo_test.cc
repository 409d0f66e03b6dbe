/*
 * Tests the parts behind the wireinfo commands, mostly on small inputs with known results. The
 * conference and configuration tests build a whole BBS in a temporary directory and make its
 * gateway directory current, because the code under test looks for its files there. The forecast
 * is held against the real gateway program: it is taken first, the program is run, and the netmail
 * files and a second forecast must agree with it. The log tests pass lines in directly, and the
 * bulletin tests pass strings with control bytes.
 */
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gateway/message_base.h"
#include "host/fatal_error.h"
#include "host/settings.h"
#include "netmail/stored_message.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/bulletin_preview.h"
#include "tools/conference_forecast.h"
#include "tools/gate_log_table.h"
#include "tools/config_check.h"
#include "tools/fixtures/files.h"
#include "tools/fixtures/spitfire_fixture.h"
#include "tools/log_table.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::FixtureMessage;
using testing::ScopedChdir;
using testing::TempDir;

// A missing file gives an empty string and no error, so callers must check what they get.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A gateway directory G beside a Spitfire directory SF and a netmail
// directory NM, with drive C: at the top, as an emulator would mount it.
void LayOutBbs(const fs::path& root, const std::vector<FixtureMessage>& messages,
               const std::vector<std::string>& gatewaySettings) {
  fs::create_directories(root / "SF" / "MSGS");
  fs::create_directories(root / "NM");
  fs::create_directories(root / "G");
  fixtures::WriteBytes(root / "SF" / "SFNODE.DAT", fixtures::SfNodeDat("C:\\SF\\MSGS\\"));
  fixtures::SpitfireConference conference;
  for (const FixtureMessage& m : messages) conference.AddMessage(m);
  conference.WriteConference(root / "SF" / "MSGS", "07");
  fixtures::WriteTextFile(root / "G" / "WIREPOST.CFG",
                          {"Test BBS", "C:\\SF", "7", "1:234/567", "1:1/31", "CRASH", "NO", "C:\\NM", "UUCP"});
  // The drive is relative to G, so C:\SF becomes G/../SF. That holds only while G is the current
  // directory.
  std::vector<std::string> ini = {"[Drives]", "C = .."};
  if (!gatewaySettings.empty()) ini.push_back("[Gateway]");
  ini.insert(ini.end(), gatewaySettings.begin(), gatewaySettings.end());
  fixtures::WriteTextFile(root / "G" / "WIREPOST.INI", ini);
}

// The body line "To: address" and the subject of a netmail the gateway wrote.
struct Exported {
  std::string address, subject;
};

std::vector<Exported> ReadExports(const fs::path& netmailDir) {
  std::vector<std::pair<unsigned long, fs::path>> numbered;
  for (const fs::directory_entry& e : fs::directory_iterator(netmailDir)) {
    // A directory is listed in no fixed order, and names sorted as text would put 10.MSG before
    // 9.MSG; the number sorts them as they were written. stoul throws on a name without a number,
    // so the directory must hold nothing else.
    numbered.emplace_back(std::stoul(e.path().stem().string()), e.path());
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<Exported> exports;
  for (const auto& [number, path] : numbered) {
    std::string m = ReadFile(path);
    std::string subject = m.substr(kNetmailSubjectOffset, kSubjectWidth);
    // The search starts behind the header, so header bytes cannot match, and the leading return
    // ties the match to the start of a line.
    std::size_t to = m.find("\rTo: ", kNetmailHeaderSize);
    // ASSERT_NE cannot be used in a function that returns a value. The message is skipped instead,
    // and the caller's comparison of sizes then fails too.
    EXPECT_NE(to, std::string::npos) << path;
    if (to == std::string::npos) continue;
    // The match is 5 characters long. With the match at 200 and the next return at 216, the
    // address starts at 205 and has 216 - 200 - 5 = 11 characters.
    exports.push_back({m.substr(to + 5, m.find('\r', to + 1) - to - 5), subject.substr(0, subject.find('\0'))});
  }
  return exports;
}

// Each message stands for one case of the forecast, and the checks below use its position, counted
// from 0. New messages belong at the end, or the indexes must be changed.
TEST(ConferenceForecastTest, PredictsWhatTheGatewayThenDoes) {
  const std::vector<FixtureMessage> messages = {
      {.fromName = "Mike Waters", .toName = "jdoe@Example.COM", .subject = "Meeting"},
      {.fromName = "Linda Hale", .toName = "uunet!host!kathy", .subject = "Quilts"},
      {.fromName = "Karen Lee", .toName = "robert.fischer", .subject = "@physics.example.edu Draft"},
      {.fromName = "Tom Reed", .toName = "Acme Hardware", .subject = "@FAX 1-555-0142 Order"},
      {.fromName = "Tom Reed", .toName = "John Smith", .subject = "@fax 12-34"},
      {.fromName = "Bob Jones", .toName = "comp.os.msdos.misc", .subject = "@NEWS FOSSIL?"},
      {.fromName = "Bob", .toName = "bob@x.example", .subject = "Sent", .sentFlag = 1},
      {.fromName = "Bob", .toName = "bob@x.example", .subject = "Second", .secondFlag = 1},
      {.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: Meeting"},
      // Fixed up first, then exported by its subject with the new name.
      {.fromName = "a@b.example", .toName = "henry smith ii", .subject = "@c.example Hi"},
      {.fromName = "k@m.example", .toName = "Linda Hale", .subject = "Re: Quilts"},
      {.fromName = "Karen Lee", .toName = "Tom Reed", .subject = "Local"},
      {.fromName = "Eve", .toName = "eve@x.example\r\nBcc: all", .subject = "Control\x01 bytes"},
  };
  TempDir dir;
  LayOutBbs(dir.path(), messages,
            {"FaxServiceDomain = fax.example", "NewsGatewayDomain = @news.example"});
  // From here on LoadSettings, the forecast and the gateway program all work in G.
  ScopedChdir in(dir.path() / "G");

  ConferenceForecast before = ForecastConference(LoadSettings().gateway);
  ASSERT_EQ(before.records.size(), messages.size());
  // The three counts add up to 14 for 13 messages, because record 9 is both fixed up and exported.
  // Exported are records 0 to 5, 9 and 12; only fixed up is 8; untouched are 6, 7, 10 and 11.
  EXPECT_EQ(before.exports, 8u);
  EXPECT_EQ(before.fixUps, 2u);
  EXPECT_EQ(before.untouched, 4u);
  EXPECT_EQ(before.records[9].properName, "Henry Smith II");
  // The address keeps the name in lower case, while properName has the capitals, with "II" kept
  // whole.
  EXPECT_EQ(before.records[9].address, "henry smith ii@c.example");
  EXPECT_EQ(before.records[6].why, "already sent");
  EXPECT_EQ(before.records[7].why, "second flag set");
  EXPECT_EQ(before.records[10].why, "from the Internet, name already in proper case");
  EXPECT_EQ(before.records[11].why, "local message");

  // The run changes the message base, so the forecast above has to be complete by now.
  ASSERT_EQ(testing::RunProgram(WIREPOST_PROGRAM, fs::current_path()).status, 0);

  std::vector<Exported> exported = ReadExports(dir.path() / "NM");
  std::vector<Exported> predicted;
  // Predictions are gathered in record order and the exports in order of their file numbers.
  // Comparing them pairwise therefore also checks that the gateway numbers its netmail in record
  // order.
  for (const RecordForecast& r : before.records) {
    if (r.exports) predicted.push_back({r.address, r.netmailSubject});
  }
  ASSERT_EQ(exported.size(), predicted.size());
  for (std::size_t i = 0; i < predicted.size(); ++i) {
    EXPECT_EQ(exported[i].address, predicted[i].address) << "export " << i;
    EXPECT_EQ(exported[i].subject, predicted[i].subject) << "export " << i;
  }
  ConferenceForecast after = ForecastConference(LoadSettings().gateway);
  for (const RecordForecast& r : before.records) {
    if (r.fixUp) {
      // The name is read back from the message base, so this shows that the gateway stored the
      // very spelling foretold.
      EXPECT_EQ(after.records[r.record].toName, r.properName) << "record " << r.record;
    }
  }
  // A second run would find nothing to do: exported messages are not sent twice, and corrected
  // names need no further correction.
  EXPECT_EQ(after.exports, 0u);
  EXPECT_EQ(after.fixUps, 0u);
}

TEST(GateLogTableTest, MessagesAndTheTotalsOfEachResult) {
  GateLogTable table = TabulateGateLog({
      "12-24-2026 10:11:12 send 17 Mike.Waters@bbs.example.org jdoe@example.com 1834 sent",
      "12-24-2026 10:11:13 send 18 - jdoe 2104 bad not a valid mailbox: jdoe",
      "12-24-2026 10:12:40 receive 6597B2D8.PKT jdoe@example.com Mike.Waters@bbs.example.org 5120 delivered",
      "12-24-2026 10:13:00 send 19 Karen.Lee@bbs.example.org x@example.com 700 sent",
      "a line of something else",
  });
  EXPECT_EQ(table.entries.size(), 4u);
  // The keys join direction and result, so the two sent messages share one entry. The reason after
  // "bad" is not part of the key.
  EXPECT_EQ(table.totals, (std::map<std::string, std::uint64_t>{{"receive delivered", 1}, {"send bad", 1}, {"send sent", 2}}));
  // Only sent messages count: 1834 + 700 = 2534, without the 2104 bytes of the bad one.
  EXPECT_EQ(table.bytesSent, 2534u);
  EXPECT_EQ(table.bytesReceived, 5120u);
  EXPECT_EQ(table.strayLines, 1u);
  std::string text = GateLogTableText(table);
  EXPECT_NE(text.find("    not a valid mailbox: jdoe\n"), std::string::npos) << text;
  EXPECT_NE(text.find("  send sent            2\n"), std::string::npos) << text;
  EXPECT_NE(text.find("1 lines not in the log's form"), std::string::npos) << text;
}

TEST(LogTableTest, RunsAndTheBulletinsTotals) {
  LogTable table = TabulateLog({
      "stray line",
      "Wirepost started on 03-05-1995 at 21:00:00",
      "> 2 messages sent",
      "< 1 messages received",
      "Wirepost stopped on 03-05-1995 at 21:00:04",
      "-----------------------------------------------------",
      "Wirepost started on 03-06-1995 at 03:15:00",
      "Wirepost started on 03-07-1995 at 03:15:00",
      "> 40000 messages sent",
      "< 0 messages received",
      "Wirepost stopped on 03-07-1995 at 03:15:09",
  });
  ASSERT_EQ(table.runs.size(), 3u);
  EXPECT_EQ(table.runs[0].started, "03-05-1995 at 21:00:00");
  EXPECT_EQ(table.runs[0].stopped, "03-05-1995 at 21:00:04");
  EXPECT_EQ(table.runs[0].sent, 2);
  EXPECT_EQ(table.runs[0].received, 1);
  // The second run has no stop line before the next start. It must still be kept as a run of its
  // own, with an empty stop time and zero counts, and the text shows it as cut short.
  EXPECT_EQ(table.runs[1].stopped, "");
  EXPECT_EQ(table.runs[1].sent, 0);
  // 40000 does not fit a signed 16-bit number, so this also guards the width of the counters and
  // of the total, 2 + 0 + 40000.
  EXPECT_EQ(table.runs[2].sent, 40000);
  EXPECT_EQ(table.sent, 40002);
  EXPECT_EQ(table.received, 1);
  EXPECT_EQ(table.startDate, "03-05-95");
  EXPECT_EQ(table.endDate, "03-07-95");
  // Just the first line is stray; the row of dashes between runs belongs to the log's form.
  EXPECT_EQ(table.strayLines, 1u);
  std::string text = LogTableText(table);
  EXPECT_NE(text.find("(cut short)"), std::string::npos) << text;
  EXPECT_NE(text.find("Total: 3 runs, 40002 sent, 1 received, from 03-05-95 to 03-07-95"), std::string::npos) << text;
}

TEST(ConfigCheckTest, NamesEveryProblemInOnePass) {
  TempDir dir;
  LayOutBbs(dir.path(), {{.fromName = "A", .toName = "b@c"}}, {});
  ScopedChdir in(dir.path() / "G");
  {
    ConfigCheck good = CheckConfigurationSet();
    // LayOutBbs writes neither of these two files, so a set-up that is otherwise in order reports
    // exactly them.
    std::vector<std::string> expected = {"WIRESTAT.CFG: missing", "MAILTIPS.TXT: missing"};
    EXPECT_EQ(good.problems, expected);
  }
  fixtures::WriteTextFile("WIREPOST.INI", {"[Drives]", "C = ..", "[Gateway]", "NetmailNameCase = mixed",
                                           "Kludges = MSGID", "Kludges = CHRS", "Colour = blue"});
  // One line short of the nine that LayOutBbs writes, with two malformed addresses: "1234" has
  // neither colon nor slash, ":1/31" nothing before its colon.
  fixtures::WriteTextFile("WIREPOST.CFG", {"Test BBS", "C:\\SF", "7", "1234", ":1/31", "CRASH", "NO", "C:\\NM"});
  fixtures::WriteTextFile("WIRESTAT.CFG", {"C:\\NOWHERE\\INETMAIL", "INETTIPS", "fidonet.org", ""});
  fixtures::WriteTextFile("MAILTIPS.TXT", {"heading", "\\only tip"});
  ConfigCheck bad = CheckConfigurationSet();
  // Only the start of each problem is compared, but the order counts: file by file, and by line
  // within a file.
  const char* expected[] = {
      "WIREPOST.INI line 4: NetmailNameCase is upper or lower",
      "WIREPOST.INI line 7: unknown key",
      "WIREPOST.CFG: 8 lines",
      "WIREPOST.CFG line 4: \"Illegal Address - Line 4 of WIREPOST.CFG\": 1234",
      "WIREPOST.CFG line 5: \"Illegal Address - Line 5 of WIREPOST.CFG\": :1/31",
      "WIRESTAT.CFG line 1 (bulletin directory)",
      "MAILTIPS.TXT: 1 tips",
  };
  ASSERT_EQ(bad.problems.size(), std::size(expected)) << ConfigCheckText(bad);
  for (std::size_t i = 0; i < bad.problems.size(); ++i) {
    EXPECT_TRUE(bad.problems[i].starts_with(expected[i])) << bad.problems[i];
  }
  // The key given twice shows once the lines are right one by one.
  fixtures::WriteTextFile("WIREPOST.INI", {"[Drives]", "C = ..", "[Gateway]", "Kludges = MSGID", "Kludges = CHRS"});
  // The other three files are still faulty, so problems[0] is the right one only because
  // WIREPOST.INI is checked first.
  ConfigCheck twice = CheckConfigurationSet();
  ASSERT_FALSE(twice.problems.empty());
  EXPECT_NE(twice.problems[0].find("this key is given twice"), std::string::npos) << twice.problems[0];
}

TEST(BulletinPreviewTest, ShowsTheCallersNameAndDropsTheBbsCodes) {
  // Byte 16 hex becomes the name, the other control codes vanish, and the line end stays.
  EXPECT_EQ(WithPlaceholders("\x0c\x02Your address: \x16@f567.n234\r\n\x06\x19\x10", "John Doe"),
            "Your address: John Doe@f567.n234\r\n");
  std::string shown = BulletinForTerminal("\x0c\x02\x16 hello");
  // Looks for a part of the text, not the whole, so anything the terminal form adds around it does
  // no harm.
  EXPECT_NE(shown.find(std::string(kPlaceholderCaller) + " hello"), std::string::npos) << shown;
}

TEST(BulletinPreviewTest, RendersAPngWhenBuiltWithLibansilove) {
  // The same question the png command asks; without the library there is nothing to test, which is
  // no failure.
  if (!CanRenderPng()) GTEST_SKIP() << "built without libansilove";
  TempDir dir;
  fs::path png = dir.path() / "b.png";
  ASSERT_EQ(RenderBulletinPng("\x02\x1b[1;34m\xb2\xb2 Hello \x16\r\n", png.string()), "");
  std::string bytes = ReadFile(png);
  // More than the 8 bytes of the PNG signature, so a file with the signature alone does not pass.
  ASSERT_GT(bytes.size(), 8u);
  EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
}

}  // namespace
}  // namespace wirepost
