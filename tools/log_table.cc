/*
 * Splits the log into runs, each opened by a start line, and prints them with overall totals. Two
 * tallies go through the same ScanLogLine: one over the whole log, one that starts afresh with
 * each run. LogTableText then formats the finished table.
 */
#include "tools/log_table.h"

#include <cstdio>
#include <string_view>

#include "bulletins/log_scan.h"

namespace wirepost {
namespace {

// Where a start or stop line's date and time begin: "Wirepost started on ".
constexpr std::size_t kWhenColumn = 20;
// Both prefixes are cut at the first letter that tells "started" from "stopped".
constexpr std::string_view kStartPrefix = "Wirepost sta";
constexpr std::string_view kStopPrefix = "Wirepost sto";

// The length test matters because substr throws when its start lies past the end. A shorter line
// gives an empty string.
std::string When(std::string_view line) {
  return line.size() > kWhenColumn ? std::string(line.substr(kWhenColumn)) : std::string();
}

}  // namespace

LogTable TabulateLog(const std::vector<std::string>& lines) {
  LogTable table;
  LogTotals all;
  LogTotals run;
  for (const std::string& line : lines) {
    // This comes before the branches, so lines ahead of the first run still reach the overall
    // totals though no run shows them.
    ScanLogLine(line, all);
    if (std::string_view(line).starts_with(kStartPrefix)) {
      table.runs.push_back({.started = When(line)});
      run = LogTotals{};
      continue;
    }
    if (table.runs.empty()) {
      ++table.strayLines;
      continue;
    }
    ScanLogLine(line, run);
    LoggedRun& current = table.runs.back();
    // Copied after each line, not at the stop line, so a run that was cut short keeps its counts.
    current.sent = run.sent;
    current.received = run.received;
    if (std::string_view(line).starts_with(kStopPrefix)) current.stopped = When(line);
  }
  table.sent = all.sent;
  table.received = all.received;
  table.startDate = all.startDateText;
  table.endDate = all.endDateText;
  return table;
}

std::string LogTableText(const LogTable& table) {
  std::string out = "  run  started                  stopped                   sent  received\n";
  std::size_t n = 0;
  for (const LoggedRun& r : table.runs) {
    char row[160];
    // The increment makes run numbers start at 1.
    std::snprintf(row, sizeof row, "%5zu  %-23s  %-23s %6lld  %8lld\n", ++n, r.started.c_str(),
                  r.stopped.empty() ? "(cut short)" : r.stopped.c_str(), static_cast<long long>(r.sent),
                  static_cast<long long>(r.received));
    out += row;
  }
  char total[200];
  std::snprintf(total, sizeof total, "Total: %zu runs, %lld sent, %lld received, from %s to %s\n",
                table.runs.size(), static_cast<long long>(table.sent), static_cast<long long>(table.received),
                table.startDate.empty() ? "(no start line)" : table.startDate.c_str(),
                table.endDate.empty() ? "(no stop line)" : table.endDate.c_str());
  out += total;
  if (table.strayLines > 0) out += std::to_string(table.strayLines) + " lines before the first run.\n";
  return out;
}

}  // namespace wirepost
