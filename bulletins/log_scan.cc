#include "bulletins/log_scan.h"

#include <limits>

#include "gateway/activity_log.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kStartPrefix = "Wirepost sta";
constexpr std::string_view kStopPrefix = "Wirepost sto";
constexpr std::size_t kMonthDayColumn = 21;  // 1-based, as the log's columns are counted
constexpr std::size_t kMonthDayLength = 6;   // MM-DD-
constexpr std::size_t kYearDigitsColumn = 29;
constexpr std::size_t kYearDigitsLength = 2;
constexpr std::size_t kCountColumn = 3;
constexpr std::int64_t kMostSum = std::numeric_limits<std::int64_t>::max();

// Columns [column, column + length) of the line, as far as the line goes.
std::string_view Columns(std::string_view line, std::size_t column, std::size_t length) {
  return column - 1 < line.size() ? line.substr(column - 1, length) : std::string_view();
}

// Every run's stop line sets the end date: it is built in place, in the
// string's own storage.
void SetLogDateText(std::string& text, std::string_view line) {
  text.assign(Columns(line, kMonthDayColumn, kMonthDayLength));
  text.append(Columns(line, kYearDigitsColumn, kYearDigitsLength));
}

// Blanks skipped, then the decimal digits. A number past the 64-bit range
// is held at the largest one rather than wrapping around.
std::int64_t LeadingNumber(std::string_view text) {
  std::size_t i = text.find_first_not_of(' ');
  std::int64_t value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    int digit = text[i] - '0';
    value = value > (kMostSum - digit) / 10 ? kMostSum : value * 10 + digit;
  }
  return value;
}

void AddTo(std::int64_t& sum, std::int64_t count) { sum = count > kMostSum - sum ? kMostSum : sum + count; }

}  // namespace

void ScanLogLine(std::string_view line, LogTotals& totals) {
  if (line.starts_with(kStartPrefix) && totals.startDateText.empty()) {
    SetLogDateText(totals.startDateText, line);
  }
  if (line.starts_with(kStopPrefix)) SetLogDateText(totals.endDateText, line);
  if (!line.empty() && (line.front() == '<' || line.front() == '>')) {
    std::size_t m = line.find('m');  // 0-based: beyond column 3 is index 3 or more
    if (m != std::string_view::npos && m >= kCountColumn) {
      // The number stands in the line's first m+1 characters from column 3 on;
      // the "m" itself ends it anyway.
      std::int64_t count = LeadingNumber(Columns(line, kCountColumn, m + 1));
      AddTo(line.front() == '<' ? totals.received : totals.sent, count);
    }
  }
}

LogTotals ScanActivityLog() {
  if (!host::FileExists(kActivityLogFile)) ConfigErrorExit(kActivityLogMissing);
  host::File file = host::File::Open(kActivityLogFile, host::Access::kRead,
                                     host::Sharing::kDenyNone, host::Disposition::kOpenExisting);
  host::LineReader reader(file);
  LogTotals totals;
  // The first line is read before the end is tested: an empty log is
  // error 62, as reading any input past its end is.
  do {
    ScanLogLine(reader.ReadLineView(), totals);
  } while (!reader.AtEnd());
  file.Close();
  return totals;
}

}  // namespace wirepost
