/*
 * Walks the header file once, takes the decision for each record from PlanRecord and fills a
 * RecordForecast with the stored fields and what the run would make of them;
 * ConferenceForecastText then turns the result into a table. The stored strings stay in code page
 * 437 until that text is built. Each record is listed once, but one that is both fixed up and
 * exported counts in both totals, so the three totals can add up to more than the number of
 * records.
 */
#include "tools/conference_forecast.h"

#include <cstdio>

#include "netmail/namecas2.h"
#include "gateway/outbound.h"
#include "gateway/record_plan.h"
#include "host/cp437.h"
#include "netmail/gateway_config.h"

namespace wirepost {
namespace {

bool HoldsInternetMark(const std::string& text) {
  return text.find('@') != std::string::npos || text.find('!') != std::string::npos;
}

// Only for the words of the listing: the decision itself is PlanRecord's.
std::string WhyNothing(const RecordForecast& r) {
  // Reached only for a record that neither exports nor is fixed up, so a mark found here means
  // that a flag held it back: with sentFlag 0 the second flag is named without a look at it. A
  // mark counts anywhere in the To-name, but in the subject only as its first character.
  if (HoldsInternetMark(r.toName) || (!r.subject.empty() && (r.subject[0] == '@' || r.subject[0] == '!'))) {
    if (r.sentFlag != 0) return "already sent";
    return "second flag set";
  }
  if (r.fromName.find('@') != std::string::npos) return "from the Internet, name already in proper case";
  return "local message";
}

// Cuts and pads by the code page 437 bytes, one to a column, because the UTF-8 form can take
// several bytes for one character. At width 21 a 25-byte name loses its last 4 bytes and a 4-byte
// name gets 17 spaces.
std::string Cell(const std::string& cp437, std::size_t width) {
  std::string cut = cp437.substr(0, width);
  return Cp437ToUtf8(cut) + std::string(width - cut.size(), ' ');
}

}  // namespace

ConferenceForecast ForecastConference(const GatewaySettings& settings) {
  GatewayConfig config = LoadGatewayConfig();
  MessageBase base{FindMessageDirectory(config.spitfireDir), config.conference};
  ConferenceForecast forecast;
  forecast.messageDirectory = base.directory;
  forecast.headerFile = base.HeaderFileName();
  HeaderFile headers(base.HeaderFileName());
  for (std::uint64_t i = 0; i < headers.RecordCount(); ++i) {
    RecordPlan plan = PlanRecord(headers, i);
    RecordForecast r;
    r.record = i;
    // The fields of an incomplete record are not read, so its row in the table has empty cells and
    // "-" for the flags.
    if (plan.incomplete) {
      r.why = "incomplete record (being written?): waits for the next run";
      ++forecast.untouched;
      forecast.records.push_back(r);
      continue;
    }
    r.dateTime = ReadHeaderString(headers, i, kDateTimeOffset);
    r.fromName = ReadHeaderString(headers, i, kFromNameOffset);
    r.toName = ReadHeaderString(headers, i, kToNameOffset);
    r.subject = ReadHeaderString(headers, i, kSubjectOffset);
    r.sentFlag = ReadHeaderByte(headers, i, kSentFlagOffset);
    r.secondFlag = ReadHeaderByte(headers, i, kSecondFlagOffset);
    r.fixUp = plan.fixUp;
    // The run fixes a name up before it exports by subject, so such an
    // export carries the new name.
    std::string toName = r.toName;
    if (plan.fixUp) {
      r.properName = ProperCaseName(r.toName);
      toName = r.properName;
    }
    r.exports = plan.Exports();
    if (r.exports) {
      RewrittenAddress rewritten =
          RewriteAddress(WithoutControlBytes(toName), WithoutControlBytes(r.subject), settings);
      r.address = rewritten.address;
      r.netmailSubject = rewritten.subject;
    }
    if (!r.exports && !r.fixUp) r.why = WhyNothing(r);
    forecast.exports += r.exports ? 1 : 0;
    forecast.fixUps += r.fixUp ? 1 : 0;
    forecast.untouched += !r.exports && !r.fixUp ? 1 : 0;
    forecast.records.push_back(r);
  }
  return forecast;
}

std::string ConferenceForecastText(const ConferenceForecast& forecast) {
  std::string out = "Message directory: " + Cp437ToUtf8(forecast.messageDirectory) + "\n" +
                    "Header file:       " + Cp437ToUtf8(forecast.headerFile) + "\n\n";
  out += "  #  date               from                   to                     subject"
         "                  flags\n";
  for (const RecordForecast& r : forecast.records) {
    char number[16];
    std::snprintf(number, sizeof number, "%3llu", static_cast<unsigned long long>(r.record));
    // The comma appears only when both flags are set: "sent", "second" or "sent,second".
    std::string flags = std::string(r.sentFlag ? "sent" : "") + (r.sentFlag && r.secondFlag ? "," : "") +
                        (r.secondFlag ? "second" : "");
    out += std::string(number) + "  " + Cell(r.dateTime, 17) + "  " + Cell(r.fromName, 21) + "  " +
           Cell(r.toName, 21) + "  " + Cell(r.subject, 23) + "  " + (flags.empty() ? "-" : flags) + "\n";
    if (r.fixUp) out += "     fix up: the To-name becomes " + Cp437ToUtf8(r.properName) + "\n";
    if (r.exports) {
      out += "     export: to " + Cp437ToUtf8(r.address);
      out += r.netmailSubject.empty() ? ", no subject\n"
                                      : ", subject \"" + Cp437ToUtf8(r.netmailSubject) + "\"\n";
    }
    if (!r.why.empty()) out += "     nothing: " + r.why + "\n";
  }
  out += "\n" + std::to_string(forecast.records.size()) + " records: " + std::to_string(forecast.exports) +
         " to export, " + std::to_string(forecast.fixUps) + " to fix up, " + std::to_string(forecast.untouched) +
         " left alone.\n";
  return out;
}

}  // namespace wirepost
