// WIREGATE.LOG as a table of the messages the Internet gateway handled,
// with the totals of each result.
#ifndef WIREPOST_TOOLS_GATE_LOG_TABLE_H_
#define WIREPOST_TOOLS_GATE_LOG_TABLE_H_

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "internet/gate_log.h"

namespace wirepost {

struct GateLogTable {
  std::vector<GateLogEntry> entries;
  std::map<std::string, std::uint64_t> totals;  // by what and result: "send sent"
  std::uint64_t bytesSent = 0, bytesReceived = 0;
  std::uint64_t strayLines = 0;  // lines not in the log's form
};

// REQUIRES: lines are the log's lines without their line ends.
GateLogTable TabulateGateLog(const std::vector<std::string>& lines);
std::string GateLogTableText(const GateLogTable& table);

}  // namespace wirepost

#endif  // WIREPOST_TOOLS_GATE_LOG_TABLE_H_
