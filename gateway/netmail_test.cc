/*
 * Checks the netmail output byte for byte. The header, kludge, name and date tests call the
 * building functions directly with a fixed time, so they touch no files. The NetmailWriterTest
 * cases run in a temporary directory: a helper writes the body file WPST1, WriteNetmailMessage
 * turns it into a numbered file in NETMAIL, and the test compares that file's text after the
 * header. The failure cases expect a FatalError with a given number, and a vanished body must
 * leave NETMAIL empty.
 */
#include "gateway/netmail.h"

#include <filesystem>
#include <functional>

#include <gtest/gtest.h>

#include "gateway/netmail_test.h"
#include "host/fatal_error.h"
#include "testing/bytes.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using netmail_test::Config;
using netmail_test::NetmailWriterTest;

// Fixed clock for the tests; a date that falls back to the export time must come out as 22 Dec 26
// 14:05:06.
const DateTime kNow{2026, 12, 22, 14, 5, 6};

std::string Nul(std::size_t n) { return std::string(n, '\0'); }

TEST(NetmailHeaderTest, TheHeaderByteByByte) {
  OutgoingMessage m{.sender = "Mike Waters", .address = "jdoe@example.com", .subject = "Lunch",
                    .dateTime = "01-05-94 09:03:07"};
  // The padding fills each field to its width: 11 + 25 = 36, 4 + 32 = 36, 5 + 67 = 72 and 19 + 1 =
  // 20. The 26 bytes after them are thirteen little-endian words, so "\x37\x02" is 0x0237 = 567,
  // the own node, and "\x81\x01" is 385, the attribute. The explicit length 26 is needed because
  // the literal holds NULs.
  std::string expected = "Mike Waters" + Nul(25) + "UUCP" + Nul(32) + "Lunch" + Nul(67) +
                         "05 Jan 94  09:03:07" + Nul(1) +
                         std::string("\x00\x00" "\x1f\x00" "\x37\x02" "\x0c\x00" "\xea\x00" "\x01\x00"
                                     "\x00\x00\x00\x00\x00\x00\x00\x00\x00\x00" "\x81\x01" "\x00\x00",
                                     26);
  std::string header = BuildNetmailHeader(m, Config(), {}, kNow);
  EXPECT_EQ(testing::HexDiff(expected, header), "");
  // The literal is split after \x01 because F is a hex digit: written together, "\x01F" would be
  // read as one escape.
  EXPECT_EQ(KludgeLines(Config()), "\x01INTL 1:1/31 1:234/567.8\r\x01" "FMPT 8\r");
}

TEST(NetmailHeaderTest, WordsNamesAndFlags) {
  GatewayConfig c = Config();
  // Node 384 is 0x0180, so it needs both bytes of its word and shows their order: 80 first, then
  // 01.
  c.ownAddress = {1, 200, 384, 0};
  c.ownAddressText = "1:200/384";
  std::string header = BuildNetmailHeader({.sender = std::string(40, 'S')}, c, {}, kNow);
  EXPECT_EQ(header.substr(168, 2), "\x80\x01");  // origNode 384
  EXPECT_EQ(header.substr(172, 2), std::string("\xc8\x00", 2));  // origNet 200
  EXPECT_EQ(header.substr(0, 36), std::string(36, 'S'));  // cut, no NUL
  EXPECT_EQ(header.substr(36, 4), "UUCP");
  EXPECT_EQ(KludgeLines(c), "\x01INTL 1:1/31 1:200/384\r");  // no point, no FMPT
  c.ownAddress.point = 0;
  // INTL copies the address text as configured, ".0" included, while FMPT depends on the numeric
  // point alone.
  c.ownAddressText = "1:200/384.0";
  EXPECT_EQ(KludgeLines(c), "\x01INTL 1:1/31 1:200/384.0\r");

  struct Flavour {
    const char* flavour;
    // 385 is Private 1 + KillSent 128 + Local 256. CRASH adds 2 and HOLD adds 512; any other
    // flavour, such as NORMAL, adds nothing.
    std::uint16_t attribute;
  } flavours[] = {{"", 385}, {"CRASH", 387}, {"HOLD", 897}, {"NORMAL", 385}};
  for (const Flavour& f : flavours) {
    c.flavour = f.flavour;
    std::string h = BuildNetmailHeader({}, c, {}, kNow);
    // The casts matter where char is signed: the low byte 0x81 would otherwise become negative and
    // spoil the combined word.
    EXPECT_EQ(static_cast<unsigned char>(h[186]) | static_cast<unsigned char>(h[187]) << 8, f.attribute) << f.flavour;
  }
}

