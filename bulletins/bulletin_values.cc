/*
 * Derives the texts the bulletins show from the gateway lines, the bulletin configuration and the
 * log totals. DeriveBulletinValues calls the small rule functions, which share no state and can
 * each be used alone. Its order matters where one value is built from another: the trimmed name
 * needs the padded one, the heading needs the trimmed name and the label, and welcome mode needs
 * the activity base. A date that is too short ends the derivation with a run-time error.
 */
#include "bulletins/bulletin_values.h"

#include "host/fatal_error.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kConferencePrefix = "Conference #";
constexpr std::string_view kWelcome = "WELCOME";
constexpr std::size_t kDateTextMinLength = 6;
constexpr std::size_t kFirstSlash = 2;   // 0-based: the 3rd character
constexpr std::size_t kSecondSlash = 5;  // the 6th

// Only pads: a text longer than the width comes back whole, so callers that need a limit cut
// first.
std::string RightAligned(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

// The result is a view into the argument and must not outlive it. A text of blanks alone gives an
// empty view.
std::string_view LeadingBlanksRemoved(std::string_view text) {
  std::size_t start = text.find_first_not_of(' ');
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

}  // namespace

std::string BbsNameField(std::string_view bbsName) {
  return FixedField(TrimTrailingBlanks(bbsName), kBbsNameWidth);
}

std::string DerivedInternetAddress(const FidoAddress& address) {
  std::string core = "f" + std::to_string(address.node) + ".n" + std::to_string(address.net) +
                     ".z" + std::to_string(address.zone);
  // Point 0 means no point: 2:250/12 gives "@f12.n250.z2", and point 3 gives "@p3.f12.n250.z2".
  return address.point != 0 ? "@p" + std::to_string(address.point) + "." + core : "@" + core;
}

std::string AddressSuffix(std::string_view derivedAddress, std::string_view line3) {
  if (!line3.empty() && (line3.front() == '@' || line3.front() == '%')) return std::string(line3);
  return std::string(derivedAddress) + "." + std::string(line3);
}

std::string ConferenceLabel(std::int16_t conference) {
  // A minus sign takes one of the three places, so -1234 would show as "-12".
  std::string number = std::to_string(conference).substr(0, kConferenceDigits);
  return RightAligned(std::string(kConferencePrefix) + number,
                      kConferencePrefix.size() + kConferenceDigits);
}

std::string TotalText(std::int64_t sum) {
  return RightAligned(std::to_string(sum).substr(0, kTotalWidth), kTotalWidth);
}

std::string SlashDate(std::string_view dateText, std::string_view lineKind) {
  // Six characters are the least that make index 5 writable below. "03-05-" passes and becomes
  // "03/05/".
  if (dateText.size() < kDateTextMinLength) {
    std::string kind(lineKind);
    RunTimeErrorExit(err::kIllegalFunctionCall,
                     dateText.empty() ? "WIREPOST.LOG has no " + kind + " line"
                                      : "the " + kind + " line of WIREPOST.LOG ends before its date");
  }
  std::string date(dateText);
  date[kFirstSlash] = '/';
  date[kSecondSlash] = '/';
  return date;
}

std::string TipsHeading(std::string_view bbsNameTrimmed, std::string_view conferenceLabel) {
  // Cut first, then trimmed, so the name's padding does not push the label away. The longest
  // result is 49 + 1 + 15 = 65 characters; a 20-character name makes 36 and gets 14 blanks in
  // front.
  std::string heading(TrimTrailingBlanks(bbsNameTrimmed.substr(0, kTipsHeadingNameWidth)));
  heading += " ";
  heading += conferenceLabel;
  return RightAligned(std::move(heading), kTipsHeadingMinWidth);
}

// Without a dot, find returns npos and substr keeps the whole name.
std::string BulletinBase(std::string_view name) { return std::string(name.substr(0, name.find('.'))); }

bool IsWelcomeMode(std::string_view activityBase) {
  return AsciiUpper(activityBase).find(kWelcome) != std::string::npos;
}

BulletinValues DeriveBulletinValues(const BulletinGatewayLines& gateway, const BulletinConfig& config,
                                    const LogTotals& totals) {
  BulletinValues v;
  v.bbsName = BbsNameField(gateway.bbsName);
  // Works on the padded field, so the result is shorter by the blanks removed: three leading
  // blanks leave 54 characters.
  v.bbsNameTrimmed = std::string(LeadingBlanksRemoved(v.bbsName));
  v.internetAddress = FixedField(
      AddressSuffix(DerivedInternetAddress(gateway.ownAddress), config.addressSuffix),
      kInternetAddressWidth);
  v.receivedTotal = TotalText(totals.received);
  v.sentTotal = TotalText(totals.sent);
  // The start date is checked first, so when both are too short the error names the start line.
  v.startDate = SlashDate(totals.startDateText, "start");
  v.endDate = SlashDate(totals.endDateText, "stop");
  v.conferenceLabel = ConferenceLabel(gateway.conference);
  v.activityBase = BulletinBase(config.activityName);
  v.tipsBase = BulletinBase(config.tipsName);
  v.welcomeMode = IsWelcomeMode(v.activityBase);
  v.tipsHeading = TipsHeading(v.bbsNameTrimmed, v.conferenceLabel);
  for (std::string& line : v.tipLines) line = std::string(kTipLineWidth, ' ');
  return v;
}

}  // namespace wirepost
