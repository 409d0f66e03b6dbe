/*
 * Builds each log line as text without its line end, then appends whole blocks of lines to the
 * log, adding CR LF as it writes.
 */
#include "gateway/activity_log.h"

#include "host/host.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::size_t kSeparatorLength = 53;

std::string StampLine(const char* prefix, const DateTime& now) {
  return std::string(prefix) + DateText(now) + " at " + TimeText(now);
}

void AppendLines(const std::string& lines) {
  // The first run creates the file; an existing log must be opened for appending, or the earlier
  // runs' lines would be lost.
  host::Disposition how = host::FileExists(kActivityLogFile) ? host::Disposition::kAppend
                                                             : host::Disposition::kCreateTruncate;
  host::File log = host::File::Open(kActivityLogFile, host::Access::kWrite,
                                    host::Sharing::kDenyNone, how);
  log.Write(lines);
  log.Close();
}

}  // namespace

std::string ActivityStartLine(const DateTime& now) { return StampLine("Wirepost started on ", now); }
std::string ActivityStopLine(const DateTime& now) { return StampLine("Wirepost stopped on ", now); }
// NumberItem brings the blank before the number: 12 gives "> 12 messages sent", with the digits
// from column 3.
std::string ActivitySentLine(std::int64_t sent) { return ">" + NumberItem(sent) + " messages sent"; }
std::string ActivityReceivedLine(std::int64_t received) {
  return "<" + NumberItem(received) + " messages received";
}
std::string ActivitySeparatorLine() { return std::string(kSeparatorLength, '-'); }

void WriteStartLine() { AppendLines(ActivityStartLine(host::Now()) + "\r\n"); }

void WriteEndLines(std::int64_t sent, std::int64_t received) {
  // The four lines go out in one write, so they follow each other directly in the log.
  AppendLines(ActivitySentLine(sent) + "\r\n" + ActivityReceivedLine(received) + "\r\n" +
              ActivityStopLine(host::Now()) + "\r\n" + ActivitySeparatorLine() + "\r\n");
}

}  // namespace wirepost