TEST(NetmailHeaderTest, RecipientNamesAndDates) {
  struct Case {
    const char* address;
    // The cases cover dots turned to blanks, the fixed name for fax addresses, an address without
    // "@" that is kept whole, and trailing blanks that are trimmed.
    const char* name;
  } cases[] = {
      {"j.smith@host", "j smith"},
      {"remote.printer.John_Smith@4.3.2.1.tpc.int", "Remote Printer"},
      {"comp-lang-c@news-gateway.invalid", "comp-lang-c"},
      {"uunet!host!user", "uunet!host!user"},
      {"a.b  ", "a b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RecipientName(c.address, true), c.name) << c.address;
    EXPECT_EQ(RecipientName(c.address, false), "UUCP") << c.address;
  }
  GatewayConfig actup = Config();
  actup.actup = true;
  std::string longName(40, 'n');
  // The name has 40 characters and the field 36, so the last four must be dropped.
  EXPECT_EQ(BuildNetmailHeader({.address = longName + "@x"}, actup, {}, kNow).substr(36, 36), longName.substr(0, 36));

  EXPECT_EQ(NetmailDateTime("12-21-95 10:11:12", kNow), "21 Dec 95  10:11:12" + Nul(1));
  // Blank-padded month and day are accepted and come out with leading zeros.
  EXPECT_EQ(NetmailDateTime(" 1- 5-94 09:03:07", kNow), "05 Jan 94  09:03:07" + Nul(1));
  // Dates the mailer could not read give the time of the export instead.
  EXPECT_EQ(NetmailDateTime("13-01-95 10:11:12", kNow), "22 Dec 26  14:05:06" + Nul(1));
  // Eight characters are fewer than the 17 of a full date and time, so even a valid date is not
  // used alone.
  EXPECT_EQ(NetmailDateTime("12-21-95", kNow), "22 Dec 26  14:05:06" + Nul(1));
}

TEST_F(NetmailWriterTest, BodyRules) {
  struct Case {
    // Shown when a case fails, since the cases share one loop.
    const char* what;
    // Text that the Message helper puts behind the "To: " line and its empty line.
    std::string body;
    std::string text;  // after the kludges and the To: line with its empty line
  } cases[] = {
      {"lines end in CR alone", "Hello,\r\nsee you.\r\n", "Hello,\rsee you.\r\r"},
      {"a last line without its end", "Hello", "Hello\r\r"},
      {"no text lines", "", "\r"},
      {"a tear line ends the body", "Hi\r\n---\r\nafter\r\n", "Hi\r\r"},
      {"a row of dashes too", "Hi\r\n----- cut -----\r\nafter\r\n", "Hi\r\r"},
      {"two dashes do not", "Hi\r\n-- \r\nBob\r\n", "Hi\r-- \rBob\r\r"},
      {"byte 26 ends the file", "Hi\r\nthere\x1a" "junk\r\nmore\r\n", "Hi\rthere\r\r"},
      {"byte 0 is dropped", std::string("a\0b\r\n", 5), "ab\r\r"},
      {"code page 437 stays", "\xc9\xcd\xbb\r\n", "\xc9\xcd\xbb\r\r"},
  };
  for (const Case& c : cases) {
    // Each case starts with an empty directory and a new MessageNumbers, so that its message is
    // expected as 1.MSG.
    fs::remove_all("NETMAIL");
    fs::create_directory("NETMAIL");
    MessageNumbers numbers("NETMAIL", 1, false);
    WriteNetmailMessage(Message(c.body), Config(), {}, numbers);
    ASSERT_EQ(NetmailFiles(), std::vector<std::string>{"1.MSG"}) << c.what;
    EXPECT_EQ(Text("1.MSG"), kKludges + "To: jdoe@example.com\r\r" + c.text + kTagline) << c.what;
    // A message that was written must take its temporary body file with it.
    EXPECT_FALSE(fs::exists("WPST1")) << c.what;
  }
}

TEST_F(NetmailWriterTest, TheSignatureIsAppendedAsItIs) {
  // CR LF and the final byte 26 must survive here, although the body loses its LFs and ends at
  // byte 26.
  std::string sig = "-- \r\nSample BBS, 300-33600 bps\r\n\x1a";
  fixtures::WriteBytes("WIREPOST.SIG", sig);
  WriteNetmailMessage(Message("Hi\r\n"), Config(), {}, numbers_);
  EXPECT_EQ(Text("1.MSG"), kKludges + "To: jdoe@example.com\r\rHi\r\r" + kTagline + sig);
}

TEST_F(NetmailWriterTest, NumbersFollowTheDirectoryAndNamesTheSetting) {
  // Number 1 is taken by a lower-case name and 2 by an upper-case one; both count, so the next
  // message must be 3 whichever case the setting asks for.
  fixtures::WriteBytes("NETMAIL/1.msg", "mailer's");
  fixtures::WriteBytes("NETMAIL/2.MSG", "mailer's");
  WriteNetmailMessage(Message("a"), Config(), {}, numbers_);
  WriteNetmailMessage(Message("b"), Config(), {.lowerCaseNetmailNames = true}, numbers_);
  // The list is sorted by byte value, which is also number order while the names have a single
  // digit.
  EXPECT_EQ(NetmailFiles(), (std::vector<std::string>{"1.msg", "2.MSG", "3.MSG", "4.msg"}));
  EXPECT_EQ(fixtures::ReadBytes("NETMAIL/1.msg"), "mailer's");
  EXPECT_EQ(Text("3.MSG"), kKludges + "To: jdoe@example.com\r\ra\r\r" + kTagline);
}

TEST_F(NetmailWriterTest, AVanishedBodyPublishesNothing) {
  OutgoingMessage m = Message("Hi");
  // Message has just created WPST1; removing it leaves a tempFileName that points to nothing.
  fs::remove("WPST1");
  try {
    WriteNetmailMessage(m, Config(), {}, numbers_);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), 53);
  }
  // NetmailFiles lists every entry, so this also proves that no temporary file stayed behind.
  EXPECT_TRUE(NetmailFiles().empty());
}

