/*
 * Splits the bytes of a stored message into header, kludges and text lines, then decides whether
 * to send it, leave it alone or refuse it. Whether it is ours is settled before any refusal but
 * the one for a truncated file, so a damaged netmail for another node is left alone. The fields
 * are filled in before the later checks, which lets a refusal carry what was read.
 */
#include "internet/outbound_netmail.h"

#include "host/text.h"
#include "internet/mail_text.h"
#include "netmail/fido_address.h"
#include "netmail/kludges.h"

namespace wirepost {
namespace {

constexpr std::string_view kToLinePrefix = "To: ";
constexpr std::string_view kReceivedPrefix = "RECEIVED:";

// What could be read goes with the refusal: the notice quotes it.
NetmailReading Refuse(std::string reason, OutboundNetmail netmail = {}) {
  return {Verdict::kRefuse, std::move(reason), std::move(netmail)};
}
NetmailReading NotOurs(std::string reason) { return {Verdict::kNotOurs, std::move(reason), {}}; }

// The first kludge that begins with the name counts. A missing kludge and one with an empty value
// both give an empty string.
std::string KludgeValueOf(const std::vector<std::string>& kludges, std::string_view name) {
  for (const std::string& k : kludges) {
    if (k.starts_with(name)) return k.substr(name.size());
  }
  return {};
}

// The gateway of line 5 by the header's net and node, by the destination of
// the INTL line when there is one, and by its point (TOPT or destPoint):
// the gateway's own, or none, which is the node itself.
bool ForTheGateway(const StoredMessageHeader& header, const std::vector<std::string>& kludges,
                   const FidoAddress& gateway) {
  if (header.destNet != static_cast<std::uint16_t>(gateway.net) ||
      header.destNode != static_cast<std::uint16_t>(gateway.node)) {
    return false;
  }
  std::string intl = KludgeValueOf(kludges, "INTL ");
  // Net and node in the header carry no zone, so without an INTL line the zone goes unchecked.
  if (!intl.empty()) {
    // From "1:1/31 1:234/567" only the part before the blank, the destination, is parsed. One that
    // cannot be parsed is not ours.
    std::optional<FidoAddress> to = ParseFidoAddress(intl.substr(0, intl.find(' ')));
    if (!to || to->zone != gateway.zone || to->net != gateway.net || to->node != gateway.node) return false;
  }
  std::string topt = KludgeValueOf(kludges, "TOPT ");
  // TOPT wins over destPoint when both are there. A value without digits reads as 0, the node
  // itself.
  long point = topt.empty() ? header.destPoint : std::strtol(topt.c_str(), nullptr, 10);
  return point == 0 || point == gateway.point;
}

// "Received: ... bbs.example.org ...": our own trace, in any case.
bool CarriesOurTrace(const std::vector<std::string>& lines, std::string_view domain) {
  // An empty domain would be found in every Received: line and make each one a loop.
  if (domain.empty()) return false;
  std::string ours = AsciiUpper(domain);
  for (const std::string& line : lines) {
    // Only a line that begins so is looked at whole.
    if (AsciiUpper(std::string_view(line).substr(0, kReceivedPrefix.size())) != kReceivedPrefix) continue;
    if (AsciiUpper(line).find(ours) != std::string::npos) return true;
  }
  return false;
}

}  // namespace

NetmailReading ReadOutboundNetmail(std::string_view bytes, const GatewayConfig& config,
                                   const GatewaySettings& /*gateway*/, const InternetSettings& internet) {
  std::optional<StoredMessageHeader> header = ReadStoredMessageHeader(bytes);
  if (!header) {
    return Refuse("truncated: " + std::to_string(bytes.size()) + " bytes, too short for a message header");
  }
  // substr throws when its start lies past the end, so this has to stay behind the header check.
  MessageText text = SplitMessageText(bytes.substr(kNetmailHeaderSize));
  if (!ForTheGateway(*header, text.kludges, config.gatewayAddress)) return NotOurs("not for the gateway");
  if (header->attribute & kAttrSent) return NotOurs("marked sent already");
  OutboundNetmail netmail;
  netmail.header = *header;
  // Controls go first: in "Mike \r\n" the blank is trailing only once they are gone. A name of
  // nothing but controls ends up empty and is refused below.
  netmail.header.fromUserName = std::string(TrimTrailingBlanks(WithoutControls(header->fromUserName)));
  netmail.header.subject = WithoutControls(header->subject);
  // Empty lines ahead of the "To: " line are skipped. If all are empty, to stops at the size and
  // the body stays empty.
  std::size_t to = 0;
  while (to < text.lines.size() && text.lines[to].empty()) ++to;
  const bool hasToLine = to < text.lines.size() && text.lines[to].starts_with(kToLinePrefix);
  std::size_t first = hasToLine ? to + 1 : to;
  if (hasToLine) {
    netmail.address = std::string(TrimTrailingBlanks(WithoutControls(text.lines[to].substr(kToLinePrefix.size()))));
    // Only one empty line is dropped; further ones belong to the body.
    if (first < text.lines.size() && text.lines[first].empty()) ++first;  // the empty line after it
  }
  netmail.body.assign(text.lines.begin() + static_cast<std::ptrdiff_t>(first), text.lines.end());

  for (const std::string& k : text.kludges) {
    if (k.size() > kMostKludgeLength) {
      return Refuse("a kludge line of " + std::to_string(k.size()) + " bytes", std::move(netmail));
    }
  }
  if (netmail.header.fromUserName.find_first_not_of(' ') == std::string::npos) {
    return Refuse("no sender name", std::move(netmail));
  }
  if (netmail.header.fromUserName.find('@') != std::string::npos) {
    // Built in a statement of its own because the netmail is moved in the next call, and the order
    // in which arguments are evaluated is not fixed.
    std::string reason = "mail loop: the sender is the Internet address " + netmail.header.fromUserName;
    return Refuse(std::move(reason), std::move(netmail));
  }
  if (!hasToLine) return Refuse("no To: line", std::move(netmail));
  if (CarriesOurTrace(netmail.body, internet.domain)) {
    return Refuse("mail loop: a Received: line of " + internet.domain, std::move(netmail));
  }
  // Reached only by a netmail that is to be sent, so a refused one has an empty msgid.
  netmail.msgid = KludgeValueOf(text.kludges, "MSGID: ");
  return {Verdict::kSend, {}, std::move(netmail)};
}

}  // namespace wirepost
