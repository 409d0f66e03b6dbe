/*
 * Runs log lines through ScanLogLine and whole files through ScanActivityLog, and compares the
 * totals. Scanned carries one LogTotals through its lines, so that rules about the first or last
 * line show, and Summary folds the four fields into one string for a single comparison. The file
 * tests work in a temporary directory, where they write their own WIREPOST.LOG.
 */
#include "bulletins/log_scan.h"

#include <functional>

#include <gtest/gtest.h>

#include "gateway/activity_log.h"
#include "host/fatal_error.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

using testing::ErrorOf;

using Lines = std::vector<std::string>;

LogTotals Scanned(const Lines& lines) {
  LogTotals totals;
  for (const std::string& line : lines) ScanLogLine(line, totals);
  return totals;
}

std::string Summary(const LogTotals& t) {
  return "[" + t.startDateText + "|" + t.endDateText + "] >" + std::to_string(t.sent) + " <" +
         std::to_string(t.received);
}

// Dates are taken by column and not searched for. In "Wirepost starting up on 01-02-1994" columns
// 21 to 26 hold " on 01" and columns 29 and 30 hold "2-", hence " on 012-". A line of 28
// characters has no columns 29 and 30, so only "03-05-" is left.
TEST(LogScanTest, TheThreeRules) {
  // In ">5 messages sent" the 5 stands in column 2; reading starts at the blank in column 3 and
  // meets the "m", so the count is 0. In "<-3" the minus sign lies before column 3 and is not
  // seen, which leaves 3.
  struct Case {
    const char* what;
    Lines lines;
    std::string expected;
  } cases[] = {
      {"a complete run",
       {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent", "< 2 messages received",
        "Wirepost stopped on 03-05-1995 at 04:00:09", std::string(53, '-')},
       "[03-05-95|03-05-95] >7 <2"},
      {"the first start line and the last stop line win",
       {"Wirepost started on 01-02-1994 at 04:00:01", "Wirepost stopped on 01-02-1994 at 04:00:02",
        "Wirepost started on 06-07-1995 at 04:00:01", "Wirepost stopped on 06-07-1995 at 04:00:02",
        "Wirepost started on 11-12-1996 at 04:00:01", "Wirepost stopped on 11-12-1996 at 04:00:02"},
       "[01-02-94|11-12-96] >0 <0"},
      {"counts 7 and 12 add up", {"> 7 messages sent", "> 12 messages sent"}, "[|] >19 <0"},
      {"the received sum may pass four digits", {"< 12000 messages received", "< 345 messages received"},
       "[|] >0 <12345"},
      {"a first m within three characters adds nothing", {">m 12 messages sent", "< m 5 messages received"}, "[|] >0 <0"},
      {"an m right after the number ends it", {">  42messages sent"}, "[|] >42 <0"},
      {"an m at column 4 is beyond column 3", {"> 5messages sent"}, "[|] >5 <0"},
      {"a line without an m adds nothing", {"> 99 sent"}, "[|] >0 <0"},
      {"the number is read from column 3 on", {">5 messages sent", "<-3 messages received"}, "[|] >0 <3"},
      {"the prefixes are exact in case", {"wirepost started on 01-02-1994 at 04:00:01", "WIREPOST sto"},
       "[|] >0 <0"},
      {"12 characters of prefix are enough", {"Wirepost starting up on 01-02-1994 at 04:00:01"},
       "[ on 012-|] >0 <0"},
      {"a start line cut within its date gives what it has", {"Wirepost started on 03-05-19"}, "[03-05-|] >0 <0"},
      {"a start line that holds no date leaves room for the next one",
       {"Wirepost started", "Wirepost started on 06-07-1995 at 04:00:01"}, "[06-07-95|] >0 <0"},
      {"other lines are skipped",
       {"", "-----", "Wirepost", " > 5 messages sent", "Some note the sysop typed in"}, "[|] >0 <0"},
  };
  for (const Case& c : cases) EXPECT_EQ(Summary(Scanned(c.lines)), c.expected) << c.what;
}

// The lines come from the gateway's own functions, so a change to their layout that moves a date
// or a count fails here. 7 + 32768 makes 32775.
TEST(LogScanTest, ReadsWhatTheGatewayWrites) {
  DateTime start{1995, 3, 5, 4, 0, 1}, stop{1996, 12, 21, 23, 59, 59};
  LogTotals t = Scanned({ActivityStartLine(start), ActivitySentLine(7), ActivityReceivedLine(0),
                         ActivityStopLine(start), ActivitySeparatorLine(), ActivityStartLine(stop),
                         ActivitySentLine(32768), ActivityReceivedLine(40000), ActivityStopLine(stop),
                         ActivitySeparatorLine()});
  EXPECT_EQ(Summary(t), "[03-05-95|12-21-96] >32775 <40000");
}

// The two sums reach the limit by different ways: the row of nines is held while its digits are
// read, whereas 9223372036854775807 is read exactly and only adding 1 to it meets the limit in
// AddTo.
TEST(LogScanTest, SumsBeyondSixtyFourBitsStayAtTheLargest) {
  LogTotals t = Scanned({"> 99999999999999999999999 messages sent", "> 1 messages sent",
                         "< 9223372036854775807 messages received", "< 1 messages received"});
  EXPECT_EQ(t.sent, INT64_MAX);
  EXPECT_EQ(t.received, INT64_MAX);
}

class LogFileTest : public ::testing::Test {
 protected:
  // The order of the two members matters: cd_ is built from dir_'s path, and is destroyed before
  // dir_.
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(LogFileTest, ScansTheLogToItsEnd) {
  // The file mixes CR LF with bare LF and has no line end after its last line, which must still
  // set the end date.
  fixtures::WriteBytes("WIREPOST.LOG",
                       "Wirepost started on 03-05-1995 at 04:00:01\r\n> 7 messages sent\r\n"
                       "< 2 messages received\r\nWirepost stopped on 03-05-1995 at 04:00:09\r\n"
                       "Wirepost started on 03-06-1995 at 04:00:01\n> 12 messages sent\n"
                       "Wirepost stopped on 03-06-1995 at 04:00:09");
  EXPECT_EQ(Summary(ScanActivityLog()), "[03-05-95|03-06-95] >19 <2");
}

TEST_F(LogFileTest, AMissingLogIsAConfigurationErrorAndAnEmptyOneErrorSixtyTwo) {
  // This call has to come first, while the new directory holds no log yet.
  EXPECT_EQ(ErrorOf([] { ScanActivityLog(); }), "WIREPOST.LOG is missing!");
  fixtures::WriteBytes("WIREPOST.LOG", "");
  EXPECT_EQ(ErrorOf([] { ScanActivityLog(); }), "#62");
}

}  // namespace
}  // namespace wirepost
