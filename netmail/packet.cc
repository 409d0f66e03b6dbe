#include "netmail/packet.h"

#include <algorithm>

#include "host/byte_writer.h"

namespace wirepost {
namespace {

std::uint16_t Word(std::int16_t value) { return static_cast<std::uint16_t>(value); }

// A NUL-terminated field of a packed message, at most length characters.
std::string Terminated(std::string_view text, std::size_t length) {
  std::string field(text.substr(0, std::min(text.find('\0'), length)));
  field += '\0';
  return field;
}

}  // namespace

std::string BuildPacketHeader(const FidoAddress& from, const FidoAddress& to, const DateTime& when,
                              std::string_view password, std::uint8_t revisionMajor,
                              std::uint8_t revisionMinor) {
  const std::uint16_t capabilityCopy =
      static_cast<std::uint16_t>((kCapabilityType2Plus & 0xFF) << 8 | kCapabilityType2Plus >> 8);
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
  text.erase(std::remove(text.begin(), text.end(), '\0'), text.end());
  return fixed + Terminated(m.toUserName, kPackedNameLength) + Terminated(m.fromUserName, kPackedNameLength) +
         Terminated(m.subject, kPackedSubjectLength) + text + '\0';
}

}  // namespace wirepost
