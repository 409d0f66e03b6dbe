#include "netmail/packet.h"

#include <string>

#include <gtest/gtest.h>

#include "testing/bytes.h"

namespace wirepost {
namespace {

std::string Nul(std::size_t n) { return std::string(n, '\0'); }

// From the gateway node 1:1/31 to the BBS 2:234/567.8, made on 21 December
// 1995 at 10:11:12, typed from the header table.
TEST(PacketTest, TheHeaderByteByByte) {
  std::string expected = std::string(
      "\x1f\x00" "\x37\x02"            // origNode 31, destNode 567
      "\xcb\x07" "\x0b\x00" "\x15\x00" // 1995, month 11 (December), day 21
      "\x0a\x00" "\x0b\x00" "\x0c\x00" // 10:11:12
      "\x00\x00" "\x02\x00"            // baud, packet type 2
      "\x01\x00" "\xea\x00"            // origNet 1, destNet 234
      "\xfe" "\x01"                    // product code (low), revision 1
      "secret\x00\x00"                 // password
      "\x01\x00" "\x02\x00"            // the zones, once
      "\x00\x00" "\x00\x01"            // auxNet, the capability word byte-swapped
      "\x00" "\x02"                    // product code (high), revision .02
      "\x01\x00"                       // capability word: type 2+
      "\x01\x00" "\x02\x00"            // the zones again
      "\x00\x00" "\x08\x00"            // origPoint 0, destPoint 8
      "\x00\x00\x00\x00",              // product data
      58);
  std::string header = BuildPacketHeader({1, 1, 31, 0}, {2, 234, 567, 8}, {1995, 12, 21, 10, 11, 12}, "secret", 1, 2);
  EXPECT_EQ(testing::HexDiff(expected, header), "");
  // A password of the full width has no NUL.
  EXPECT_EQ(BuildPacketHeader({}, {}, {}, "12345678", 0, 0).substr(26, 8), "12345678");
}

TEST(PacketTest, APackedMessageByteByByte) {
  PackedMessage m{.from = {1, 1, 31, 0},
                  .to = {2, 234, 567, 8},
                  .attribute = 1,
                  .cost = 0,
                  .dateTime = "21 Dec 95  10:11:12",
                  .toUserName = "Mike Waters",
                  .fromUserName = "jdoe@example.com",
                  .subject = "Re: Lunch",
                  .text = "\x01INTL 2:234/567 1:1/31\rHi\r"};
  std::string expected = std::string("\x02\x00" "\x1f\x00" "\x37\x02" "\x01\x00" "\xea\x00" "\x01\x00" "\x00\x00", 14) +
                         "21 Dec 95  10:11:12" + Nul(1) + "Mike Waters" + Nul(1) + "jdoe@example.com" + Nul(1) +
                         "Re: Lunch" + Nul(1) + "\x01INTL 2:234/567 1:1/31\rHi\r" + Nul(1);
  EXPECT_EQ(testing::HexDiff(expected, BuildPackedMessage(m)), "");

  // Fields are cut to leave room for their NUL; a NUL in the text is dropped.
  m.toUserName = std::string(40, 't');
  m.fromUserName = std::string(40, 'f');
  m.subject = std::string(80, 's');
  m.text = std::string("a\0b\r", 4);
  std::string cut = BuildPackedMessage(m);
  EXPECT_EQ(cut.substr(34), std::string(35, 't') + Nul(1) + std::string(35, 'f') + Nul(1) + std::string(71, 's') +
                                Nul(1) + "ab\r" + Nul(1));
}

TEST(PacketTest, APacketReadsBackAsItWasBuilt) {
  PackedMessage m{.from = {1, 1, 31, 0}, .to = {2, 234, 567, 8}, .attribute = 1, .dateTime = "21 Dec 95  10:11:12",
                  .toUserName = "Mike Waters", .fromUserName = "jdoe@example.com", .subject = "Re: Lunch",
                  .text = "Hi\r"};
  std::string packet = BuildPacketHeader({1, 1, 31, 0}, {2, 234, 567, 8}, {1995, 12, 21, 10, 11, 12}, "secret", 1, 1) +
                       BuildPackedMessage(m) + BuildPackedMessage(m) + std::string(kPacketEnd);
  std::optional<PacketContents> p = ReadPacket(packet);
  ASSERT_TRUE(p);
  EXPECT_TRUE(p->complete);
  EXPECT_EQ(p->from, (FidoAddress{1, 1, 31, 0}));
  EXPECT_EQ(p->to, (FidoAddress{2, 234, 567, 8}));
  EXPECT_EQ(p->made.year, 1995);
  EXPECT_EQ(p->made.month, 12);
  EXPECT_EQ(p->password, "secret");
  ASSERT_EQ(p->messages.size(), 2u);
  EXPECT_EQ(p->messages[1].toUserName, "Mike Waters");
  EXPECT_EQ(p->messages[1].text, "Hi\r");
  EXPECT_EQ(p->messages[1].from.net, 1);
  EXPECT_EQ(p->messages[1].to.node, 567);
  // Cut short: what was whole is read, and the packet says it is not.
  std::optional<PacketContents> cut = ReadPacket(packet.substr(0, packet.size() - 10));
  ASSERT_TRUE(cut);
  EXPECT_FALSE(cut->complete);
  EXPECT_EQ(cut->messages.size(), 1u);
  EXPECT_FALSE(ReadPacket(packet.substr(0, 57)));
  EXPECT_FALSE(ReadPacket(std::string(58, '\0')));  // packet type 0
}

}  // namespace
}  // namespace wirepost
