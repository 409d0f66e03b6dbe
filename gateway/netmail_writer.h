// The netmail writer: an OutgoingMessage becomes a FidoNet stored message
// (FTS-0001 "n.MSG") in the netmail directory, from this BBS to the UUCP
// gateway node, for the BBS's mailer to carry.
//
//   0    36  fromUserName   sender, NUL-padded (cut to the width, then no NUL)
//   36   36  toUserName     "UUCP", or the addressee in ACTUP mode
//   72   72  subject
//   144  20  dateTime       "DD Mon YY  HH:MM:SS" and a NUL
//   164  2   timesRead      0        176  2  destZone    0
//   166  2   destNode       gateway  178  2  origZone    0
//   168  2   origNode       own      180  2  destPoint   0
//   170  2   cost           12       182  2  origPoint   0 (the point is in FMPT)
//   172  2   origNet        own      184  2  replyTo     0
//   174  2   destNet        gateway  186  2  attribute   Private|KillSent|Local (+Crash, +Hold)
//                                    188  2  nextReply   0
//   190      text: SOH "INTL " gateway own CR [SOH "FMPT " point CR], the
//            kludges that the settings add (TOPT, MSGID, TZUTC, CHRS), the body
//            lines each ended by CR, one more CR, the tagline and CR LF, and
//            WIREPOST.SIG as it is.
//
// A message appears in the netmail directory only whole: it is written under
// a temporary name that no FidoNet program takes for a message, flushed to the
// disk, and renamed to n.MSG without replacing anything.
#ifndef WIREPOST_GATEWAY_NETMAIL_WRITER_H_
#define WIREPOST_GATEWAY_NETMAIL_WRITER_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/date_time.h"
#include "console/settings.h"
#include "gateway/gateway_config.h"
#include "gateway/outbound.h"

namespace wirepost {

inline constexpr std::size_t kNetmailHeaderSize = 190;
inline constexpr std::size_t kFromUserNameOffset = 0;
inline constexpr std::size_t kToUserNameOffset = 36;
inline constexpr std::size_t kNetmailSubjectOffset = 72;
inline constexpr std::size_t kNetmailDateTimeOffset = 144;
inline constexpr std::size_t kTimesReadOffset = 164;
inline constexpr std::size_t kDestNodeOffset = 166;
inline constexpr std::size_t kOrigNodeOffset = 168;
inline constexpr std::size_t kCostOffset = 170;
inline constexpr std::size_t kOrigNetOffset = 172;
inline constexpr std::size_t kDestNetOffset = 174;
inline constexpr std::size_t kDestZoneOffset = 176;
inline constexpr std::size_t kOrigZoneOffset = 178;
inline constexpr std::size_t kDestPointOffset = 180;
inline constexpr std::size_t kOrigPointOffset = 182;
inline constexpr std::size_t kReplyToOffset = 184;
inline constexpr std::size_t kAttributeOffset = 186;
inline constexpr std::size_t kNextReplyOffset = 188;

inline constexpr std::size_t kUserNameWidth = 36;
inline constexpr std::size_t kSubjectWidth = 72;
inline constexpr std::size_t kDateTimeWidth = 20;
inline constexpr std::uint16_t kNetmailCost = 12;

inline constexpr std::uint16_t kAttrPrivate = 1 << 0;
inline constexpr std::uint16_t kAttrCrash = 1 << 1;
inline constexpr std::uint16_t kAttrKillSent = 1 << 7;
inline constexpr std::uint16_t kAttrLocal = 1 << 8;
inline constexpr std::uint16_t kAttrHold = 1 << 9;

// A run of this many free numbers ends the search for a message number.
inline constexpr std::uint32_t kFreeRunLength = 50;

// "DD Mon YY  HH:MM:SS" and a NUL from the BBS's "MM-DD-YY HH:MM:SS". A text
// too short for its fields or with a month outside 1-12 gives now instead, so
// that the mailer never sees a date it cannot read.
std::string NetmailDateTime(std::string_view bbsDateTime, const DateTime& now);

// toUserName: "UUCP", or with actup the addressee made from the address.
std::string RecipientName(std::string_view address, bool actup);

std::uint16_t NetmailAttribute(std::string_view flavour);

// destPoint is the gateway's point only with the PointGateway setting.
std::string BuildNetmailHeader(const OutgoingMessage& message, const GatewayConfig& config,
                               const GatewaySettings& settings, const DateTime& now);

// What the optional kludges carry, read from the host by the writer.
struct KludgeValues {
  std::uint32_t msgidSerial = 0;
  int utcOffsetMinutes = 0;
};

// INTL, and FMPT for an own address with a point; then, as the settings ask,
// TOPT for a gateway with a point, MSGID, TZUTC and CHRS, in that order.
std::string KludgeLines(const GatewayConfig& config, const GatewaySettings& settings = {},
                        const KludgeValues& values = {});
std::string NetmailTagline(std::string_view bbsName);

// The smallest n from first on for which none of n .. n+49 is taken, from
// the names of the directory's entries ("12.MSG" or "12.msg" takes 12).
std::uint32_t FreeMessageNumber(const std::vector<std::string>& names, std::uint32_t first = 1);
// The same over one listing of the netmail directory.
std::uint32_t FindFreeMessageNumber(std::string_view netmailDir, std::uint32_t first = 1);

std::string NetmailFileName(std::string_view netmailDir, std::uint32_t number, bool lowerCase);

// Writes the message and deletes its temporary body file. A body file that
// has vanished is error 53: a message without its "To: " line would go
// astray, and the next run exports it whole.
void WriteNetmailMessage(const OutgoingMessage& message, const GatewayConfig& config,
                         const GatewaySettings& settings);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_NETMAIL_WRITER_H_
