// WIREPOST.LOG, the activity log: appended by every gateway run, never
// rewritten, and read by the bulletin generator. A complete run adds
//
//   Wirepost started on MM-DD-YYYY at HH:MM:SS     42 characters
//   > n messages sent
//   < n messages received
//   Wirepost stopped on MM-DD-YYYY at HH:MM:SS     42 characters
//   -----------------------------------------------------   53 hyphens
//
// and a run that ends early leaves only its start line. The reader relies on
// the columns: the 12-character prefixes "Wirepost sta"/"Wirepost sto", the
// date at columns 21-30, a count's digits from column 3 and no "m" before the
// word "messages".
#ifndef WIREPOST_GATEWAY_ACTIVITY_LOG_H_
#define WIREPOST_GATEWAY_ACTIVITY_LOG_H_

#include <cstdint>
#include <string>

#include "host/date_time.h"

namespace wirepost {

inline constexpr const char* kActivityLogFile = "WIREPOST.LOG";

std::string ActivityStartLine(const DateTime& now);
std::string ActivityStopLine(const DateTime& now);
// Counts are 64-bit: a count beyond 32767 is written as its plain number.
std::string ActivitySentLine(std::int64_t sent);
std::string ActivityReceivedLine(std::int64_t received);
std::string ActivitySeparatorLine();

void WriteStartLine();
void WriteEndLines(std::int64_t sent, std::int64_t received);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_ACTIVITY_LOG_H_
