/*
 * Tests the way from the bytes of a stored netmail to the finished mail, in two stages: reading
 * and judging, then composing. Netmail holds a sendable default that each case changes in a few
 * fields, and Read and Compose run it through one stage or both with a fixed configuration.
 * Headers are compared as unfolded lines, and the encoded text is checked by parsing it back with
 * the MIME library. The date tests need the system's time zone data.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "internet/mime.h"
#include "internet/outbound_mail.h"
#include "internet/outbound_netmail.h"
#include "netmail/stored_message.h"

namespace wirepost {
namespace {

// The gateway is 1:1/31 without a point. The defaults of Netmail address exactly this node, so the
// two have to change together.
GatewayConfig Config() {
  GatewayConfig c;
  c.ownAddressText = "1:234/567";
  c.ownAddress = {1, 234, 567, 0};
  c.gatewayAddressText = "1:1/31";
  c.gatewayAddress = {1, 1, 31, 0};
  return c;
}

// The domain is the one that the loop cases look for in Received: lines. Compose and the reuse
// test spell it out again and must agree with it.
InternetSettings Internet() {
  InternetSettings s;
  s.domain = "bbs.example.org";
  return s;
}

// A netmail as wirepost writes it, with the parts a case changes.
struct Netmail {
  std::string from = "Mike Waters";
  std::string subject = "Lunch";
  std::string dateTime = "05 Jan 94  09:03:07";
  // 0x0181 leaves the sent bit clear; the "marked sent" case adds 0x0008 to it.
  std::uint16_t destNet = 1, destNode = 31, destPoint = 0, attribute = 0x0181;
  std::string kludges = "\x01INTL 1:1/31 1:234/567\r";
  // Stored text ends its lines with CR. The last line has an LF too, which must not show up as a
  // further line or as part of the text.
  std::string body = "To: jdoe@example.com\r\rHi John,\rsee you.\r\r * Sent via Wirepost from Sample BBS\r\n";

  // Header, kludges and body simply follow one another, so a case that changes kludges has to
  // supply the leading \x01 and the closing CR itself.
  std::string Bytes() const {
    StoredMessageHeader h{.fromUserName = from, .toUserName = "UUCP", .subject = subject, .dateTime = dateTime,
                          .destNode = destNode, .origNode = 567, .cost = 12, .origNet = 234, .destNet = destNet,
                          .destPoint = destPoint, .attribute = attribute};
    return BuildStoredMessageHeader(h) + kludges + body;
  }
};

NetmailReading Read(const Netmail& n) { return ReadOutboundNetmail(n.Bytes(), Config(), {}, Internet()); }

TEST(OutboundNetmailTest, TheGatewaysNetmailIsReadApart) {
  NetmailReading r = Read({});
  ASSERT_EQ(r.verdict, Verdict::kSend) << r.reason;
  EXPECT_EQ(r.netmail.header.fromUserName, "Mike Waters");
  EXPECT_EQ(r.netmail.address, "jdoe@example.com");
  // The empty line after "To: " is gone, while the one before the last line is kept as part of the
  // text.
  EXPECT_EQ(r.netmail.body, (std::vector<std::string>{"Hi John,", "see you.", "", " * Sent via Wirepost from Sample BBS"}));
  Netmail withMsgid;
  withMsgid.kludges += "\x01MSGID: 1:234/567 0000abcd\r";
  EXPECT_EQ(Read(withMsgid).netmail.msgid, "1:234/567 0000abcd");
}

TEST(OutboundNetmailTest, WhatIsNotSentAndWhy) {
  // Fields a row does not name keep their defaults, so each row differs from a sendable netmail
  // only in what it lists, and the verdict can be put down to that.
  struct Case {
    const char* what;
    Netmail netmail;
    Verdict verdict;
    std::string reasonPart;
  } cases[] = {
      {"another node", {.destNode = 32}, Verdict::kNotOurs, "not for the gateway"},
      {"another zone in INTL", {.kludges = "\x01INTL 2:1/31 1:234/567\r"}, Verdict::kNotOurs, "not for the gateway"},
      {"a point of the gateway", {.destPoint = 3}, Verdict::kNotOurs, "not for the gateway"},
      {"marked sent", {.attribute = 0x0189}, Verdict::kNotOurs, "sent already"},
      {"no To: line", {.body = "Hi John,\r"}, Verdict::kRefuse, "no To: line"},
      {"an empty text", {.kludges = "", .body = ""}, Verdict::kRefuse, "no To: line"},
      {"no sender name", {.from = ""}, Verdict::kRefuse, "no sender name"},
      {"a sender of control bytes", {.from = "\x01\x02\x1b\r\n"}, Verdict::kRefuse, "no sender name"},
      {"a sender that is an address", {.from = "jdoe@example.com"}, Verdict::kRefuse, "mail loop"},
      {"our own trace", {.body = "To: a@b.example\r\rReceived: from x by BBS.Example.ORG\r"}, Verdict::kRefuse,
       "mail loop: a Received: line of bbs.example.org"},
      {"a kludge line of 100,000 bytes", {.kludges = "\x01" + std::string(100000, 'k') + "\r"}, Verdict::kRefuse,
       "a kludge line of 100000 bytes"},
  };
  for (const Case& c : cases) {
    NetmailReading r = Read(c.netmail);
    EXPECT_EQ(r.verdict, c.verdict) << c.what;
    // The reason is searched for a part only. For the long kludge the expected 100000 counts just
    // the k's: the kludge is held without its leading \x01.
    EXPECT_NE(r.reason.find(c.reasonPart), std::string::npos) << c.what << ": " << r.reason;
  }
  // 100 bytes end inside the header, so nothing can be parsed and the refusal carries an empty
  // netmail.
  EXPECT_NE(ReadOutboundNetmail(Netmail{}.Bytes().substr(0, 100), Config(), {}, Internet()).reason.find("truncated"),
            std::string::npos);
  // Someone else's trace is no loop.
  Netmail other;
  other.body = "To: a@b.example\r\rReceived: from x by mx.example.com\r";
  EXPECT_EQ(Read(other).verdict, Verdict::kSend);
}

TEST(OutboundMailTest, AddressesDatesAndMessageIds) {
  struct Address {
    const char* to;
    std::optional<std::string> mailbox;
  } addresses[] = {
      {"jdoe@example.com", "jdoe@example.com"},
      {"uunet!host!user", "host!user@uunet"},
      {"site!user", "user@site"},
      {"mailhost!kthompson@uunet", "mailhost!kthompson@uunet"},  // "@" wins over "!"
      {"remote.printer.Acme_Hardware/NA@2.4.1.0.5.5.5.1.tpc.int", "remote.printer.Acme_Hardware/NA@2.4.1.0.5.5.5.1.tpc.int"},
      {"jdoe", std::nullopt},
      {"jdoe@", std::nullopt},
      {"@example.com", std::nullopt},
      {"john doe@example.com", std::nullopt},
      {"x@y@z", std::nullopt},
      {"a@b, c@d", std::nullopt},
      {"Joe <j@example.com>", std::nullopt},
      {"", std::nullopt},
  };
  for (const Address& a : addresses) EXPECT_EQ(RecipientMailbox(a.to), a.mailbox) << a.to;

  EXPECT_EQ(NetmailDate("05 Jan 94  09:03:07")->year, 1994);
  // 49 and 50 are the two sides of the century border.
  EXPECT_EQ(NetmailDate("21 Dec 49  10:11:12")->year, 2049);
  EXPECT_EQ(NetmailDate("21 Dec 50  10:11:12")->year, 1950);
  // A day below 10 may have a blank in place of its first digit.
  EXPECT_EQ(NetmailDate(" 5 Jan 94  09:03:07")->day, 5);
  EXPECT_FALSE(NetmailDate("32 Jan 94  09:03:07"));
  EXPECT_FALSE(NetmailDate("05 Foo 94  09:03:07"));
  // This one has the full 19 characters, so it is the blank expected in the third column that
  // rejects it, not the length.
  EXPECT_FALSE(NetmailDate("Mon  5 Jan 94 09:03"));
  EXPECT_FALSE(NetmailDate(""));

  // The same file gives the same id, another file another; a MSGID gives
  // the id, whatever else of the file changes.
  Netmail a, b;
  b.subject = "Lunch!";
  NetmailReading ra = Read(a), rb = Read(b);
  EXPECT_EQ(MessageIdFor(ra.netmail, a.Bytes(), "d.example"), MessageIdFor(ra.netmail, a.Bytes(), "d.example"));
  // Neither netmail has a MSGID, so the ids come from hashes of the files, and those differ by the
  // one character in the subject.
  EXPECT_NE(MessageIdFor(ra.netmail, a.Bytes(), "d.example"), MessageIdFor(rb.netmail, b.Bytes(), "d.example"));
  ra.netmail.msgid = rb.netmail.msgid = "1:234/567 0000abcd";
  // The serial comes first, then the origin with ":" as "=3A" and "/" as "=2F".
  EXPECT_EQ(MessageIdFor(ra.netmail, a.Bytes(), "d.example"), "0000abcd.1=3A234=2F567@d.example");
  EXPECT_EQ(MessageIdFor(rb.netmail, b.Bytes(), "d.example"), "0000abcd.1=3A234=2F567@d.example");
  // Same serial, but the origin now has a point; its "." is escaped as "=2E", and the ids differ.
  rb.netmail.msgid = "1:234/567.1 0000abcd";
  EXPECT_NE(MessageIdFor(rb.netmail, b.Bytes(), "d.example"), MessageIdFor(ra.netmail, a.Bytes(), "d.example"));
}

// The lines of the message's header, unfolded.
std::vector<std::string> HeaderLines(const std::string& message) {
  std::vector<std::string> lines;
  std::size_t end = message.find("\n\n");
  // end is the newline that closes the last header line, so the loop stops before the empty line
  // and never reads the body.
  for (std::size_t at = 0; at < end;) {
    std::size_t next = message.find('\n', at);
    std::string line = message.substr(at, next - at);
    // A folded line keeps its leading blank when it is joined to the one before, so "a", " b"
    // becomes "a b".
    if (!lines.empty() && (line[0] == ' ' || line[0] == '\t')) {
      lines.back() += line;
    } else {
      lines.push_back(line);
    }
    at = next + 1;
  }
  return lines;
}

// The whole line must match, not a part of it.
bool HasLine(const std::vector<std::string>& lines, const std::string& line) {
  return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Expects the reading stage to pass, so a refusal seen in the result comes from the composer and
// not from ReadOutboundNetmail.
Composition Compose(const Netmail& n, const char* zoneName = "UTC") {
  NetmailReading r = Read(n);
  EXPECT_EQ(r.verdict, Verdict::kSend) << r.reason;
  GTimeZonePtr zone(g_time_zone_new_identifier(zoneName));
  // A null zone means local time to the composer. Without this check, a system lacking the zone
  // would give dates that depend on the host.
  EXPECT_TRUE(zone) << zoneName << " (tzdata)";
  // A fixed time of sending, which the tests for unreadable dates expect in the Date: line.
  return ComposeOutboundMail(r.netmail, n.Bytes(), "bbs.example.org", zone.get(), {2026, 12, 24, 12, 0, 0});
}

TEST(OutboundMailTest, AnAsciiMessage) {
  Composition c = Compose({});
  ASSERT_TRUE(c.mail) << c.refusal;
  EXPECT_EQ(c.mail->sender, "Mike.Waters@bbs.example.org");
  EXPECT_EQ(c.mail->recipient, "jdoe@example.com");
  std::vector<std::string> h = HeaderLines(c.mail->message);
  EXPECT_TRUE(HasLine(h, "From: Mike Waters <Mike.Waters@bbs.example.org>"));
  EXPECT_TRUE(HasLine(h, "To: jdoe@example.com"));
  EXPECT_TRUE(HasLine(h, "Subject: Lunch"));
  EXPECT_TRUE(HasLine(h, "Date: Wed, 05 Jan 1994 09:03:07 +0000"));
  EXPECT_TRUE(HasLine(h, "MIME-Version: 1.0"));
  EXPECT_TRUE(HasLine(h, "Content-Type: text/plain; charset=us-ascii"));
  EXPECT_TRUE(HasLine(h, "Content-Transfer-Encoding: 7bit"));
  // The number is what ProgramVersion() returns, so this line changes with the program's version.
  EXPECT_TRUE(HasLine(h, "User-Agent: Wirepost/1.01 (wiregate)"));
  std::string body = c.mail->message.substr(c.mail->message.find("\n\n") + 2);
  EXPECT_EQ(body, "Hi John,\nsee you.\n\n * Sent via Wirepost from Sample BBS\n");
}

TEST(OutboundMailTest, BoxDrawingAccentsAndLongLinesAreQuotedPrintableUtf8) {
  Netmail n;
  n.from = "J\x81rgen M\x81ller";
  // The literal is split because a hex escape takes in every hex digit that follows: "\xe1e" would
  // be read as one escape.
  n.subject = "Gr\x81\xe1" "e \xc9\xcd\xbb";
  // The body is both non-ASCII and longer than a line may be; either would be enough for
  // quoted-printable.
  n.body = "To: jdoe@example.com\r\r\xc9\xcd\xcd\xbb caf\x82\r" + std::string(2000, 'x') + "\r";
  Composition c = Compose(n);
  ASSERT_TRUE(c.mail) << c.refusal;
  // The local part loses its accents, while the display name, read back below, keeps them.
  EXPECT_EQ(c.mail->sender, "Jurgen.Muller@bbs.example.org");
  std::vector<std::string> h = HeaderLines(c.mail->message);
  EXPECT_TRUE(HasLine(h, "Content-Type: text/plain; charset=utf-8"));
  EXPECT_TRUE(HasLine(h, "Content-Transfer-Encoding: quoted-printable"));
  // Headers are encoded words in UTF-8, never raw 8-bit bytes.
  for (const std::string& line : h) {
    for (char ch : line) EXPECT_LT(static_cast<unsigned char>(ch), 128) << line;
  }
  // No line of the message is longer than the transfer encoding allows.
  std::size_t longest = 0;
  // Starts at the top of the message, so header lines are measured along with the body. The line
  // end is not counted.
  for (std::size_t at = 0, end; (end = c.mail->message.find('\n', at)) != std::string::npos; at = end + 1) {
    longest = std::max(longest, end - at);
  }
  EXPECT_LE(longest, 78u);
  // Read back through the library, the text is what the caller wrote.
  StartMimeLibrary();
  GObjectPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(c.mail->message.data(), c.mail->message.size()));
  GObjectPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GObjectPtr<GMimeMessage> back(g_mime_parser_construct_message(parser.get(), nullptr));
  ASSERT_TRUE(back);
  EXPECT_STREQ(g_mime_message_get_subject(back.get()), "Grüße ╔═╗");
  InternetAddress* from = internet_address_list_get_address(g_mime_message_get_from(back.get()), 0);
  EXPECT_STREQ(internet_address_get_name(from), "Jürgen Müller");
  // Gives the text decoded from both the transfer encoding and the charset, in a new string that
  // the wrapper frees.
  GString8 text(g_mime_text_part_get_text(GMIME_TEXT_PART(g_mime_message_get_mime_part(back.get()))));
  EXPECT_EQ(std::string(text.get()), "╔══╗ café\n" + std::string(2000, 'x') + "\n");
}

TEST(OutboundMailTest, TheDateIsLocalTimeWithTheOffsetOfItsDay) {
  // Central Europe moved to summer time on 27 March 1994 at 02:00.
  struct Case {
    const char* dateTime;
    const char* header;
  } cases[] = {
      {"26 Mar 94  12:00:00", "Date: Sat, 26 Mar 1994 12:00:00 +0100"},
      {"27 Mar 94  01:59:59", "Date: Sun, 27 Mar 1994 01:59:59 +0100"},
      {"27 Mar 94  03:00:00", "Date: Sun, 27 Mar 1994 03:00:00 +0200"},
      {"25 Sep 94  04:00:00", "Date: Sun, 25 Sep 1994 04:00:00 +0100"},
      {"01 Jan 30  00:00:00", "Date: Tue, 01 Jan 2030 00:00:00 +0100"},
  };
  for (const Case& c : cases) {
    Netmail n;
    n.dateTime = c.dateTime;
    Composition m = Compose(n, "Europe/Berlin");
    ASSERT_TRUE(m.mail);
    EXPECT_TRUE(HasLine(HeaderLines(m.mail->message), c.header)) << c.dateTime << "\n" << m.mail->message;
  }
  // A date that cannot be read is the time of sending.
  Netmail unreadable;
  // Too short for the fixed columns, so NetmailDate gives nothing and the fixed time of sending is
  // used.
  unreadable.dateTime = "yesterday";
  EXPECT_TRUE(HasLine(HeaderLines(Compose(unreadable).mail->message), "Date: Thu, 24 Dec 2026 12:00:00 +0000"));
}

// A composer used for one mail after another leaves nothing of the one before
// in the next: each comes out as a composer of its own makes it.
TEST(OutboundMailTest, AComposerReusedForAQueueGivesEachMailAlone) {
  GTimeZonePtr zone(g_time_zone_new_identifier("UTC"));
  OutboundComposer composer("bbs.example.org", zone.get());
  Netmail first;
  first.from = "J\x81rgen M\x81ller";
  first.subject = "Gr\x81\xe1" "e";
  first.body = "To: one@example.com\r\r\xc9\xcd\xbb " + std::string(1200, 'x') + "\r";
  Netmail second;
  second.dateTime = "31 Feb 95  10:11:12";  // no such day: the time of sending
  second.kludges += "\x01MSGID: 1:234/567 0000abcd\r";
  const DateTime now{2026, 12, 24, 12, 0, 0};
  // The two differ in charset, encoding, date and the source of the id. Going from first to second
  // and back shows that each of these is replaced in both directions.
  for (const Netmail* n : {&first, &second, &first}) {
    NetmailReading r = Read(*n);
    ASSERT_EQ(r.verdict, Verdict::kSend) << r.reason;
    Composition reused = composer.Compose(r.netmail, n->Bytes(), now);
    Composition alone = ComposeOutboundMail(r.netmail, n->Bytes(), "bbs.example.org", zone.get(), now);
    ASSERT_TRUE(reused.mail && alone.mail);
    // Compares the whole text, so a leftover in any header or in the body would show.
    EXPECT_EQ(reused.mail->message, alone.mail->message);
  }
  // The loop only compares composers with each other and would miss a mistake they share; this
  // pins the date itself.
  Composition dated = composer.Compose(Read(second).netmail, second.Bytes(), now);
  EXPECT_TRUE(HasLine(HeaderLines(dated.mail->message), "Date: Thu, 24 Dec 2026 12:00:00 +0000")) << dated.mail->message;
}

TEST(OutboundMailTest, NothingFromTheNetmailAddsAHeaderLine) {
  Netmail n;
  // A CR LF kept in the subject could start a header line of its own. ReadOutboundNetmail drops
  // control bytes from subject and sender name before the composer sees them, so the rest stays on
  // one line.
  n.subject = "Hi\r\nBcc: victim@example.com\x01";
  n.from = "Mike\r\nBcc: x";
  Composition c = Compose(n);
  ASSERT_TRUE(c.mail);
  for (const std::string& line : HeaderLines(c.mail->message)) EXPECT_FALSE(line.starts_with("Bcc")) << line;
  EXPECT_TRUE(HasLine(HeaderLines(c.mail->message), "Subject: HiBcc: victim@example.com"));
  // The name is in quotes because it holds a ":", which may not stand bare in a display name.
  EXPECT_TRUE(HasLine(HeaderLines(c.mail->message), "From: \"MikeBcc: x\" <MikeBcc.x@bbs.example.org>"))
      << c.mail->message;
}

TEST(OutboundMailTest, NamesAndAddressesThatMakeNoMailboxAreRefused) {
  Netmail graphics;
  // Shading characters of code page 437. The name is not empty, so reading lets it pass, but it
  // has nothing a local part could be made of.
  graphics.from = "\xb0\xb1\xb2";
  EXPECT_NE(Compose(graphics).refusal.find("no mailbox name"), std::string::npos);
  Netmail bad;
  // With neither "@" nor "!" the text goes to the parser unchanged. The refusal quotes it as it
  // was written.
  bad.body = "To: john doe at example dot com\r\rHi\r";
  EXPECT_NE(Compose(bad).refusal.find("not a valid mailbox: john doe at example dot com"), std::string::npos);
}

}  // namespace
}  // namespace wirepost
