// The FidoNet packet (FTS-0001, type 2+ with the capability word of
// FSC-0039): how one system hands messages to another. Every tosser tosses
// packets, so the Internet gateway gives the BBS its mail in one. Words are
// little-endian 16 bits.
//
// Packet header, 58 bytes:
//   0   2  origNode           24  1  productCodeLow     42  1  productCodeHigh
//   2   2  destNode           25  1  revisionMajor      43  1  revisionMinor
//   4   2  year (all digits)  26  8  password, NUL-padded 44  2  capabilityWord 0x0001
//   6   2  month (0-11)       34  2  origZone (again)   46  2  origZone
//   8   2  day (1-31)         36  2  destZone (again)   48  2  destZone
//   10  2  hour               38  2  auxNet 0           50  2  origPoint
//   12  2  minute             40  2  capability word    52  2  destPoint
//   14  2  second                    with its bytes     54  4  productData 0
//   16  2  baud 0                    swapped: 0x0100
//   18  2  packetType 2
//   20  2  origNet
//   22  2  destNet
// then packed messages, and two NUL bytes that end the packet.
//
// Packed message:
//   0   2  messageType 2      10  2  attribute
//   2   2  origNode           12  2  cost
//   4   2  destNode           14  20 dateTime "DD Mon YY  HH:MM:SS" and a NUL
//   6   2  origNet            34     toUserName, fromUserName (36 with the NUL),
//   8   2  destNet                   subject (72 with the NUL), text: each ended by a NUL
#ifndef WIREPOST_NETMAIL_PACKET_H_
#define WIREPOST_NETMAIL_PACKET_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <optional>
#include <string_view>
#include <vector>

#include "host/date_time.h"
#include "netmail/fido_address.h"

namespace wirepost {

inline constexpr std::size_t kPacketHeaderSize = 58;
inline constexpr std::size_t kPacketOrigNodeOffset = 0;
inline constexpr std::size_t kPacketDestNodeOffset = 2;
inline constexpr std::size_t kPacketYearOffset = 4;
inline constexpr std::size_t kPacketMonthOffset = 6;
inline constexpr std::size_t kPacketDayOffset = 8;
inline constexpr std::size_t kPacketHourOffset = 10;
inline constexpr std::size_t kPacketMinuteOffset = 12;
inline constexpr std::size_t kPacketSecondOffset = 14;
inline constexpr std::size_t kPacketBaudOffset = 16;
inline constexpr std::size_t kPacketTypeOffset = 18;
inline constexpr std::size_t kPacketOrigNetOffset = 20;
inline constexpr std::size_t kPacketDestNetOffset = 22;
inline constexpr std::size_t kProductCodeLowOffset = 24;
inline constexpr std::size_t kRevisionMajorOffset = 25;
inline constexpr std::size_t kPacketPasswordOffset = 26;
inline constexpr std::size_t kQOrigZoneOffset = 34;
inline constexpr std::size_t kQDestZoneOffset = 36;
inline constexpr std::size_t kAuxNetOffset = 38;
inline constexpr std::size_t kCapabilityCopyOffset = 40;
inline constexpr std::size_t kProductCodeHighOffset = 42;
inline constexpr std::size_t kRevisionMinorOffset = 43;
inline constexpr std::size_t kCapabilityWordOffset = 44;
inline constexpr std::size_t kPacketOrigZoneOffset = 46;
inline constexpr std::size_t kPacketDestZoneOffset = 48;
inline constexpr std::size_t kPacketOrigPointOffset = 50;
inline constexpr std::size_t kPacketDestPointOffset = 52;
inline constexpr std::size_t kProductDataOffset = 54;

inline constexpr std::size_t kPacketPasswordWidth = 8;
inline constexpr std::uint16_t kPacketType = 2;
inline constexpr std::uint16_t kCapabilityType2Plus = 0x0001;
// Not a registered product code: the code for a program without one.
inline constexpr std::uint8_t kProductCodeLow = 0xFE;
inline constexpr std::uint8_t kProductCodeHigh = 0x00;

inline constexpr std::size_t kPackedTypeOffset = 0;
inline constexpr std::size_t kPackedOrigNodeOffset = 2;
inline constexpr std::size_t kPackedDestNodeOffset = 4;
inline constexpr std::size_t kPackedOrigNetOffset = 6;
inline constexpr std::size_t kPackedDestNetOffset = 8;
inline constexpr std::size_t kPackedAttributeOffset = 10;
inline constexpr std::size_t kPackedCostOffset = 12;
inline constexpr std::size_t kPackedDateTimeOffset = 14;
inline constexpr std::size_t kPackedDateTimeWidth = 20;
inline constexpr std::size_t kPackedMessageFixedSize = 34;
inline constexpr std::uint16_t kPackedMessageType = 2;
// The name and subject fields hold this many characters before their NUL.
inline constexpr std::size_t kPackedNameLength = 35;
inline constexpr std::size_t kPackedSubjectLength = 71;

inline constexpr std::string_view kPacketEnd{"\0\0", 2};

// When: the packet's creation in local time. REQUIRES: password of up to 8
// characters.
std::string BuildPacketHeader(const FidoAddress& from, const FidoAddress& to, const DateTime& when,
                              std::string_view password, std::uint8_t revisionMajor,
                              std::uint8_t revisionMinor);

struct PackedMessage {
  FidoAddress from{};
  FidoAddress to{};
  std::uint16_t attribute = 0;
  std::uint16_t cost = 0;
  std::string dateTime{};  // "DD Mon YY  HH:MM:SS"
  std::string toUserName{};
  std::string fromUserName{};
  std::string subject{};
  std::string text{};  // lines ended by CR, without a NUL
};

// The names and the subject are cut to their fields; a NUL in the text is a
// caller's mistake (it would end the message early) and is dropped.
std::string BuildPackedMessage(const PackedMessage& message);

// A packet read back: the header's addresses, time and password, and its
// messages. Nothing when the bytes are no type 2 packet; complete is false
// when the messages end before the packet's end mark.
struct PacketContents {
  FidoAddress from{};
  FidoAddress to{};
  DateTime made{};
  std::string password{};
  std::vector<PackedMessage> messages{};
  bool complete = false;
};
std::optional<PacketContents> ReadPacket(std::string_view bytes);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_PACKET_H_
