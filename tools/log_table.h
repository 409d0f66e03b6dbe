// WIREPOST.LOG as a table of runs and the totals that the bulletins show.
// Each line is read by the bulletin generator's own rules (ScanLogLine), so
// the totals here are the bulletins' totals.
#ifndef WIREPOST_TOOLS_LOG_TABLE_H_
#define WIREPOST_TOOLS_LOG_TABLE_H_

#include <cstdint>
#include <string>
#include <vector>

namespace wirepost {

struct LoggedRun {
  std::string started;  // the start line's "MM-DD-YYYY at HH:MM:SS"
  std::string stopped{};  // the same of its stop line; empty: cut short
  std::int64_t sent = 0, received = 0;
};

struct LogTable {
  std::vector<LoggedRun> runs;
  std::int64_t sent = 0, received = 0;
  std::string startDate, endDate;  // MM-DD-YY, as the activity bulletin has them
  std::uint64_t strayLines = 0;    // lines before the first start line
};

// REQUIRES: lines are the log's lines without their line ends.
LogTable TabulateLog(const std::vector<std::string>& lines);
std::string LogTableText(const LogTable& table);

}  // namespace wirepost

#endif  // WIREPOST_TOOLS_LOG_TABLE_H_
