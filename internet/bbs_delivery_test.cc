/*
 * Checks the netmail that goes from the gateway to the BBS at three levels. The kludge lines and
 * the packet are first built in memory and compared with expected bytes, then DeliverToBbs writes
 * both forms into a temporary directory, and at last CrashMail tosses a packet and its result is
 * read back. The tests share one netmail, kReply, and vary the addresses, because zones and points
 * decide which kludges appear.
 */
#include "internet/bbs_delivery.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/kludges.h"
#include "netmail/stored_message.h"
#include "testing/bytes.h"
#include "testing/crashmail.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;

// Sets just the two addresses that the delivery code reads; the other fields keep their defaults.
GatewayConfig Config(FidoAddress bbs, FidoAddress gateway) {
  GatewayConfig c;
  c.ownAddress = bbs;
  c.gatewayAddress = gateway;
  return c;
}

// The text holds a byte above 127 (\x82, an e with acute accent in code page 437) and CR line
// ends, so a conversion on the way to the BBS would show in the comparisons.
const BbsNetmail kReply{.fromUserName = "jdoe@example.com",
                        .toUserName = "Mike Waters",
                        .subject = "Re: Lunch",
                        .when = {1995, 12, 21, 10, 11, 12},
                        .replyAddress = "jdoe@example.com",
                        .text = "From: John Doe <jdoe@example.com>\r\rSee you, caf\x82 at 12.\r"};

// The serial is written as eight lower-case hex digits, so 1 becomes 00000001. The literals are
// split after \x01 where a C or an F follows: both are hex digits, and the escape would swallow
// them.
TEST(BbsDeliveryTest, TheKludgesOfTheGatewayNode) {
  EXPECT_EQ(BbsKludgeLines(Config({1, 234, 567, 0}, {1, 1, 31, 0}), 0x6597b2d8, "jdoe@example.com"),
            "\x01INTL 1:234/567 1:1/31\r\x01MSGID: 1:1/31 6597b2d8\r\x01" "CHRS: IBMPC 2\r"
            "\x01REPLYADDR jdoe@example.com\r");
  // Points go into FMPT (the gateway's) and TOPT (the BBS's), never INTL.
  EXPECT_EQ(BbsKludgeLines(Config({2, 234, 567, 8}, {1, 1, 31, 5}), 1, ""),
            "\x01INTL 2:234/567 1:1/31\r\x01" "FMPT 5\r\x01TOPT 8\r\x01MSGID: 1:1/31.5 00000001\r\x01" "CHRS: IBMPC 2\r");
}

// The packet is the one an independent writer makes of the same fields.
TEST(BbsDeliveryTest, ThePacketByteForByte) {
  InternetSettings internet;
  internet.packetPassword = "secret";
  // The time the packet is made differs from the time of the netmail, so a mix-up shows: the
  // header must carry this one and the message the date of 1995.
  const DateTime made{2026, 12, 24, 9, 8, 7};
  std::string built = BuildBbsPacket(kReply, Config({2, 234, 567, 8}, {1, 1, 31, 0}), internet, made, 42);

  fixtures::Packet expected;
  expected.header = fixtures::PacketHeaderFor({1, 1, 31, 0}, {2, 234, 567, 8}, "secret");
  expected.header.year = 2026;
  // The header counts months from 0, so December is 11.
  expected.header.month = 11;
  expected.header.day = 24;
  expected.header.hour = 9;
  expected.header.minute = 8;
  expected.header.second = 7;
  expected.header.productCodeLow = 0xFE;
  // The revision comes from ProgramVersion(), so these two numbers change with the program's
  // version.
  expected.header.revisionMajor = 1;
  expected.header.revisionMinor = 1;
  fixtures::PackedMessage m;
  m.origNode = 31;
  m.destNode = 567;
  m.origNet = 1;
  m.destNet = 234;
  m.attribute = 1;  // Private
  m.dateTime = "21 Dec 95  10:11:12";
  m.toUserName = "Mike Waters";
  m.fromUserName = "jdoe@example.com";
  m.subject = "Re: Lunch";
  // Serial 42 is 2a in hex. The BBS's point 8 appears in TOPT, while INTL has just zone, net and
  // node.
  m.text = "\x01INTL 2:234/567 1:1/31\r\x01TOPT 8\r\x01MSGID: 1:1/31 0000002a\r\x01" "CHRS: IBMPC 2\r"
           "\x01REPLYADDR jdoe@example.com\r" + kReply.text;
  expected.messages.push_back(m);
  // An empty difference means equal bytes; otherwise the failure prints where they part.
  EXPECT_EQ(testing::HexDiff(fixtures::BuildPacket(expected), built), "");
}

// Gives each test its own current directory, so relative names such as "IN" and the files that a
// delivery keeps there do not meet those of another test. dir_ must stay before cd_: members are
// initialised in the order they are declared, and cd_ uses its path.
class DeliveryFilesTest : public ::testing::Test {
 protected:
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

// Delivers to a packet directory and then to a netmail directory. The settings choose the form:
// the one whose directory is filled in is written.
TEST_F(DeliveryFilesTest, EachFormIsPublishedWholeUnderANewName) {
  fs::create_directory("IN");
  fs::create_directory("NM");
  GatewayConfig config = Config({1, 234, 567, 0}, {1, 1, 31, 0});
  InternetSettings packets;
  packets.inbound = "IN";
  std::string first = DeliverToBbs(kReply, config, packets);
  // The same netmail again takes a new serial, and so a new packet name, instead of replacing the
  // first packet.
  std::string second = DeliverToBbs(kReply, config, packets);
  EXPECT_NE(first, second);
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator("IN")) names.push_back(e.path().filename().string());
  ASSERT_EQ(names.size(), 2u);  // no temporary file left
  for (const std::string& name : names) {
    EXPECT_EQ(name.size(), 12u) << name;
    // Position 8 as the first character that is no upper-case hex digit means eight digits and
    // then the dot; with ".PKT" that makes the 12 characters checked before.
    EXPECT_EQ(name.find_first_not_of("0123456789ABCDEF"), 8u) << name;
    EXPECT_TRUE(name.ends_with(".PKT")) << name;
    fixtures::Packet p = fixtures::ReadPacket(fixtures::ReadBytes(fs::path("IN") / name));
    EXPECT_EQ(p.messages.at(0).toUserName, "Mike Waters");
  }

