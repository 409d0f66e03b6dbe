// Netmail for a caller of the BBS, from the gateway node of WIREPOST.CFG
// line 5 to the BBS's address of line 4, exactly as the UUCP gateway node
// sent it: so nothing changes on the DOS side but the node the BBS trusts.
// It is written whole, in one of two forms:
//   - a packet (Inbound): XXXXXXXX.PKT in the directory where the BBS's
//     mailer puts what it receives and its tosser takes it, with the packet
//     password the tosser expects of the gateway node;
//   - a stored message (Netmail): n.MSG in the BBS's netmail directory.
// The text carries the kludges INTL, FMPT and TOPT (for points), MSGID (a
// serial of WIREGATE.MID), CHRS IBMPC 2, and REPLYADDR with the address that
// a reply goes to.
#ifndef WIREPOST_INTERNET_BBS_DELIVERY_H_
#define WIREPOST_INTERNET_BBS_DELIVERY_H_

#include <string>
#include <string_view>
#include <vector>

#include "host/date_time.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"

namespace wirepost {

// Netmail lines for an 80-column screen.
inline constexpr std::size_t kBbsTextWidth = 79;

// REQUIRES: every text is code page 437 without control bytes (text's CR
// line ends aside); the writer cuts the names and the subject to their fields.
struct BbsNetmail {
  std::string fromUserName{};
  std::string toUserName{};
  std::string subject{};
  DateTime when{};
  std::string replyAddress{};  // empty: no REPLYADDR
  std::string text{};          // lines ended by CR
};

// True when the settings name a form (Inbound or Netmail).
bool CanDeliverToBbs(const InternetSettings& internet);

// The kludge lines of a netmail from the gateway to the BBS.
std::string BbsKludgeLines(const GatewayConfig& config, std::uint32_t msgidSerial, std::string_view replyAddress);

// The packet of one message: the header, the packed message, the end.
std::string BuildBbsPacket(const BbsNetmail& netmail, const GatewayConfig& config, const InternetSettings& internet,
                           const DateTime& now, std::uint32_t msgidSerial);

// Removes the temporary files that deliveries killed outright left in the
// directory of the form (none that a running delivery holds).
void RemoveAbandonedDeliveries(const InternetSettings& internet);

// Writes the netmail in the form the settings ask for, published whole
// (temporary name, flush, rename without replacing, directory flush), and
// gives its DOS name. REQUIRES: CanDeliverToBbs.
std::string DeliverToBbs(const BbsNetmail& netmail, const GatewayConfig& config, const InternetSettings& internet);

// The most netmails of a group, for a writer of many (a Maildir drained).
inline constexpr std::size_t kBbsGroupMost = 64;

// Writes a group of netmails as DeliverToBbs writes one, with the MSGID
// serials taken at once for all of them and the directory flushed once for
// the group, and gives their DOS names in order. Nothing may depend on a
// netmail of the group before this returns: until then none is durable. A
// failure takes back what the group published and ends the run, so that
// the group is written again whole by the next try, not twice in part.
// REQUIRES: CanDeliverToBbs; 1 <= netmails.size() <= kBbsGroupMost.
std::vector<std::string> DeliverGroupToBbs(const std::vector<const BbsNetmail*>& netmails,
                                           const GatewayConfig& config, const InternetSettings& internet);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_BBS_DELIVERY_H_
