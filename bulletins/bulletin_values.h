// The values the bulletins show, made once by the run from WIREPOST.CFG,
// WIRESTAT.CFG and the activity log, and read unchanged by the three writers.
// Every value has the width the pictures leave for it, so a writer sets it in
// place without measuring:
//
//   bbsName           57  the BBS's name, cut or padded with blanks
//   bbsNameTrimmed   <=57  bbsName without its leading blanks, padding kept
//   conferenceLabel   15  "Conference #" and up to 3 digits, blanks in front
//   internetAddress   57  what follows a caller's name in the caller's address
//   startDate          8  MM/DD/YY of the log's first start line
//   endDate            8  MM/DD/YY of the log's last stop line
//   sentTotal          4  the sum of the sent counts, blanks in front
//   receivedTotal      4  the sum of the received counts, blanks in front
//   tipsHeading    50-65  the name, one blank and the label, blanks in front
//   tipLines       6 x 40 the tip of the day (mail_tips.h)
#ifndef WIREPOST_BULLETINS_BULLETIN_VALUES_H_
#define WIREPOST_BULLETINS_BULLETIN_VALUES_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "netmail/gateway_config.h"

namespace wirepost {

inline constexpr std::size_t kBbsNameWidth = 57;
inline constexpr std::size_t kInternetAddressWidth = 57;
inline constexpr std::size_t kConferenceDigits = 3;
inline constexpr std::size_t kTotalWidth = 4;
inline constexpr std::size_t kTipsHeadingNameWidth = 49;
inline constexpr std::size_t kTipsHeadingMinWidth = 50;
inline constexpr std::size_t kTipLineCount = 6;
inline constexpr std::size_t kTipLineWidth = 40;

inline constexpr std::string_view kCopyrightNotice = "(C) 2026 Wirepost Project";
inline constexpr std::size_t kCopyrightFieldWidth = 31;

using TipLines = std::array<std::string, kTipLineCount>;

// WIRESTAT.CFG: four positional lines, trailing blanks removed; the fourth is
// reserved and only has to be there.
struct BulletinConfig {
  std::string activityName;   // line 1: the activity bulletin, without extension
  std::string tipsName;       // line 2: the tips bulletin, without extension
  std::string addressSuffix;  // line 3: a domain, or a whole suffix after "@" or "%"
};

// What the activity log adds up to (log_scan.h): the raw date texts and the
// two sums.
struct LogTotals {
  std::string startDateText;  // MM-DD-YY from the first start line, "" when none
  std::string endDateText;    // MM-DD-YY from the last stop line, "" when none
  std::int64_t sent = 0;
  std::int64_t received = 0;
};

struct BulletinValues {
  std::string bbsName;
  std::string bbsNameTrimmed;
  std::string conferenceLabel;
  std::string internetAddress;
  std::string startDate;
  std::string endDate;
  std::string sentTotal;
  std::string receivedTotal;
  std::string tipsHeading;
  TipLines tipLines;
  std::string activityBase;  // the activity bulletin's files without ".BBS" etc.
  std::string tipsBase;
  bool welcomeMode = false;  // the activity name holds WELCOME: both ASCII files end with DLE
};

std::string BbsNameField(std::string_view bbsName);

// "@f" node ".n" net ".z" zone, with "@p" point "." in front for a point.
std::string DerivedInternetAddress(const FidoAddress& address);

// Line 3 of WIRESTAT.CFG beginning with "@" or "%" is the whole suffix;
// anything else is a domain after the derived address and a ".".
std::string AddressSuffix(std::string_view derivedAddress, std::string_view line3);

std::string ConferenceLabel(std::int16_t conference);

// A sum in a 4-character field: its first four digits, blanks in front of a
// shorter one. A sum of 10000 or more thus shows its first four digits.
std::string TotalText(std::int64_t sum);

// MM-DD-YY with its 3rd and 6th characters made "/". A text shorter than six
// characters (no such line in the log, or a line cut short) is run-time
// error 5; lineKind ("start", "stop") tells the sysop which line.
std::string SlashDate(std::string_view dateText, std::string_view lineKind);

std::string TipsHeading(std::string_view bbsNameTrimmed, std::string_view conferenceLabel);

// A WIRESTAT.CFG name cut before its first "." (one in a directory counts).
std::string BulletinBase(std::string_view name);

bool IsWelcomeMode(std::string_view activityBase);

// Every value but tipLines, in the order and with the failures of the run.
BulletinValues DeriveBulletinValues(const BulletinGatewayLines& gateway, const BulletinConfig& config,
                                    const LogTotals& totals);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_VALUES_H_