// A failure halfway through a message is in netmail_posix_test.cc.
TEST_F(NetmailWriterTest, AMissingNetmailDirectoryIsPathNotFound) {
  try {
    // Constructed inside the try block, so error 76 passes the test whether the constructor or the
    // writer raises it.
    MessageNumbers numbers("NOSUCHDIR", 1, false);
    WriteNetmailMessage(Message("Hi"), {.netmailDir = "NOSUCHDIR"}, {}, numbers);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), 76);
  }
}

}  // namespace
}  // namespace wirepost

namespace wirepost {
namespace {

TEST(NetmailSettingsTest, OptionalKludgesAndThePointGateway) {
  GatewayConfig c = Config();
  // The domain must appear in INTL, which copies the text, but not in MSGID, which cuts it at "@".
  c.ownAddressText = "1:234/567.8@fidonet";
  c.gatewayAddressText = "1:1/31.5";
  c.gatewayAddress = {1, 1, 31, 5};
  GatewaySettings all{.msgidKludge = true, .tzutcKludge = true, .chrsKludge = true, .pointGateway = true};
  EXPECT_EQ(KludgeLines(c, all, {.msgidSerial = 0xABCD, .utcOffsetMinutes = -300}),
            "\x01INTL 1:1/31.5 1:234/567.8@fidonet\r\x01" "FMPT 8\r\x01TOPT 5\r"
            "\x01MSGID: 1:234/567.8 0000abcd\r\x01TZUTC: -0500\r\x01" "CHRS: IBMPC 2\r");
  // Bytes 180 and 181 are destPoint: the gateway's point 5 with the setting, and 0 without it.
  EXPECT_EQ(BuildNetmailHeader({}, c, all, kNow).substr(180, 2), std::string("\x05\x00", 2));
  // Without the settings every byte stays as it was.
  EXPECT_EQ(KludgeLines(c), "\x01INTL 1:1/31.5 1:234/567.8@fidonet\r\x01" "FMPT 8\r");
  EXPECT_EQ(BuildNetmailHeader({}, c, {}, kNow).substr(180, 2), std::string("\x00\x00", 2));

  // East of UTC carries no plus sign. For -210 the result is 210 / 60 = 3 hours and 210 % 60 = 30
  // minutes behind a minus: "-0330".
  struct Offset {
    int minutes;
    const char* text;
  } offsets[] = {{0, "0000"}, {60, "0100"}, {330, "0530"}, {-210, "-0330"}, {-720, "-1200"}};
  for (const Offset& o : offsets) {
    EXPECT_EQ(KludgeLines(Config(), {.tzutcKludge = true}, {.utcOffsetMinutes = o.minutes}),
              KludgeLines(Config()) + "\x01TZUTC: " + o.text + "\r")
        << o.minutes;
  }
}

}  // namespace
}  // namespace wirepost
