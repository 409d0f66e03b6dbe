/*
 * Turns log lines into entries and running totals, then prints both as text. ParseGateLogLine
 * decides which lines count as entries, and TabulateGateLog keeps them in log order while adding
 * up results and bytes. GateLogTableText works from the finished table alone, so it never reads
 * the log.
 */
#include "tools/gate_log_table.h"

#include <cstdio>

namespace wirepost {

GateLogTable TabulateGateLog(const std::vector<std::string>& lines) {
  GateLogTable table;
  for (const std::string& line : lines) {
    std::optional<GateLogEntry> entry = ParseGateLogLine(line);
    if (!entry) {
      // An empty line is skipped without being counted as stray.
      if (!line.empty()) ++table.strayLines;
      continue;
    }
    ++table.totals[entry->what + " " + entry->result];
    // Sizes are added only for these two outcomes; other entries show in the count of their result
    // alone.
    if (entry->what == "send" && entry->result == "sent") table.bytesSent += entry->size;
    if (entry->what == "receive" && entry->result == "delivered") table.bytesReceived += entry->size;
    // The move comes last because the lines above still read the entry's fields.
    table.entries.push_back(std::move(*entry));
  }
  return table;
}

std::string GateLogTableText(const GateLogTable& table) {
  std::string out;
  char line[512];
  std::snprintf(line, sizeof line, "%-19s %-7s %-12s %-9s %10s  %s\n", "When", "What", "File", "Result", "Bytes",
                "From -> To");
  out += line;
  for (const GateLogEntry& e : table.entries) {
    std::string when = DateText(e.when) + " " + TimeText(e.when);
    std::string route = (e.sender.empty() ? "-" : e.sender) + " -> " + (e.recipient.empty() ? "-" : e.recipient);
    std::snprintf(line, sizeof line, "%-19s %-7s %-12s %-9s %10llu  %s\n", when.c_str(), e.what.c_str(),
                  e.file.c_str(), e.result.c_str(), static_cast<unsigned long long>(e.size), route.c_str());
    out += line;
    if (!e.reason.empty()) out += "    " + e.reason + "\n";
  }
  out += "\nTotals:\n";
  if (table.totals.empty()) out += "  nothing handled yet\n";
  // The map is ordered by key, so the totals print alphabetically, not in log order.
  for (const auto& [what, count] : table.totals) {
    std::snprintf(line, sizeof line, "  %-20s %llu\n", what.c_str(), static_cast<unsigned long long>(count));
    out += line;
  }
  std::snprintf(line, sizeof line, "  bytes sent %llu, bytes received %llu\n",
                static_cast<unsigned long long>(table.bytesSent), static_cast<unsigned long long>(table.bytesReceived));
  out += line;
  if (table.strayLines > 0) out += "  " + std::to_string(table.strayLines) + " lines not in the log's form\n";
  return out;
}

}  // namespace wirepost
