/*
 * Converts between packets of netmail and their parts in memory. ReadPacket checks the header and
 * then walks the packed messages with one running offset, while BuildPacketHeader and
 * BuildPackedMessage produce the pieces of a packet as separate strings. Joining them is left to
 * the caller, who must also add the closing zero word that ReadPacket takes as the sign of a
 * complete packet. Both directions use the same offset constants, so a changed offset moves the
 * reader and the writer together.
 */
#include "netmail/packet.h"

#include <algorithm>

#include "host/byte_order.h"
#include "host/byte_writer.h"

namespace wirepost {
namespace {

// Keeps the bits of a negative number: -1 is written as 0xFFFF, and SignedAt turns it back into
// -1.
std::uint16_t Word(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// A NUL-terminated field of a packed message, at most length characters.
std::string Terminated(std::string_view text, std::size_t length) {
  // Without a NUL, find returns npos, the largest value, so the minimum is the length limit.
  std::string field(text.substr(0, std::min(text.find('\0'), length)));
  field += '\0';
  return field;
}

// Does no bounds check; the caller must know that two bytes are there.
std::uint16_t WordAt(std::string_view bytes, std::size_t offset) {
  return GetU16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

std::int16_t SignedAt(std::string_view bytes, std::size_t offset) {
  return static_cast<std::int16_t>(WordAt(bytes, offset));
}

// A NUL-terminated field from at; nothing when it has no NUL.
std::optional<std::string> TerminatedAt(std::string_view bytes, std::size_t& at) {
  std::size_t end = bytes.find('\0', at);
  if (end == std::string_view::npos) return std::nullopt;
  std::string field(bytes.substr(at, end - at));
  // Steps over the NUL to the start of the next field. When there is no NUL, the offset stays as
  // it was.
  at = end + 1;
  return field;
}

}  // namespace

// Returns nothing just for a short header or a wrong packet type. A packet that breaks off later
// still yields the messages read in full before that point.
std::optional<PacketContents> ReadPacket(std::string_view bytes) {
  if (bytes.size() < kPacketHeaderSize || WordAt(bytes, kPacketTypeOffset) != kPacketType) return std::nullopt;
  PacketContents p;
  p.from = {SignedAt(bytes, kPacketOrigZoneOffset), SignedAt(bytes, kPacketOrigNetOffset),
            SignedAt(bytes, kPacketOrigNodeOffset), SignedAt(bytes, kPacketOrigPointOffset)};
  p.to = {SignedAt(bytes, kPacketDestZoneOffset), SignedAt(bytes, kPacketDestNetOffset),
          SignedAt(bytes, kPacketDestNodeOffset), SignedAt(bytes, kPacketDestPointOffset)};
  // The month is stored from 0, so March is 2 in the packet and 3 here; BuildPacketHeader
  // subtracts the 1 again.
  p.made = {WordAt(bytes, kPacketYearOffset), WordAt(bytes, kPacketMonthOffset) + 1, WordAt(bytes, kPacketDayOffset),
            WordAt(bytes, kPacketHourOffset), WordAt(bytes, kPacketMinuteOffset), WordAt(bytes, kPacketSecondOffset)};
  std::string_view password = bytes.substr(kPacketPasswordOffset, kPacketPasswordWidth);
  // A password that fills the whole field has no NUL, and find then returns npos, which takes the
  // full width.
  p.password = std::string(password.substr(0, password.find('\0')));
  std::size_t at = kPacketHeaderSize;
  while (at + 2 <= bytes.size()) {
    if (WordAt(bytes, at) != kPackedMessageType) {
      // A zero word is the proper end of the packet. Another unknown word also stops the reading,
      // as the start of a further message could not be found, but marks the packet as not
      // complete.
      p.complete = WordAt(bytes, at) == 0;
      break;
    }
    // The reads below are unchecked, so the whole fixed part must be present first.
    if (at + kPackedMessageFixedSize > bytes.size()) break;
    PackedMessage m;
    // The fixed part supplies net and node alone; zone and point are not filled in from it.
    m.from.node = SignedAt(bytes, at + kPackedOrigNodeOffset);
    m.to.node = SignedAt(bytes, at + kPackedDestNodeOffset);
    m.from.net = SignedAt(bytes, at + kPackedOrigNetOffset);
    m.to.net = SignedAt(bytes, at + kPackedDestNetOffset);
    m.attribute = WordAt(bytes, at + kPackedAttributeOffset);
    m.cost = WordAt(bytes, at + kPackedCostOffset);
    std::string_view dateTime = bytes.substr(at + kPackedDateTimeOffset, kPackedDateTimeWidth);
    m.dateTime = std::string(dateTime.substr(0, dateTime.find('\0')));
    at += kPackedMessageFixedSize;
    // The four fields follow one another without lengths, so they must be read in this order, each
    // call moving the offset on. After a failure the later ones stay empty, so testing the text
    // covers all four, and a message cut off in the middle is dropped.
    std::optional<std::string> to = TerminatedAt(bytes, at);
    std::optional<std::string> from = to ? TerminatedAt(bytes, at) : std::nullopt;
    std::optional<std::string> subject = from ? TerminatedAt(bytes, at) : std::nullopt;
    std::optional<std::string> text = subject ? TerminatedAt(bytes, at) : std::nullopt;
    if (!text) break;
    m.toUserName = *to;
    m.fromUserName = *from;
    m.subject = *subject;
    m.text = *text;
    p.messages.push_back(std::move(m));
  }
  return p;
}

std::string BuildPacketHeader(const FidoAddress& from, const FidoAddress& to, const DateTime& when,
                              std::string_view password, std::uint8_t revisionMajor,
                              std::uint8_t revisionMinor) {
  // The copy has its two bytes swapped: a word 0x1234 would be copied as 0x3412.
  const std::uint16_t capabilityCopy =
      static_cast<std::uint16_t>((kCapabilityType2Plus & 0xFF) << 8 | kCapabilityType2Plus >> 8);
  // The zones are written at two pairs of offsets, and ReadPacket takes them from the second pair.
  // A change to the zones has to reach both.
  return ByteWriter()
      .At(kPacketOrigNodeOffset).Word(Word(from.node))
      .At(kPacketDestNodeOffset).Word(Word(to.node))
      .At(kPacketYearOffset).Word(static_cast<std::uint16_t>(when.year))
      .At(kPacketMonthOffset).Word(static_cast<std::uint16_t>(when.month - 1))
      .At(kPacketDayOffset).Word(static_cast<std::uint16_t>(when.day))
      .At(kPacketHourOffset).Word(static_cast<std::uint16_t>(when.hour))
      .At(kPacketMinuteOffset).Word(static_cast<std::uint16_t>(when.minute))
      .At(kPacketSecondOffset).Word(static_cast<std::uint16_t>(when.second))
      .At(kPacketBaudOffset).Word(0)
      .At(kPacketTypeOffset).Word(kPacketType)
      .At(kPacketOrigNetOffset).Word(Word(from.net))
      .At(kPacketDestNetOffset).Word(Word(to.net))
      .At(kProductCodeLowOffset).Raw(std::string(1, static_cast<char>(kProductCodeLow)))
      .At(kRevisionMajorOffset).Raw(std::string(1, static_cast<char>(revisionMajor)))
      .At(kPacketPasswordOffset).Text(password, kPacketPasswordWidth)
      .At(kQOrigZoneOffset).Word(Word(from.zone))
      .At(kQDestZoneOffset).Word(Word(to.zone))
      .At(kAuxNetOffset).Word(0)
      .At(kCapabilityCopyOffset).Word(capabilityCopy)
      .At(kProductCodeHighOffset).Raw(std::string(1, static_cast<char>(kProductCodeHigh)))
      .At(kRevisionMinorOffset).Raw(std::string(1, static_cast<char>(revisionMinor)))
      .At(kCapabilityWordOffset).Word(kCapabilityType2Plus)
      .At(kPacketOrigZoneOffset).Word(Word(from.zone))
      .At(kPacketDestZoneOffset).Word(Word(to.zone))
      .At(kPacketOrigPointOffset).Word(Word(from.point))
      .At(kPacketDestPointOffset).Word(Word(to.point))
      .At(kProductDataOffset).Raw(std::string(4, '\0'))
      .Finish(kPacketHeaderSize);
}

std::string BuildPackedMessage(const PackedMessage& m) {
  std::string fixed = ByteWriter()
                          .At(kPackedTypeOffset).Word(kPackedMessageType)
                          .At(kPackedOrigNodeOffset).Word(Word(m.from.node))
                          .At(kPackedDestNodeOffset).Word(Word(m.to.node))
                          .At(kPackedOrigNetOffset).Word(Word(m.from.net))
                          .At(kPackedDestNetOffset).Word(Word(m.to.net))
                          .At(kPackedAttributeOffset).Word(m.attribute)
                          .At(kPackedCostOffset).Word(m.cost)
                          .At(kPackedDateTimeOffset).Text(m.dateTime, kPackedDateTimeWidth)
                          .Finish(kPackedMessageFixedSize);
  std::string text = m.text;
  // A NUL inside the text would end it early and make the reader take the rest for the next
  // message, so NULs are removed and what follows them is kept. The names and the subject are cut
  // at their first NUL instead: "a", NUL, "b" becomes "ab" as text but "a" as a name.
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return fixed + Terminated(m.toUserName, kPackedNameLength) + Terminated(m.fromUserName, kPackedNameLength) +
         Terminated(m.subject, kPackedSubjectLength) + text + '\0';
}

}  // namespace wirepost
