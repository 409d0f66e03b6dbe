/*
 * Turns raw message bytes into text a person can read. DecodePacket splits a packet with
 * ReadPacket, rebuilds each packed message as a stored header plus text, and hands it to
 * DecodeNetmail, so both forms share one layout. DecodeNetmail merges the header with the kludge
 * lines in the text, which carry zones and points, and then lists the text line by line. Both give
 * nothing when their input can't be read as its format.
 */
#include "netmail/readable_message.h"

#include <cstdio>

#include "host/cp437.h"
#include "netmail/kludges.h"
#include "netmail/packet.h"
#include "netmail/stored_message.h"

namespace wirepost {
namespace {

// FTS-0001's attribute word, bit 0 first. The writer names only the bits it
// sets; a message from another program may carry any of them.
constexpr const char* kAttributeNames[16] = {
    "Private", "Crash",    "Recd",    "Sent",          "FileAttached", "InTransit",
    "Orphan",  "KillSent", "Local",   "HoldForPickup", "unused",       "FileRequest",
    "ReturnReceiptRequest", "IsReturnReceipt", "AuditRequest", "FileUpdateReq"};
// Ties table positions to the writer's constants at compile time: moving one of these five bits
// without its name stops the build.
static_assert(kAttrPrivate == 1 << 0 && kAttrCrash == 1 << 1 && kAttrKillSent == 1 << 7 &&
              kAttrLocal == 1 << 8 && kAttrHold == 1 << 9);

// The INTL part wins because it has the zone: "2:234/567" with point "8" gives "2:234/567.8". An
// empty part falls back to net/node without a zone.
std::string Address(std::string_view intlPart, unsigned net, unsigned node, const std::string& point) {
  std::string a = intlPart.empty() ? std::to_string(net) + "/" + std::to_string(node) : std::string(intlPart);
  if (!point.empty() && point != "0") a += "." + point;
  return a;
}

}  // namespace

// Names follow bit order, lowest first: 0x0101 gives "Private Local", and 0 gives "none".
std::string AttributeNames(std::uint16_t attribute) {
  std::string names;
  for (int bit = 0; bit < 16; ++bit) {
    if (attribute & (1u << bit)) names += std::string(names.empty() ? "" : " ") + kAttributeNames[bit];
  }
  return names.empty() ? "none" : names;
}

std::optional<std::string> DecodePacket(std::string_view packet) {
  std::optional<PacketContents> p = ReadPacket(packet);
  if (!p) return std::nullopt;
  auto address = [](const FidoAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node) +
           (a.point != 0 ? "." + std::to_string(a.point) : "");
  };
  std::string out = "Packet:     from " + address(p->from) + " to " + address(p->to) + ", made " +
                    DateText(p->made) + " " + TimeText(p->made) +
                    (p->password.empty() ? ", no password" : ", with a password") + "\n";
  for (const PackedMessage& m : p->messages) {
    // The packed message's points are not copied, so they have to come from the text's TOPT and
    // FMPT lines.
    StoredMessageHeader h{.fromUserName = m.fromUserName, .toUserName = m.toUserName, .subject = m.subject,
                          .dateTime = m.dateTime, .destNode = static_cast<std::uint16_t>(m.to.node),
                          .origNode = static_cast<std::uint16_t>(m.from.node), .cost = m.cost,
                          .origNet = static_cast<std::uint16_t>(m.from.net),
                          .destNet = static_cast<std::uint16_t>(m.to.net), .attribute = m.attribute};
    out += "-- message\n" + *DecodeNetmail(BuildStoredMessageHeader(h) + m.text);
  }
  // Messages read before the cut are still listed; only this note tells the reader that more may
  // have followed.
  if (!p->complete) out += "(the packet ends early: it was cut short)\n";
  return out;
}

std::optional<std::string> DecodeNetmail(std::string_view m) {
  std::optional<StoredMessageHeader> header = ReadStoredMessageHeader(m);
  if (!header) return std::nullopt;
  const StoredMessageHeader& h = *header;
  std::string_view text = m.substr(kNetmailHeaderSize);
  // INTL "destination origin": the zones that the header leaves 0.
  std::string intl = KludgeValue(text, "INTL ");
  std::string_view intlView = intl;
  std::size_t blank = intlView.find(' ');
  // "2:234/567 1:1/31" splits at the blank into destination and origin. Without a blank, only the
  // destination is set and the origin falls back to the header's net/node. Both views point into
  // intl, which must outlive them.
  std::string_view intlTo = blank == std::string_view::npos ? intlView : intlView.substr(0, blank);
  std::string_view intlFrom = blank == std::string_view::npos ? std::string_view{} : intlView.substr(blank + 1);
  std::string destPoint = KludgeValue(text, "TOPT ");
  // The header's point is used only when the text has none, and 0 there means no point.
  if (destPoint.empty() && h.destPoint != 0) destPoint = std::to_string(h.destPoint);
  std::string origPoint = KludgeValue(text, "FMPT ");
  if (origPoint.empty() && h.origPoint != 0) origPoint = std::to_string(h.origPoint);

  std::string out;
  out += "From:       " + Cp437ToUtf8(h.fromUserName) + ", " + Address(intlFrom, h.origNet, h.origNode, origPoint) + "\n";
  out += "To:         " + Cp437ToUtf8(h.toUserName) + ", " + Address(intlTo, h.destNet, h.destNode, destPoint) + "\n";
  out += "Subject:    " + Cp437ToUtf8(h.subject) + "\n";
  out += "Date:       " + Cp437ToUtf8(h.dateTime) + "\n";
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "Attributes: %s (0x%04X)\nCost:       %u, times read %u, reply to %u, next reply %u\n",
                AttributeNames(h.attribute).c_str(), unsigned{h.attribute}, unsigned{h.cost},
                unsigned{h.timesRead}, unsigned{h.replyTo}, unsigned{h.nextReply});
  out += numbers;
  std::size_t start = 0;
  // A CR at the very end adds no empty line: for "Hi\r", start becomes 3, the size, and the loop
  // stops.
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);  // the tagline's CR LF
    // Tested after the LF is dropped, so that a mark following CR LF is still found at position 0.
    if (!line.empty() && line[0] == kKludgeMark) line = "^A" + line.substr(1);
    out += "  | " + Cp437ToUtf8(line) + "\n";
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace wirepost
