// What the next gateway run will do with each record of the conference, for
// a sysop who wants to see it before it happens. The decision is the
// gateway's own (PlanRecord), and the address and name are made by the
// gateway's own rewrites, so the forecast cannot drift from the run.
#ifndef WIREPOST_TOOLS_CONFERENCE_FORECAST_H_
#define WIREPOST_TOOLS_CONFERENCE_FORECAST_H_

#include <cstdint>
#include <string>
#include <vector>

#include "gateway/message_base.h"
#include "host/settings.h"

namespace wirepost {

struct RecordForecast {
  std::uint64_t record = 0;
  std::string dateTime, fromName, toName, subject;  // code page 437, as stored
  std::uint8_t sentFlag = 0, secondFlag = 0;
  bool exports = false;
  std::string address;        // exports: the Internet address of the "To: " line
  std::string netmailSubject; // exports: the subject the netmail gets
  bool fixUp = false;
  std::string properName;     // fixUp: the To-name the record gets
  std::string why;            // neither: the reason
};

struct ConferenceForecast {
  std::string messageDirectory;
  std::string headerFile;
  std::vector<RecordForecast> records;
  std::uint64_t exports = 0, fixUps = 0, untouched = 0;
};

// Reads the conference that WIREPOST.CFG names; writes nothing.
// REQUIRES: the settings are installed (LoadSettings).
ConferenceForecast ForecastConference(const GatewaySettings& settings);

// The table with a summary line, in UTF-8.
std::string ConferenceForecastText(const ConferenceForecast& forecast);

}  // namespace wirepost

#endif  // WIREPOST_TOOLS_CONFERENCE_FORECAST_H_
