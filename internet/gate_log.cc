/*
 * Turns log entries into lines, reads such lines back, and appends them to the log file.
 * GateLogLine and ParseGateLogLine must agree on the order and number of fields, so a change to
 * one needs the same change in the other. Writing goes through GateLog::Append, which stamps the
 * time, formats the line and then opens the file if it is not open yet. Cleaning loses
 * information: a replaced byte or blank does not come back when the line is parsed.
 */
#include "internet/gate_log.h"

#include <vector>

#include "host/fatal_error.h"
#include "host/text.h"

namespace wirepost {
namespace {

// Date and time count as two. What follows the eighth blank is the reason, which may therefore
// keep its own blanks.
constexpr std::size_t kFieldsBeforeReason = 8;

std::string Printable(std::string_view text) {
  std::string out;
  for (char c : text) out += static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126 ? '?' : c;
  return out;
}

// One field: printable, no blank, "-" for nothing.
std::string Field(std::string_view text) {
  std::string field = Printable(text);
  for (char& c : field) {
    if (c == ' ') c = '_';
  }
  return field.empty() ? "-" : field;
}

// The lengths are checked first, so each substr is in range and no number has more than four
// digits. A part with a non-digit becomes -1, which the range checks below turn away.
std::optional<DateTime> ParseDateAndTime(std::string_view date, std::string_view time) {
  auto number = [](std::string_view digits) {
    int v = 0;
    for (char c : digits) {
      if (!IsAsciiDigit(c)) return -1;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  if (date.size() != 10 || date[2] != '-' || date[5] != '-' || time.size() != 8 || time[2] != ':' || time[5] != ':') {
    return std::nullopt;
  }
  DateTime t{number(date.substr(6, 4)), number(date.substr(0, 2)), number(date.substr(3, 2)),
             number(time.substr(0, 2)), number(time.substr(3, 2)), number(time.substr(6, 2))};
  if (t.year < 0 || t.month < 1 || t.month > 12 || t.day < 1 || t.day > 31 || t.hour < 0 || t.minute < 0 ||
      t.second < 0) {
    return std::nullopt;
  }
  return t;
}

}  // namespace

std::string GateLogLine(const GateLogEntry& e) {
  std::string line = DateText(e.when) + " " + TimeText(e.when) + " " + Field(e.what) + " " + Field(e.file) + " " +
                     Field(e.sender) + " " + Field(e.recipient) + " " + std::to_string(e.size) + " " +
                     Field(e.result);
  if (!e.reason.empty()) line += " " + Printable(e.reason);
  return line;
}

std::optional<GateLogEntry> ParseGateLogLine(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t at = 0;
  // Once the line is used up, at is one past its size, which ends the loop and later tells that no
  // reason follows. An empty line gives one empty field and so fails the count.
  while (fields.size() < kFieldsBeforeReason && at <= line.size()) {
    std::size_t end = line.find(' ', at);
    fields.push_back(line.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at));
    at = end == std::string_view::npos ? line.size() + 1 : end + 1;
  }
  if (fields.size() != kFieldsBeforeReason) return std::nullopt;
  std::optional<DateTime> when = ParseDateAndTime(fields[0], fields[1]);
  // Nineteen digits always fit in 64 bits (the largest value has twenty), so std::stoull below
  // cannot throw.
  if (!when || fields[6].empty() || fields[6].find_first_not_of("0123456789") != std::string_view::npos ||
      fields[6].size() > 19) {
    return std::nullopt;
  }
  auto value = [](std::string_view f) { return f == "-" ? std::string() : std::string(f); };
  GateLogEntry e{*when,  value(fields[2]), value(fields[3]), value(fields[4]), value(fields[5]),
                 std::stoull(std::string(fields[6])), value(fields[7]), {}};
  if (at <= line.size()) e.reason = std::string(line.substr(at));
  return e;
}

// Whatever time the caller put in the entry is overwritten.
void GateLog::Append(GateLogEntry entry) {
  entry.when = host::Now();
  std::string line = GateLogLine(entry);
  try {
    // If opening throws, file_ stays closed and the next Append tries again.
    if (!file_.IsOpen()) {
      file_ = host::File::Open(kGateLogFile, host::Access::kWrite, host::Sharing::kDenyNone,
                               host::Disposition::kAppend);
    }
    file_.Write(line + "\r\n");
  } catch (const FatalError& e) {
    host::WriteStderr("wiregate: cannot write " + std::string(kGateLogFile) + " (" + e.detail() + "): " + line + "\n");
  }
}

// The temporary GateLog ends with this statement, and its file with it.
void AppendGateLog(GateLogEntry entry) { GateLog().Append(std::move(entry)); }

}  // namespace wirepost
