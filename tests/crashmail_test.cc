// CrashMail, a real tosser, tosses packets from the fixture writer: what it
// takes, what it refuses, and what it makes of a packet's fields, so that
// any packet writer can be held to the same test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/kludges.h"
#include "netmail/stored_message.h"
#include "testing/crashmail.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost {
namespace {

using fixtures::NodeAddress;
using fixtures::PackedMessage;
using fixtures::Packet;
using testing::CrashMail;

namespace fs = std::filesystem;

constexpr NodeAddress kBbs{1, 234, 567, 0};
constexpr NodeAddress kGateway{1, 1, 31, 0};
constexpr char kPassword[] = "SECRET";

// The body of a reply from the Internet: code page 437 letters ("ü" 0x81,
// "ß" 0xE1, "Ö" 0x99) and box drawing, which must arrive as these bytes.
const std::string kBody =
    "From: John Doe <jdoe@example.com>\r"
    "Date: Tue, 22 Dec 2026 14:24:26 +0100\r"
    "\r"
    "Hello Mike,\r"
    "\r"
    "Gr\x81\xE1" "e aus \x99sterreich!\r"
    "\xC9\xCD\xCD\xBB\r"
    "\xC8\xCD\xCD\xBC\r";

std::string NodeText(const NodeAddress& a) {
  return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
}

// INTL carries the zones; FMPT and TOPT the points, when pointLines.
std::string Kludges(const NodeAddress& to, const NodeAddress& from, bool pointLines) {
  std::string kludges = IntlKludge(NodeText(to), NodeText(from));
  if (pointLines && from.point > 0) kludges += FmptKludge(from.point);
  if (pointLines && to.point > 0) kludges += ToptKludge(to.point);
  kludges += MsgidKludge(NodeText(from), 0x5F3A1C2B) + ChrsKludge();
  kludges += "\x01REPLYADDR jdoe@example.com\r";
  return kludges;
}

// The gateway's netmail to Mike Waters, in a packet from the gateway to bbs.
Packet ReplyPacket(const NodeAddress& bbs, const NodeAddress& gateway, const std::string& password,
                   bool pointLines = true) {
  Packet packet;
  packet.header = fixtures::PacketHeaderFor(gateway, bbs, password);
  packet.messages.push_back({.origNode = gateway.node, .destNode = bbs.node, .origNet = gateway.net,
                             .destNet = bbs.net, .attribute = kAttrPrivate,
                             .dateTime = "22 Dec 26  14:24:26", .toUserName = "Mike Waters",
                             .fromUserName = "jdoe@example.com", .subject = "Re: Lunch on Friday",
                             .text = Kludges(bbs, gateway, pointLines) + kBody});
  return packet;
}

void PutPacket(const CrashMail& crashMail, const Packet& packet) {
  fixtures::WriteBytes(crashMail.inbound() / "0000A001.PKT", fixtures::BuildPacket(packet));
}

class CrashMailTest : public ::testing::Test {
 protected:
  void SetUp() override { WIREPOST_REQUIRE_CRASHMAIL(); }
};

TEST_F(CrashMailTest, TossesTheGatewaysNetmailIntoTheNetmailArea) {
  testing::TempDir dir;
  CrashMail crashMail(dir.path(), {.bbs = kBbs, .gateway = kGateway, .packetPassword = kPassword});
  const Packet packet = ReplyPacket(kBbs, kGateway, kPassword);
  PutPacket(crashMail, packet);

  const testing::CrashMailToss toss = crashMail.Toss();
  ASSERT_EQ(toss.status, 0) << toss.output;
  EXPECT_TRUE(crashMail.RefusedPackets().empty()) << toss.output;
  EXPECT_TRUE(fs::is_empty(crashMail.inbound())) << toss.output;
  EXPECT_TRUE(crashMail.BadMessages().empty()) << toss.output;
  const std::vector<testing::TossedMessage> messages = crashMail.NetmailMessages();
  ASSERT_EQ(messages.size(), 1u) << toss.output;

  const StoredMessageHeader& h = messages[0].header;
  EXPECT_EQ(h.fromUserName, "jdoe@example.com");
  EXPECT_EQ(h.toUserName, "Mike Waters");
  EXPECT_EQ(h.subject, "Re: Lunch on Friday");
  EXPECT_EQ(h.dateTime, "22 Dec 26  14:24:26");
  EXPECT_EQ(h.origNet, kGateway.net);
  EXPECT_EQ(h.origNode, kGateway.node);
  EXPECT_EQ(h.destNet, kBbs.net);
  EXPECT_EQ(h.destNode, kBbs.node);
  // CrashMail fills the zone and point words from INTL, FMPT and TOPT.
  EXPECT_EQ(h.origZone, kGateway.zone);
  EXPECT_EQ(h.destZone, kBbs.zone);
  EXPECT_EQ(h.origPoint, 0);
  EXPECT_EQ(h.destPoint, 0);
  EXPECT_TRUE(h.attribute & kAttrPrivate) << h.attribute;

  // The text arrives byte for byte: kludges, CR line ends, code page 437.
  const std::string& text = messages[0].text;
  EXPECT_EQ(text, packet.messages[0].text);
  EXPECT_EQ(KludgeValue(text, "INTL "), "1:234/567 1:1/31");
  EXPECT_EQ(KludgeValue(text, "MSGID: "), "1:1/31 5f3a1c2b");
  EXPECT_EQ(KludgeValue(text, "CHRS: "), "IBMPC 2");
  EXPECT_EQ(KludgeValue(text, "REPLYADDR "), "jdoe@example.com");
}

// A packet from the gateway without its password is not tossed: CrashMail
// renames it NAME.bad in the inbound directory and ends with status 0 all
// the same, so the status alone says nothing.
TEST_F(CrashMailTest, APacketWithoutTheGatewaysPasswordIsNotTossed) {
  for (const char* password : {"WRONG", ""}) {
    testing::TempDir dir;
    CrashMail crashMail(dir.path(), {.bbs = kBbs, .gateway = kGateway, .packetPassword = kPassword});
    PutPacket(crashMail, ReplyPacket(kBbs, kGateway, password));

    const testing::CrashMailToss toss = crashMail.Toss();
    EXPECT_EQ(toss.status, 0) << password;
    EXPECT_TRUE(crashMail.NetmailMessages().empty()) << password << "\n" << toss.output;
    EXPECT_TRUE(crashMail.BadMessages().empty()) << password << "\n" << toss.output;
    EXPECT_EQ(crashMail.RefusedPackets(), std::vector<fs::path>{crashMail.inbound() / "0000A001.PKT.bad"})
        << password << "\n" << toss.output;
    EXPECT_NE(toss.output.find("Wrong password"), std::string::npos) << toss.output;
  }
}

// A BBS on a point, in another zone than the gateway. CrashMail takes the
// message's points from FMPT and TOPT alone, and with CHECKPKTDEST the
// packet's from the header's point words, which it reads only from a valid
// type 2+ header.
TEST_F(CrashMailTest, ABbsOnAPointNeedsTheTypeTwoPlusHeaderAndTopt) {
  constexpr NodeAddress kPointBbs{2, 250, 100, 7};
  constexpr NodeAddress kPointGateway{1, 1, 31, 5};
  enum Outcome { kTossed, kBadArea, kRefused };
  struct Case {
    const char* what;
    NodeAddress gateway;
    bool pointLines;
    void (*changeHeader)(fixtures::PacketHeader&);
    Outcome outcome;
  } cases[] = {
      {"the full addresses", kGateway, true, [](fixtures::PacketHeader&) {}, kTossed},
      {"a gateway on a point too", kPointGateway, true, [](fixtures::PacketHeader&) {}, kTossed},
      {"no TOPT line", kGateway, false, [](fixtures::PacketHeader&) {}, kBadArea},
      {"the header's destPoint 0", kGateway, true, [](fixtures::PacketHeader& h) { h.destPoint = 0; }, kRefused},
      {"no capability word copy", kGateway, true, [](fixtures::PacketHeader& h) { h.capabilityCopy = 0; },
       kRefused},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    CrashMail crashMail(dir.path(), {.bbs = kPointBbs, .gateway = c.gateway, .packetPassword = kPassword});
    Packet packet = ReplyPacket(kPointBbs, c.gateway, kPassword, c.pointLines);
    c.changeHeader(packet.header);
    PutPacket(crashMail, packet);

    const testing::CrashMailToss toss = crashMail.Toss();
    ASSERT_EQ(toss.status, 0) << c.what << "\n" << toss.output;
    const std::vector<testing::TossedMessage> netmail = crashMail.NetmailMessages();
    const std::vector<testing::TossedMessage> bad = crashMail.BadMessages();
    EXPECT_EQ(netmail.size(), c.outcome == kTossed ? 1u : 0u) << c.what << "\n" << toss.output;
    EXPECT_EQ(bad.size(), c.outcome == kBadArea ? 1u : 0u) << c.what << "\n" << toss.output;
    EXPECT_EQ(crashMail.RefusedPackets().size(), c.outcome == kRefused ? 1u : 0u) << c.what << "\n" << toss.output;
    if (c.outcome == kTossed && netmail.size() == 1) {
      const StoredMessageHeader& h = netmail[0].header;
      EXPECT_EQ(h.destZone, kPointBbs.zone) << c.what;
      EXPECT_EQ(h.destNet, kPointBbs.net) << c.what;
      EXPECT_EQ(h.destNode, kPointBbs.node) << c.what;
      EXPECT_EQ(h.destPoint, kPointBbs.point) << c.what;
      EXPECT_EQ(h.origZone, c.gateway.zone) << c.what;
      EXPECT_EQ(h.origPoint, c.gateway.point) << c.what;
      EXPECT_EQ(netmail[0].text, packet.messages[0].text) << c.what;
    }
    if (c.outcome == kBadArea && bad.size() == 1) {
      // CrashMail says why at the top of the text: it took the message for
      // the point's boss, which has no route here.
      EXPECT_NE(bad[0].text.find("DEST:2:250/100.0"), std::string::npos) << bad[0].text;
    }
  }
}

// What CrashMail does not forgive in a packet that a writer may think
// harmless, and where the message then ends up.
TEST_F(CrashMailTest, PacketSlipsThatCrashMailDoesNotForgive) {
  const auto bytesOf = [](void (*change)(PackedMessage&)) {
    Packet packet = ReplyPacket(kBbs, kGateway, kPassword);
    change(packet.messages[0]);
    return fixtures::BuildPacket(packet);
  };
  // CrashMail reads the dateTime up to its NUL rather than as 20 bytes, so
  // a shorter one shifts every field after it: the message reads as empty
  // and is dropped without a trace but the log line.
  const std::string shortDate = bytesOf([](PackedMessage& m) { m.dateTime = "22 Dec 26"; });
  // The tosser takes the message but refuses the packet.
  std::string noTerminator = bytesOf([](PackedMessage&) {});
  noTerminator.resize(noTerminator.size() - 2);
  // A name that fills its 36 bytes leaves no room for its NUL; the writer
  // refuses one, so the 36th byte goes in afterwards, in the fromUserName
  // after "Mike Waters" and its NUL.
  std::string longName = bytesOf([](PackedMessage& m) { m.fromUserName = std::string(35, 'j'); });
  const std::size_t fromName = fixtures::kPacketHeaderSize + fixtures::kPackedToUserNameOffset +
                               std::string("Mike Waters").size() + 1;
  longName.insert(fromName, "j");
  struct Case {
    const char* what;
    const std::string& bytes;
    std::size_t netmail, refused;
  } cases[] = {
      {"a dateTime of 9 characters", shortDate, 0, 0},
      {"no terminator", noTerminator, 1, 1},
      {"a fromUserName of 36 bytes", longName, 0, 1},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    CrashMail crashMail(dir.path(), {.bbs = kBbs, .gateway = kGateway, .packetPassword = kPassword});
    fixtures::WriteBytes(crashMail.inbound() / "0000A001.PKT", c.bytes);
    const testing::CrashMailToss toss = crashMail.Toss();
    EXPECT_EQ(toss.status, 0) << c.what;
    EXPECT_EQ(crashMail.NetmailMessages().size(), c.netmail) << c.what << "\n" << toss.output;
    EXPECT_TRUE(crashMail.BadMessages().empty()) << c.what << "\n" << toss.output;
    EXPECT_EQ(crashMail.RefusedPackets().size(), c.refused) << c.what << "\n" << toss.output;
    EXPECT_EQ(fs::is_empty(crashMail.inbound()), c.refused == 0) << c.what;
  }
}

}  // namespace
}  // namespace wirepost
