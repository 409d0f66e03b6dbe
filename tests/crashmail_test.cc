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

// The body of a reply from the Internet: code page 437 letters (the "ä" of
// "Grüße" is 0x81, "ß" 0xE1) and box drawing that must arrive as bytes.
const std::string kBody =
    "From: John Doe <jdoe@example.com>\r"
    "Date: Tue, 22 Dec 2026 14:24:26 +0100\r"
    "\r"
    "Hello Mike,\r"
    "\r"
    "Gr\x81\xE1" "e aus \x99sterreich!\r"
    "\xC9\xCD\xCD\xBB\r"
    "\xC8\xCD\xCD\xBC\r";

std::string Kludges(const NodeAddress& to, const NodeAddress& from, bool topt) {
  const auto node = [](const NodeAddress& a) {
    return std::to_string(a.zone) + ":" + std::to_string(a.net) + "/" + std::to_string(a.node);
  };
  std::string kludges = IntlKludge(node(to), node(from));
  if (topt && to.point > 0) kludges += ToptKludge(to.point);
  kludges += MsgidKludge(node(from), 0x5F3A1C2B) + ChrsKludge();
  kludges += "\x01REPLYADDR jdoe@example.com\r";
  return kludges;
}

// The gateway's netmail to Mike Waters, in a packet from the gateway to bbs.
Packet ReplyPacket(const NodeAddress& bbs, const std::string& password, bool topt = true) {
  Packet packet;
  packet.header = fixtures::PacketHeaderFor(kGateway, bbs, password);
  packet.messages.push_back({.origNode = kGateway.node, .destNode = bbs.node, .origNet = kGateway.net,
                             .destNet = bbs.net, .attribute = kAttrPrivate,
                             .dateTime = "22 Dec 26  14:24:26", .toUserName = "Mike Waters",
                             .fromUserName = "jdoe@example.com", .subject = "Re: Lunch on Friday",
                             .text = Kludges(bbs, kGateway, topt) + kBody});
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
  const Packet packet = ReplyPacket(kBbs, kPassword);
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
    PutPacket(crashMail, ReplyPacket(kBbs, password));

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
// message's point from TOPT alone, and with CHECKPKTDEST the packet's from
// the header's destPoint, which it reads only from a valid type 2+ header.
TEST_F(CrashMailTest, ABbsOnAPointNeedsTheTypeTwoPlusHeaderAndTopt) {
  constexpr NodeAddress kPointBbs{2, 250, 100, 7};
  enum Outcome { kTossed, kBadArea, kRefused };
  struct Case {
    const char* what;
    bool topt;
    void (*changeHeader)(fixtures::PacketHeader&);
    Outcome outcome;
  } cases[] = {
      {"the full addresses", true, [](fixtures::PacketHeader&) {}, kTossed},
      {"no TOPT line", false, [](fixtures::PacketHeader&) {}, kBadArea},
      {"the header's destPoint 0", true, [](fixtures::PacketHeader& h) { h.destPoint = 0; }, kRefused},
      {"no capability word copy", true, [](fixtures::PacketHeader& h) { h.capabilityCopy = 0; }, kRefused},
  };
  for (const Case& c : cases) {
    testing::TempDir dir;
    CrashMail crashMail(dir.path(), {.bbs = kPointBbs, .gateway = kGateway, .packetPassword = kPassword});
    Packet packet = ReplyPacket(kPointBbs, kPassword, c.topt);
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
      EXPECT_EQ(h.origZone, kGateway.zone) << c.what;
      EXPECT_EQ(KludgeValue(netmail[0].text, "TOPT "), "7") << c.what;
    }
    if (c.outcome == kBadArea && bad.size() == 1) {
      // CrashMail says why at the top of the text: it took the message for
      // the point's boss, which has no route here.
      EXPECT_NE(bad[0].text.find("DEST:2:250/100.0"), std::string::npos) << bad[0].text;
    }
  }
}

}  // namespace
}  // namespace wirepost
