/*
 * Pins down how an addressee and a subject become one mail address, and what is written when a
 * message leaves the Spitfire conference. The first two tests give plain strings to RewriteAddress
 * and its text helpers. The ExtractTest cases write a small conference into a temporary directory,
 * extract one record of it and compare the returned fields and the body file byte for byte.
 */
#include "gateway/outbound.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

const GatewaySettings kSettings;  // tpc.int, @news-gateway.invalid

TEST(OutboundTest, AddressForms) {
  struct Case {
    const char* toName;
    const char* subject;
    const char* address;
    const char* subjectAfter;
  } cases[] = {
      {"John Smith", "@FAX 12-34", "remote.printer.John_Smith@4.3.2.1.tpc.int", ""},
      {"John Smith", "@fax 1234 Budget plan", "remote.printer.John_Smith/NA@4.3.2.1.tpc.int", "Budget plan"},
      {"Comp.Lang.C", "@NEWS Help wanted", "comp-lang-c@news-gateway.invalid", "Help wanted"},
      {"Comp.Lang.C", "@NEWS", "comp-lang-c@news-gateway.invalid", ""},
      {"JDoe", "@Host Hello there", "jdoe@host", "Hello there"},
      {"UUNET", "!host!user Re: test", "uunet!host!user", "Re: test"},
      {"JDoe@Host", "@Other", "jdoe@host", "@Other"},
      {"Bob Jones", "@FAX", "bob_jones@fax", ""},
      {"Ann Lee", "@FAX  12 x", "remote.printer.Ann_Lee/NA@tpc.int", "12 x"},
      {"Ann Lee", "@FAX call-me", "remote.printer.Ann_Lee@tpc.int", ""},  // no digits
      {"JDoe@Example.COM", "Hi", "jdoe@example.com", "Hi"},
      {"Bob.B", "@news", "bob-b@news-gateway.invalid", ""},  // the prefix in any case
      {"John", "", "john", ""},
  };
  for (const Case& c : cases) {
    RewrittenAddress r = RewriteAddress(c.toName, c.subject, kSettings);
    EXPECT_EQ(r.address, c.address) << c.toName << " / " << c.subject;
    EXPECT_EQ(r.subject, c.subjectAfter) << c.toName << " / " << c.subject;
  }
  // The news domain brings its own @ and is lower-cased; the fax domain needs no leading dot,
  // since the reversed digits end in one.
  GatewaySettings other{.faxServiceDomain = "fax.example", .newsGatewayDomain = "@News.Example"};
  EXPECT_EQ(RewriteAddress("A B", "@FAX 1", other).address, "remote.printer.A_B@1.fax.example");
  EXPECT_EQ(RewriteAddress("alt.bbs", "@NEWS x", other).address, "alt-bbs@news.example");
}

TEST(OutboundTest, ReversedDiallingAndControlBytes) {
  EXPECT_EQ(ReversedDialling("12-34"), "4.3.2.1.");
  EXPECT_EQ(ReversedDialling("+1 (555) 0142"), "2.4.1.0.5.5.5.1.");
  EXPECT_EQ(ReversedDialling(""), "");
  // The literals are split so that no hex escape takes in the next letter: \x01c would be the one
  // byte 1C.
  EXPECT_EQ(WithoutControlBytes("a\r\nb\x01" "c\x7f" "d\x1b\xfe"), "abcd\xfe");
}

class ExtractTest : public ::testing::Test {
 protected:
  void SetUp() override {
    conference_ = fixtures::SpitfireConference(5);  // seams every five text bytes
    conference_.AddMessage({.dateTime = "01-05-94 09:03:07", .fromName = "Mike Waters",
                            .toName = "JDoe\r\nBcc: spy", .subject = "@Example.COM Lunch\x01",
                            .text = "Hello there,\nsee you.\n"});
    conference_.AddMessage({.fromName = "Ann", .toName = "ann@example.com", .subject = "Empty"});
    conference_.WriteConference(".", "07");
  }
  // The header file is named relative to the working directory, so cd_ must still be in force.
  OutgoingMessage Extract(std::uint64_t record) {
    HeaderFile headers("SFMSG07.PTR");
    return ExtractOutgoingMessage(headers, record, MessageBase{".", "07"}, kSettings);
  }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
  fixtures::SpitfireConference conference_;
};

TEST_F(ExtractTest, TheBodyFileStartsWithTheToLine) {
  OutgoingMessage m = Extract(0);
  EXPECT_EQ(m.sender, "Mike Waters");
  EXPECT_EQ(m.address, "jdoebcc: spy@example.com") << "control bytes are dropped first";
  EXPECT_EQ(m.subject, "Lunch");
  EXPECT_EQ(m.dateTime, "01-05-94 09:03:07");
  EXPECT_EQ(m.tempFileName, "WPST1");
  EXPECT_EQ(fixtures::ReadBytes("WPST1"),
            "To: jdoebcc: spy@example.com\r\n\r\nHello there,\r\nsee you.\r\n");
}

TEST_F(ExtractTest, AnEmptyTextAndTheNextFreeBodyFile) {
  fixtures::WriteBytes("WPST1", "old");
  fixtures::WriteBytes("wpst2", "old");  // DOS names: any case is taken
  OutgoingMessage m = Extract(1);
  // Both spellings count as taken; a search that minded case would stop at WPST2.
  EXPECT_EQ(m.tempFileName, "WPST3");
  EXPECT_EQ(fixtures::ReadBytes("WPST3"), "To: ann@example.com\r\n\r\n");
  EXPECT_EQ(fixtures::ReadBytes("WPST1"), "old");
  EXPECT_EQ(fixtures::ReadBytes("wpst2"), "old");
}

}  // namespace
}  // namespace wirepost
