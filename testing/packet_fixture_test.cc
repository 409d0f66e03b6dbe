// The packet writer and reader against a packet typed in byte by byte from
// the format's tables: the tossing tests and the checks of what a program
// wrote both trust these two.
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost {
namespace {

using fixtures::BuildPacket;
using fixtures::Packet;
using fixtures::PackedMessage;
using fixtures::ReadPacket;

using namespace std::string_literals;

// From 1:1/31 to the point 1:234/567.8, password SECRET, 22 Dec 2026
// 14:24:26, product code 0x1234 revision 1.2; two messages, the second with
// words above 255 (net 384, node 200) so that a byte order slip shows.
Packet SamplePacket() {
  Packet packet;
  packet.header = fixtures::PacketHeaderFor({1, 1, 31, 0}, {1, 234, 567, 8}, "SECRET");
  packet.header.productCodeLow = 0x34;
  packet.header.productCodeHigh = 0x12;
  packet.header.revisionMajor = 1;
  packet.header.revisionMinor = 2;
  packet.header.productData = 0x04030201;
  packet.messages.push_back({.origNode = 31, .destNode = 567, .origNet = 1, .destNet = 234,
                             .attribute = 1, .toUserName = "Mike Waters",
                             .fromUserName = "jdoe@example.com", .subject = "Hello",
                             .text = "\x01INTL 1:234/567 1:1/31\rHi\r"});
  packet.messages.push_back({.origNode = 200, .destNode = 567, .origNet = 384, .destNet = 234,
                             .attribute = 0x0181, .cost = 12, .dateTime = "01 Jan 95  00:00:00",
                             .toUserName = "", .fromUserName = "A", .subject = "", .text = ""});
  return packet;
}

// The same packet from the tables.
const std::string kSampleBytes =
    // 0: origNode 31, destNode 567, year 2026, month 11 (December), day 22
    "\x1F\x00" "\x37\x02" "\xEA\x07" "\x0B\x00" "\x16\x00"s
    // 10: hour 14, minute 24, second 26, baud 0, packetType 2
    "\x0E\x00" "\x18\x00" "\x1A\x00" "\x00\x00" "\x02\x00"s
    // 20: origNet 1, destNet 234, productCodeLow, revisionMajor
    "\x01\x00" "\xEA\x00" "\x34" "\x01"s
    // 26: password, NUL-padded to 8
    "SECRET\x00\x00"s
    // 34: qmOrigZone 1, qmDestZone 1, filler, capabilityCopy (0x0001 swapped)
    "\x01\x00" "\x01\x00" "\x00\x00" "\x00\x01"s
    // 42: productCodeHigh, revisionMinor, capabilityWord 0x0001
    "\x12" "\x02" "\x01\x00"s
    // 46: origZone 1, destZone 1, origPoint 0, destPoint 8, productData
    "\x01\x00" "\x01\x00" "\x00\x00" "\x08\x00" "\x01\x02\x03\x04"s
    // 58: the first message: type 2, origNode 31, destNode 567, origNet 1,
    // destNet 234, attribute 1 (Private), cost 0
    "\x02\x00" "\x1F\x00" "\x37\x02" "\x01\x00" "\xEA\x00" "\x01\x00" "\x00\x00"s
    // 72: dateTime, 19 characters and one NUL
    "22 Dec 26  14:24:26\x00"s
    // 92: toUserName, fromUserName, subject, text, each with its NUL
    "Mike Waters\x00" "jdoe@example.com\x00" "Hello\x00" "\x01INTL 1:234/567 1:1/31\rHi\r\x00"s
    // the second message: origNode 200, origNet 384, attribute 0x0181, cost 12
    "\x02\x00" "\xC8\x00" "\x37\x02" "\x80\x01" "\xEA\x00" "\x81\x01" "\x0C\x00"s
    "01 Jan 95  00:00:00\x00"s
    // empty toUserName, fromUserName A, empty subject and text
    "\x00" "A\x00" "\x00" "\x00"s
    // the terminator
    "\x00\x00"s;

TEST(PacketFixtureTest, WritesTheTablesBytes) {
  const std::string bytes = BuildPacket(SamplePacket());
  EXPECT_EQ(testing::HexDiff(kSampleBytes, bytes), "");
}

TEST(PacketFixtureTest, ReadsEveryFieldBack) {
  EXPECT_EQ(ReadPacket(kSampleBytes), SamplePacket());

  // A password of the full width has no NUL; the words after it still line up.
  Packet full = SamplePacket();
  full.header.password = "ABCDEFGH";
  const std::string bytes = BuildPacket(full);
  EXPECT_EQ(bytes.substr(fixtures::kPacketPasswordOffset, 10), "ABCDEFGH\x01\x00"s);
  EXPECT_EQ(ReadPacket(bytes), full);
}

TEST(PacketFixtureTest, FieldsLongerThanTheirRoomAreRefused) {
  struct Case {
    const char* field;
    std::string PackedMessage::*member;
    std::size_t room;  // the field's width less its NUL
  } cases[] = {
      {"dateTime", &PackedMessage::dateTime, 19},
      {"toUserName", &PackedMessage::toUserName, 35},
      {"fromUserName", &PackedMessage::fromUserName, 35},
      {"subject", &PackedMessage::subject, 71},
  };
  for (const Case& c : cases) {
    Packet packet;
    packet.messages.emplace_back();
    packet.messages[0].*c.member = std::string(c.room, 'x');
    EXPECT_EQ(ReadPacket(BuildPacket(packet)), packet) << c.field;
    packet.messages[0].*c.member += 'x';
    EXPECT_THROW(BuildPacket(packet), std::invalid_argument) << c.field;
  }
  Packet packet;
  packet.header.password = "NINECHARS";
  EXPECT_THROW(BuildPacket(packet), std::invalid_argument);
  packet.header.password = "";
  packet.messages.push_back({.text = "a\0b"s});
  EXPECT_THROW(BuildPacket(packet), std::invalid_argument);
}

TEST(PacketFixtureTest, BytesATosserWouldRefuseAreRefused) {
  const std::size_t firstMessage = fixtures::kPacketHeaderSize;
  const std::size_t toName = firstMessage + fixtures::kPackedToUserNameOffset;
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"a header cut short", kSampleBytes.substr(0, 57)},
      {"packet type 3", kSampleBytes.substr(0, 18) + "\x03"s + kSampleBytes.substr(19)},
      {"message type 1", kSampleBytes.substr(0, firstMessage) + "\x01"s + kSampleBytes.substr(firstMessage + 1)},
      {"no terminator", kSampleBytes.substr(0, kSampleBytes.size() - 2)},
      {"half a terminator", kSampleBytes.substr(0, kSampleBytes.size() - 1)},
      {"a byte after the terminator", kSampleBytes + "\x00"s},
      {"a dateTime without its NUL",
       kSampleBytes.substr(0, toName - 1) + "X" + kSampleBytes.substr(toName)},
      {"a toUserName of 36 bytes",
       kSampleBytes.substr(0, toName) + std::string(36, 'T') + kSampleBytes.substr(toName + 11)},
      {"a text that runs to the end", kSampleBytes.substr(0, toName + 12 + 17 + 6 + 5)},
  };
  for (const Case& c : cases) {
    EXPECT_THROW(ReadPacket(c.bytes), std::runtime_error) << c.what;
  }
}

}  // namespace
}  // namespace wirepost
