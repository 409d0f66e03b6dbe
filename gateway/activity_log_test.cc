/*
 * Checks the log twice over: first each line builder's text against literal strings, then the file
 * that the two writers leave in an empty temporary directory. The second test replaces the clock
 * with a fixed one, so that the whole file can be compared byte for byte.
 */
#include "gateway/activity_log.h"

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

// Hour, minute and second have one digit each, which shows that they are padded: 9:8:7 must come
// out as 09:08:07.
const DateTime kWhen{1995, 12, 21, 9, 8, 7};

TEST(ActivityLogTest, LinesKeepTheColumnsTheReaderRelies) {
  std::string start = ActivityStartLine(kWhen);
  EXPECT_EQ(start, "Wirepost started on 12-21-1995 at 09:08:07");
  EXPECT_EQ(ActivityStopLine(kWhen), "Wirepost stopped on 12-21-1995 at 09:08:07");
  EXPECT_EQ(start.size(), 42u);
  EXPECT_EQ(start.substr(20, 10), "12-21-1995");  // columns 21-30
  EXPECT_EQ(ActivitySeparatorLine(), std::string(53, '-'));
  struct Case {
    std::int64_t count;
    const char* sent;
    const char* received;
  } cases[] = {
      {0, "> 0 messages sent", "< 0 messages received"},
      {12, "> 12 messages sent", "< 12 messages received"},
      {40000, "> 40000 messages sent", "< 40000 messages received"},  // beyond 16 bits: the plain number
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ActivitySentLine(c.count), c.sent);
    EXPECT_EQ(ActivityReceivedLine(c.count), c.received);
  }
}

DateTime FixedClock() { return kWhen; }

TEST(ActivityLogTest, AppendedInBlocks) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  host::InstallClock(FixedClock);
  // The first call has to create the file and the second must keep what it holds; a start line
  // without end lines is what a run that ended early leaves.
  WriteStartLine();
  WriteStartLine();
  WriteEndLines(3, 1);
  host::InstallClock(nullptr);
  EXPECT_EQ(fixtures::ReadBytes("WIREPOST.LOG"),
            "Wirepost started on 12-21-1995 at 09:08:07\r\n"
            "Wirepost started on 12-21-1995 at 09:08:07\r\n"
            "> 3 messages sent\r\n"
            "< 1 messages received\r\n"
            "Wirepost stopped on 12-21-1995 at 09:08:07\r\n" +
                std::string(53, '-') + "\r\n");
}

}  // namespace
}  // namespace wirepost
