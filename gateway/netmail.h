// What goes into the netmail for an exported record: an OutgoingMessage
// becomes a stored message (netmail/stored_message.h) in the netmail
// directory, from this BBS to the UUCP gateway node, for the BBS's mailer to
// carry.
//
//   fromUserName   the sender (cut to the width, then no NUL)
//   toUserName     "UUCP", or the addressee in ACTUP mode
//   subject        the subject
//   dateTime       the record's date and time
//   destNode/Net   the gateway            origNode/Net   this BBS
//   cost           12                     zones, points  0 (the points are in FMPT/TOPT;
//   attribute      Private|KillSent|Local (+Crash, +Hold)   destPoint with PointGateway)
//   text           the INTL kludge line, FMPT for an own address with a point,
//                  the kludges that the settings add (TOPT, MSGID, TZUTC,
//                  CHRS), the body lines each ended by CR, one more CR, the
//                  tagline and CR LF, and WIREPOST.SIG as it is.
#ifndef WIREPOST_GATEWAY_NETMAIL_H_
#define WIREPOST_GATEWAY_NETMAIL_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "gateway/outbound.h"
#include "host/date_time.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"
#include "netmail/publication.h"
#include "netmail/stored_message.h"

namespace wirepost {

inline constexpr std::uint16_t kNetmailCost = 12;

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

// WIREPOST.SIG as a run appends it to message after message: read at the
// first, and kept for the rest when it is small (a run that exports a
// backlog would otherwise look for it and read it a thousand times).
class Signature {
 public:
  void AppendTo(const std::function<void(std::string_view)>& write);

 private:
  bool read_ = false;
  bool kept_ = false;
  std::string bytes_;
};

// Writes the message under the next of numbers and deletes its temporary
// body file. On return the message is whole under its final name; the name
// is durable once the netmail directory has been flushed, which the run does
// once for a group of messages before it marks them sent. A body file that
// has vanished is error 53: a message without its "To: " line would go
// astray, and the next run exports it whole.
// signature: the run's; nullptr reads WIREPOST.SIG for this message alone.
void WriteNetmailMessage(const OutgoingMessage& message, const GatewayConfig& config,
                         const GatewaySettings& settings, MessageNumbers& numbers,
                         Signature* signature = nullptr);

// Removes the temporary netmail files that runs killed outright left in the
// netmail directory and no running gateway holds.
void RemoveAbandonedNetmail(const GatewayConfig& config);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_NETMAIL_H_
