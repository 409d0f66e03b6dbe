#include "internet/bbs_delivery.h"

#include <cstdio>
#include <functional>

#include "host/command_line.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "netmail/kludges.h"
#include "netmail/msgid_serial.h"
#include "netmail/packet.h"
#include "netmail/publication.h"
#include "netmail/stored_message.h"

namespace wirepost {
namespace {

constexpr const char* kTempPacketPrefix = "WGPKT";
constexpr const char* kTempMessagePrefix = "WGMSG";

std::string NodeText(const FidoAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

std::string AddressText(const FidoAddress& a) {
  return NodeText(a) + (a.point > 0 ? "." + std::to_string(a.point) : "");
}

std::string PacketName(std::string_view directory, std::uint32_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%08X.PKT", number);
  return std::string(directory) + "\\" + name;
}

std::uint16_t Word(std::int16_t v) { return static_cast<std::uint16_t>(v); }

// The version's two numbers, for the packet header's revision bytes.
std::pair<std::uint8_t, std::uint8_t> Revision() {
  unsigned major = 0, minor = 0;
  std::sscanf(std::string(ProgramVersion()).c_str(), "%u.%u", &major, &minor);
  return {static_cast<std::uint8_t>(major), static_cast<std::uint8_t>(minor)};
}

// Publishes the file under the first free name of nameFor. A name that is
// on the directory but not yet flushed to the disk when the flush fails is
// taken back: the delivery then fails whole, the mail system keeps the mail
// for its next try, and the BBS does not get it twice.
std::string PublishWhole(PendingFile& pending, const std::function<std::string()>& nameFor) {
  std::string chosen;
  try {
    return pending.Publish([&] { return chosen = nameFor(); });
  } catch (const FatalError&) {
    // Renamed: the temporary name is gone and the chosen one is there.
    if (!chosen.empty() && !host::FileExists(pending.name()) && host::FileExists(chosen)) {
      host::DeleteFile(chosen);
    }
    throw;
  }
}

}  // namespace

bool CanDeliverToBbs(const InternetSettings& internet) {
  return !internet.inbound.empty() || !internet.netmail.empty();
}

std::string BbsKludgeLines(const GatewayConfig& config, std::uint32_t msgidSerial, std::string_view replyAddress) {
  const FidoAddress& bbs = config.ownAddress;
  const FidoAddress& gateway = config.gatewayAddress;
  std::string lines = IntlKludge(NodeText(bbs), NodeText(gateway));
  if (gateway.point > 0) lines += FmptKludge(gateway.point);
  if (bbs.point > 0) lines += ToptKludge(bbs.point);
  lines += MsgidKludge(AddressText(gateway), msgidSerial);
  lines += ChrsKludge();
  if (!replyAddress.empty()) lines += ReplyAddrKludge(replyAddress);
  return lines;
}

std::string BuildBbsPacket(const BbsNetmail& netmail, const GatewayConfig& config, const InternetSettings& internet,
                           const DateTime& now, std::uint32_t msgidSerial) {
  auto [major, minor] = Revision();
  PackedMessage message{.from = config.gatewayAddress,
                        .to = config.ownAddress,
                        .attribute = kAttrPrivate,
                        .cost = 0,
                        .dateTime = FidoDateTime(netmail.when),
                        .toUserName = netmail.toUserName,
                        .fromUserName = netmail.fromUserName,
                        .subject = netmail.subject,
                        .text = BbsKludgeLines(config, msgidSerial, netmail.replyAddress) + netmail.text};
  return BuildPacketHeader(config.gatewayAddress, config.ownAddress, now, internet.packetPassword, major, minor) +
         BuildPackedMessage(message) + std::string(kPacketEnd);
}

void RemoveAbandonedDeliveries(const InternetSettings& internet) {
  if (!internet.inbound.empty()) RemoveAbandonedPendingFiles(internet.inbound, kTempPacketPrefix);
  if (!internet.netmail.empty()) RemoveAbandonedPendingFiles(internet.netmail, kTempMessagePrefix);
}

namespace {

// Writes the netmail in the form of the settings under a temporary name and
// has publish rename it: a packet is named by its serial, a stored message
// by the first free number that numberFor gives.
std::string WriteNetmail(const BbsNetmail& netmail, const GatewayConfig& config, const InternetSettings& internet,
                         std::uint32_t serial, const std::function<std::uint32_t()>& numberFor,
                         const std::function<std::string(PendingFile&, const std::function<std::string()>&)>& publish) {
  if (!internet.inbound.empty()) {
    PendingFile packet(internet.inbound, kTempPacketPrefix);
    packet.file().Write(BuildBbsPacket(netmail, config, internet, host::Now(), serial));
    // The serial names the packet: no other delivery has it. A mailer's
    // packet of the same name takes the next number.
    std::uint32_t number = serial;
    return publish(packet, [&] { return PacketName(internet.inbound, number++); });
  }
  StoredMessageHeader header{
      .fromUserName = std::string(netmail.fromUserName.substr(0, kPackedNameLength)),
      .toUserName = std::string(netmail.toUserName.substr(0, kPackedNameLength)),
      .subject = std::string(netmail.subject.substr(0, kPackedSubjectLength)),
      .dateTime = FidoDateTime(netmail.when),
      .destNode = Word(config.ownAddress.node),
      .origNode = Word(config.gatewayAddress.node),
      .origNet = Word(config.gatewayAddress.net),
      .destNet = Word(config.ownAddress.net),
      .destZone = Word(config.ownAddress.zone),
      .origZone = Word(config.gatewayAddress.zone),
      .destPoint = Word(config.ownAddress.point),
      .origPoint = Word(config.gatewayAddress.point),
      .attribute = kAttrPrivate,
  };
  PendingFile message(internet.netmail, kTempMessagePrefix);
  // A stored message's text ends with a NUL, for the readers that look for it.
  message.file().Write(BuildStoredMessageHeader(header) + BbsKludgeLines(config, serial, netmail.replyAddress) +
                       netmail.text + '\0');
  return publish(message, [&] { return MessageFileName(internet.netmail, numberFor(), false); });
}

std::string FormDirectory(const InternetSettings& internet) {
  return !internet.inbound.empty() ? internet.inbound : internet.netmail;
}

}  // namespace

std::string DeliverToBbs(const BbsNetmail& netmail, const GatewayConfig& config, const InternetSettings& internet) {
  const std::uint32_t serial = TakeMsgidSerials(kGatewayMsgidStateFile, 1, kGatewayMostLead);
  return WriteNetmail(
      netmail, config, internet, serial, [&] { return FindFreeMessageNumber(internet.netmail); },
      [](PendingFile& pending, const std::function<std::string()>& nameFor) {
        return PublishWhole(pending, nameFor);
      });
}

std::vector<std::string> DeliverGroupToBbs(const std::vector<const BbsNetmail*>& netmails,
                                           const GatewayConfig& config, const InternetSettings& internet) {
  const std::uint32_t first =
      TakeMsgidSerials(kGatewayMsgidStateFile, static_cast<std::uint32_t>(netmails.size()), kGatewayMostLead);
  // One listing of the netmail directory for the group.
  MessageNumbers numbers(internet.netmail, 1, false);
  std::vector<std::string> written;
  try {
    for (std::size_t i = 0; i < netmails.size(); ++i) {
      written.push_back(WriteNetmail(
          *netmails[i], config, internet, first + static_cast<std::uint32_t>(i),
          [&] { return numbers.FindFreeMessageNumber(); },
          [](PendingFile& pending, const std::function<std::string()>& nameFor) {
            return pending.PublishInGroup(nameFor);
          }));
    }
    // A flush that failed is not tried again (a second try may report
    // success for what the first lost): the group is taken back.
    host::FlushDirectory(FormDirectory(internet));
  } catch (const FatalError&) {
    for (const std::string& name : written) host::DeleteFile(name);
    throw;
  }
  return written;
}

}  // namespace wirepost
