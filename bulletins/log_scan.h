// The bulletin generator's reading of WIREPOST.LOG (the gateway writes it,
// gateway/activity_log.h). Each line is tested against three rules:
//
//   "Wirepost sta..."  the first such line gives the start date
//   "Wirepost sto..."  every such line gives the end date, so the last one wins
//   "<..." / ">..."    a count line: the number from column 3 is added to the
//                      received (<) or sent (>) sum, when the line's first "m"
//                      lies beyond column 3
//
// and every other line is skipped. A date text is columns 21-26 and 29-30 of
// its line: MM-DD- and the last two digits of the year.
#ifndef WIREPOST_BULLETINS_LOG_SCAN_H_
#define WIREPOST_BULLETINS_LOG_SCAN_H_

#include <string_view>

#include "bulletins/bulletin_values.h"

namespace wirepost {

inline constexpr const char* kActivityLogMissing = "WIREPOST.LOG is missing!";

void ScanLogLine(std::string_view line, LogTotals& totals);

// Ends the run through ConfigErrorExit when WIREPOST.LOG is missing, and with
// run-time error 62 when it is empty.
LogTotals ScanActivityLog();

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_LOG_SCAN_H_