  InternetSettings stored;
  stored.netmail = "NM";
  // Number 1 is taken by a message of the BBS, so the delivery must use the next free number and
  // leave this file alone.
  fixtures::WriteBytes("NM/1.MSG", "the BBS's own");
  EXPECT_EQ(DeliverToBbs(kReply, config, stored), "NM\\2.MSG");
  // The returned name is a DOS name with a backslash; the test opens the same file by its host
  // path.
  std::string bytes = fixtures::ReadBytes("NM/2.MSG");
  std::optional<StoredMessageHeader> h = ReadStoredMessageHeader(bytes);
  ASSERT_TRUE(h);
  EXPECT_EQ(h->toUserName, "Mike Waters");
  EXPECT_EQ(h->fromUserName, "jdoe@example.com");
  EXPECT_EQ(h->subject, "Re: Lunch");
  EXPECT_EQ(h->dateTime, "21 Dec 95  10:11:12");
  EXPECT_EQ(h->origNet, 1);
  EXPECT_EQ(h->origNode, 31);
  EXPECT_EQ(h->destNet, 234);
  EXPECT_EQ(h->destNode, 567);
  EXPECT_EQ(h->attribute, kAttrPrivate);
  EXPECT_EQ(KludgeValue(bytes, "REPLYADDR "), "jdoe@example.com");
  // The stored form ends with one NUL after the text, added by the writer and not part of kReply.
  EXPECT_TRUE(bytes.ends_with(kReply.text + '\0'));
}

// What a real tosser makes of the gateway's packet.
TEST_F(DeliveryFilesTest, CrashMailTossesThePacketIntoTheNetmailArea) {
  WIREPOST_REQUIRE_CRASHMAIL();
  struct Case {
    const char* what;
    FidoAddress bbs, gateway;
  } cases[] = {
      {"a node", {1, 234, 567, 0}, {1, 1, 31, 0}},
      {"a BBS on a point of another zone", {2, 234, 567, 8}, {1, 1, 31, 0}},
      {"a gateway on a point", {1, 234, 567, 0}, {1, 1, 31, 5}},
  };
  int n = 0;
  for (const Case& c : cases) {
    // CrashMail's configuration takes no blanks in a path.
    fs::path area = dir_.path() / ("case" + std::to_string(++n));
    // Each case gets an area of its own, so the netmail of one is not counted in the next. The
    // number names it because the descriptions contain blanks.
    fs::create_directories(area);
    auto node = [](const FidoAddress& a) {
      return fixtures::NodeAddress{static_cast<std::uint16_t>(a.zone), static_cast<std::uint16_t>(a.net),
                                   static_cast<std::uint16_t>(a.node), static_cast<std::uint16_t>(a.point)};
    };
    // CrashMail and the packet must have the same password; the settings below repeat it.
    testing::CrashMail crashMail(area, {.bbs = node(c.bbs), .gateway = node(c.gateway), .packetPassword = "secret"});
    InternetSettings internet;
    internet.packetPassword = "secret";
    // The packet is put straight into the inbound directory under a fixed name, without
    // DeliverToBbs, so no serial state is involved.
    fixtures::WriteBytes(crashMail.inbound() / "6597B2D8.PKT",
                         BuildBbsPacket(kReply, Config(c.bbs, c.gateway), internet, {2026, 12, 24, 9, 8, 7}, 7));
    testing::CrashMailToss toss = crashMail.Toss();
    std::vector<testing::TossedMessage> netmail = crashMail.NetmailMessages();
    // Stops the whole test when the count is wrong, because the lines after it use netmail[0]. The
    // tosser's output tells why a message did not arrive.
    ASSERT_EQ(netmail.size(), 1u) << c.what << "\n" << toss.output;
    const StoredMessageHeader& h = netmail[0].header;
    EXPECT_EQ(h.toUserName, "Mike Waters") << c.what;
    EXPECT_EQ(h.fromUserName, "jdoe@example.com") << c.what;
    EXPECT_EQ(h.subject, "Re: Lunch") << c.what;
    EXPECT_EQ(h.dateTime, "21 Dec 95  10:11:12") << c.what;
    // Tests the one bit, not the whole value as for a stored message, since a tosser may set other
    // bits of its own.
    EXPECT_TRUE(h.attribute & kAttrPrivate) << c.what;
    EXPECT_EQ(KludgeValue(netmail[0].text, "REPLYADDR "), "jdoe@example.com") << c.what;
    EXPECT_EQ(KludgeValue(netmail[0].text, "CHRS: "), "IBMPC 2") << c.what;
    // Searches for the text, because kludge lines stand around it in the tossed message.
    EXPECT_NE(netmail[0].text.find(kReply.text), std::string::npos) << c.what << "\n" << netmail[0].text;
    EXPECT_TRUE(crashMail.BadMessages().empty()) << c.what;
  }
}

}  // namespace
}  // namespace wirepost
