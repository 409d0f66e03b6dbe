/*
 * Checks the log's format in memory, then its writing to a real file in a temporary directory. The
 * first test formats two entries, one of them with hostile text, parses them back and tries lines
 * that must be refused. The second fixes the clock so that the file's bytes can be compared
 * exactly.
 */
#include "internet/gate_log.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

TEST(GateLogTest, OneLineOfFieldsThatNothingFromAMessageCanSplit) {
  GateLogEntry sent{{2026, 12, 24, 10, 11, 12}, "send", "17", "Mike.Waters@bbs.example.org", "jdoe@example.com",
                    1834, "sent", ""};
  EXPECT_EQ(GateLogLine(sent), "12-24-2026 10:11:12 send 17 Mike.Waters@bbs.example.org jdoe@example.com 1834 sent");
  GateLogEntry bad{{2026, 12, 24, 10, 11, 13}, "send", "18", "", "john doe@x\r\ny", 2104, "bad",
                   "not a valid mailbox: john doe@x\r\nyé"};
  EXPECT_EQ(GateLogLine(bad),
            "12-24-2026 10:11:13 send 18 - john_doe@x??y 2104 bad not a valid mailbox: john doe@x??y??");
  for (const GateLogEntry& e : {sent, bad}) {
    std::optional<GateLogEntry> back = ParseGateLogLine(GateLogLine(e));
    ASSERT_TRUE(back) << GateLogLine(e);
    EXPECT_EQ(back->what, e.what);
    EXPECT_EQ(back->file, e.file);
    EXPECT_EQ(back->size, e.size);
    EXPECT_EQ(back->result, e.result);
    EXPECT_EQ(back->when.second, e.when.second);
  }
  EXPECT_EQ(ParseGateLogLine(GateLogLine(bad))->reason, "not a valid mailbox: john doe@x??y??");
  // Eight fields, so the count passes and it is the "x" in the size's place that fails.
  EXPECT_FALSE(ParseGateLogLine("12-24-2026 10:11:13 send 18 - - x bad"));  // no size
  EXPECT_FALSE(ParseGateLogLine("some text"));
  EXPECT_FALSE(ParseGateLogLine(""));
}

TEST(GateLogTest, LinesAreAppendedWithCrLf) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  // Append takes its time from the host, so setting when in the entries would not help.
  host::InstallClock([] { return DateTime{2026, 12, 24, 1, 2, 3}; });
  AppendGateLog({.what = "send", .file = "1", .size = 5, .result = "sent"});
  // A second, separate opening of the file: the first line must survive it.
  AppendGateLog({.what = "receive", .file = "0000002A.PKT", .size = 6, .result = "delivered"});
  host::InstallClock(nullptr);
  EXPECT_EQ(fixtures::ReadBytes("WIREGATE.LOG"),
            "12-24-2026 01:02:03 send 1 - - 5 sent\r\n12-24-2026 01:02:03 receive 0000002A.PKT - - 6 delivered\r\n");
  // A log that cannot be written ends nothing.
  std::filesystem::remove("WIREGATE.LOG");
  // A directory of the log's name makes opening it for writing fail.
  std::filesystem::create_directory("WIREGATE.LOG");
  EXPECT_NO_THROW(AppendGateLog({.what = "send", .file = "2", .size = 5, .result = "sent"}));
}

}  // namespace
}  // namespace wirepost
