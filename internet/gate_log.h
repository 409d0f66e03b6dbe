// WIREGATE.LOG, the Internet gateway's log in the gateway directory: one
// line for every message it handles, appended, CR LF, for the sysop and for
// awk. Blanks separate the fields; a field has none of its own, and one
// that is empty is "-":
//
//   12-24-2026 10:11:12 send 17 Mike.Waters@bbs.example.org jdoe@example.com 1834 sent
//   12-24-2026 10:11:13 send 18 Mike.Waters@bbs.example.org - 2104 bad not a valid mailbox: jdoe
//   12-24-2026 10:12:40 receive 6B2F0001.PKT jdoe@example.com Mike.Waters@bbs.example.org 5120 delivered
//
//   1 date  2 time  3 what (send, receive, notice)  4 the file: the n.MSG's
//   number, or the netmail written  5 sender  6 recipient  7 size in bytes
//   8 result: sent, deferred (kept for the next run), bad (moved to BAD),
//   delivered, refused (too large), written (a notice)  9.. the reason
//
// It is not WIREPOST.LOG, whose columns the bulletin generator reads.
#ifndef WIREPOST_INTERNET_GATE_LOG_H_
#define WIREPOST_INTERNET_GATE_LOG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "host/date_time.h"
#include "host/host.h"

namespace wirepost {

inline constexpr const char* kGateLogFile = "WIREGATE.LOG";

struct GateLogEntry {
  DateTime when{};
  std::string what{};
  std::string file{};
  std::string sender{};
  std::string recipient{};
  std::uint64_t size = 0;
  std::string result{};
  std::string reason{};
};

// The line without its CR LF: bytes outside printable ASCII become "?", so
// that nothing from a message can end the line or split a field.
std::string GateLogLine(const GateLogEntry& entry);

// Nothing for a line that is not in the form above.
std::optional<GateLogEntry> ParseGateLogLine(std::string_view line);

// The log as a run writes it: opened at its first line and kept open for the
// run, so that a queue of a thousand messages opens it once. Each line is
// appended at the host's time, in one write. A log that cannot be written is
// said on standard error and does not end the run: by then the message has
// been handed over or written, and a run that failed for its log line would
// make the mail system deliver it a second time.
class GateLog {
 public:
  void Append(GateLogEntry entry);

 private:
  host::File file_;
};

// One line, the file opened for it alone.
void AppendGateLog(GateLogEntry entry);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_GATE_LOG_H_
