// Internet mail as the BBS gets it: a corpus of mails as real mailers write
// them (tests/mail_corpus/), each checked field by field, and hostile mails
// made here, each held to what no input may do to a netmail.
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/cp437.h"
#include "internet/inbound_mail.h"
#include "internet/mime.h"
#include "netmail/packet.h"

namespace wirepost {
namespace {

// The fallback date Convert hands over as the arrival. No Date: header in the cases below gives
// this moment, so a netmail that carries it shows that the fallback was taken, as no_date.eml and
// date_garbage.eml expect.
const DateTime kArrival{2025, 6, 1, 12, 0, 0};

// Sets just the sysop and one alias and leaves the rest at the defaults. The tests that look for
// "the BBS takes 32 KB" in the cut note rest on the default maxTextSize, so a change of that
// default changes what they must expect.
Settings TestSettings() {
  Settings s;
  s.internet.sysop = "Pat Sysop";
  s.aliases["JDOE"] = "John Doe";
  return s;
}

// Reads a mail byte for byte: binary mode keeps line ends and NUL bytes as they are in the file. A
// file that can't be opened fails the test by name but does not stop it, and the conversion then
// runs on an empty message.
std::string CorpusMail(const std::string& name) {
  std::ifstream in(std::string(WIREPOST_MAIL_CORPUS) + "/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Converts in UTC with the fixed arrival date, so results don't depend on the zone or clock of the
// machine. A case's expected time is therefore its Date: header moved to UTC: 14:05:09 +0100 must
// come out as 13:05:09.
InboundMail Convert(std::string_view message, const Envelope& envelope = {}, const Settings& settings = TestSettings()) {
  GTimeZonePtr utc(g_time_zone_new_identifier("UTC"));
  return ConvertInboundMail(message, envelope, settings, utc.get(), kArrival);
}

// The text's lines; a text that does not end its last line gets "<no CR>".
std::vector<std::string> TextLines(std::string_view text) {
  // A CR ends a line rather than separating two, so "a\r" gives one line, "a\rb" gives "a" and
  // "b<no CR>", and "\r\r" gives two empty ones. The marker makes a missing last CR show up in a
  // plain comparison of lines.
  std::vector<std::string> lines;
  while (!text.empty()) {
    std::size_t cr = text.find('\r');
    if (cr == std::string_view::npos) {
      lines.push_back(std::string(text) + "<no CR>");
      break;
    }
    lines.emplace_back(text.substr(0, cr));
    text.remove_prefix(cr + 1);
  }
  return lines;
}

// What no input may do: put a control byte into a field or the text (but the
// text's CR line ends), a SOH anywhere, or a field past its size.
void ExpectSafe(const InboundMail& mail, const Settings& settings, const std::string& what) {
  const BbsNetmail& n = mail.netmail;
  // Reports the first control byte of a field and leaves it at that, so a field full of them gives
  // one failure. The cast matters where char is signed: code page 437 letters above 127, such as
  // 0x81 for ü, would otherwise be negative and count as below 32.
  auto noControls = [&](std::string_view field, const char* name) {
    for (char c : field) {
      if (static_cast<unsigned char>(c) < 32) {
        ADD_FAILURE() << what << ": byte " << int(c) << " in " << name;
        return;
      }
    }
  };
  noControls(n.toUserName, "toUserName");
  noControls(n.fromUserName, "fromUserName");
  noControls(n.subject, "subject");
  noControls(n.replyAddress, "replyAddress");
  // A netmail needs an addressee, whatever the input, so this field may not be empty. The sender,
  // subject and reply address are held to their sizes alone; an empty reply address is the
  // expected result when no address is known.
  EXPECT_FALSE(n.toUserName.empty()) << what;
  EXPECT_LE(n.toUserName.size(), kPackedNameLength) << what;
  EXPECT_LE(n.fromUserName.size(), kPackedNameLength) << what;
  EXPECT_LE(n.subject.size(), kPackedSubjectLength) << what;
  EXPECT_LE(n.replyAddress.size(), kMostReplyAddressLength) << what;
  // This has to stop the function, not just record a failure, since back() on an empty string is
  // undefined. ASSERT returns from ExpectSafe alone; the calling test goes on with its next case.
  ASSERT_FALSE(n.text.empty()) << what;
  EXPECT_EQ(n.text.back(), '\r') << what;
  // The CR is the one control byte allowed here, as the line end. LF, tab and NUL are failures
  // like SOH, which at a line start would make a kludge line of the sender's text.
  for (char c : n.text) {
    if (static_cast<unsigned char>(c) < 32 && c != '\r') {
      ADD_FAILURE() << what << ": byte " << int(c) << " in the text";
      break;
    }
  }
  // The cut note comes on top of the text the settings allow.
  EXPECT_LE(n.text.size(), settings.internet.maxTextSize + 100) << what;
  // The width is counted without the CR, on the converted text where a letter is one byte. The
  // head, the attachment lines and the cut note are held to it as well as the body.
  for (const std::string& line : TextLines(n.text)) {
    if (line.size() > kBbsTextWidth) {
      ADD_FAILURE() << what << ": a line of " << line.size() << " characters";
      break;
    }
  }
  // Ranges each part of the date on its own and does not compare the day with the length of its
  // month. Seconds may reach 60, which leaves room for a leap second.
  EXPECT_TRUE(n.when.year >= 1970 && n.when.month >= 1 && n.when.month <= 12 && n.when.day >= 1 &&
              n.when.day <= 31 && n.when.hour < 24 && n.when.minute < 60 && n.when.second < 61)
      << what;
}

// One corpus file with what it must become. Names, subject and lines are written in UTF-8 and
// converted before the comparison, while replyAddress is compared as it stands; the time is in
// UTC, the zone Convert uses.
struct CorpusCase {
  const char* file;
  // An empty recipient or sender means that the mail system said nothing, and the addresses then
  // have to come from the message's own headers.
  Envelope envelope;
  std::string toUserName, fromUserName, subject;
  DateTime when;
  std::string replyAddress;
  std::vector<std::string> lines;  // the text, in UTF-8 where it has letters outside ASCII
};

// Puts the expected lines through the code page conversion so that the table can be written in
// readable UTF-8. A fault in Cp437 itself could thus hide on both sides of a comparison;
// BbsNamesForLocalParts spells out one converted byte by hand.
std::vector<std::string> Cp437Lines(const std::vector<std::string>& utf8) {
  std::vector<std::string> lines;
  for (const std::string& line : utf8) lines.push_back(Cp437(line));
  return lines;
}

const std::vector<CorpusCase>& Corpus() {
  static const std::vector<CorpusCase> cases = {
      {"qp_utf8_reply.eml", {}, "Mike Waters", "juergen.mueller@example.de", "Re: Grüße aus Köln",
       {2025, 3, 4, 13, 5, 9}, "juergen.mueller@example.de",
       {"From: Jürgen Müller <juergen.mueller@example.de>", "Date: Tue, 4 Mar 2025 14:05:09 +0100",
        "Cc: Anna Schmidt <anna@example.de>, bob@example.com", "", "Hallo Mike,", "",
        "vielen Dank für die Nachricht. Das Wetter in Köln ist schön, und das Café am",
        "Dom hat wieder geöffnet. Preis: 5 EUR.", "", "Grüße", "Jürgen"}},
      // The envelope's recipient comes before the headers.
      {"qp_utf8_reply.eml", {"anna@bbs.example.org", ""}, "Anna", "juergen.mueller@example.de",
       "Re: Grüße aus Köln", {2025, 3, 4, 13, 5, 9}, "juergen.mueller@example.de",
       {"From: Jürgen Müller <juergen.mueller@example.de>", "Date: Tue, 4 Mar 2025 14:05:09 +0100",
        "Cc: Anna Schmidt <anna@example.de>, bob@example.com", "", "Hallo Mike,", "",
        "vielen Dank für die Nachricht. Das Wetter in Köln ist schön, und das Café am",
        "Dom hat wieder geöffnet. Preis: 5 EUR.", "", "Grüße", "Jürgen"}},
      {"base64_latin1.eml", {}, "John Doe", "marie@example.fr", "Café crème à la française",
       {2024, 11, 22, 14, 30, 0}, "marie@example.fr",
       {"From: Marie Dubois <marie@example.fr>", "Date: Fri, 22 Nov 2024 09:30:00 -0500", "", "Bonjour John,", "",
        "Voici la recette du café crème.", "A bientôt,", "Marie"}},
      {"windows1252.eml", {}, "Pat Sysop", "tom@example.ie", "\"Smart\" quotes - and EUR signs",
       {2025, 1, 15, 8, 0, 0}, "tom@example.ie",
       {"From: Tom O'Hara <tom@example.ie>", "Date: Wed, 15 Jan 2025 08:00:00 +0000", "",
        "\"Hello\" - the price is EUR 20."}},
      {"koi8r.eml", {}, "Mike Waters", "ivan@example.ru", "Privet, Majk", {2025, 3, 4, 15, 0, 0}, "ivan@example.ru",
       {"From: Ivan Petrov <ivan@example.ru>", "Date: Tue, 4 Mar 2025 18:00:00 +0300", "", "Kak dela?"}},
      {"alternative.eml", {}, "Mike Waters", "sarah.lee@example.com", "Lunch on Friday?", {2025, 3, 4, 18, 15, 0},
       "sarah.lee@example.com",
       {"From: Sarah Lee <sarah.lee@example.com>", "Date: Tue, 4 Mar 2025 10:15:00 -0800", "", "Hi Mike,", "",
        "Are you free for lunch on Friday?", "", "Sarah"}},
      {"html_only.eml", {}, "Mike Waters", "orders@shop.example.com", "Your order has shipped",
       {2025, 3, 4, 12, 0, 0}, "orders@shop.example.com",
       {"From: Modem Shop <orders@shop.example.com>", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "Dear Mike,", "",
        "Your order #1234 has shipped.", "Track it here <https://shop.example.com/t/1234>.", "", "- One modem",
        "- Two cables"}},
      {"mixed_nested.eml", {}, "Mike Waters", "sarah.lee@example.com", "The report", {2025, 3, 4, 18, 20, 0},
       "sarah.lee@example.com",
       {"From: Sarah Lee <sarah.lee@example.com>", "Date: Tue, 4 Mar 2025 10:20:00 -0800", "",
        "Here is the report, and a photo.", "", "-- ", "Sarah's list footer", "",
        "[Attachment not delivered: Bericht März.pdf, application/pdf, 3 KB]",
        "[Attachment not delivered: photo.png, image/png, 100 bytes]",
        "[Attachment not delivered: notes.txt, text/plain, 8 bytes]",
        "[Attachment not delivered: the message \"Old news\", message/rfc822, 154 bytes]"}},
      {"bounce.eml", {}, "Mike Waters", "MAILER-DAEMON@mx.example.net", "Undelivered Mail Returned to Sender",
       {2025, 3, 4, 14, 0, 2}, "MAILER-DAEMON@mx.example.net",
       {"From: Mail Delivery System <MAILER-DAEMON@mx.example.net>", "Date: Tue, 4 Mar 2025 15:00:02 +0100 (CET)",
        "", "This is the mail system at host mx.example.net.", "",
        "I'm sorry to have to inform you that your message could not", "be delivered to one or more recipients.", "",
        "<nobody@example.net>: host mail.example.net[198.51.100.7] said: 550 5.1.1",
        "    <nobody@example.net>: Recipient address rejected: User unknown", "",
        "Not delivered to nobody@example.net (status 5.1.1): smtp; 550 5.1.1",
        "<nobody@example.net>: Recipient address rejected: User unknown",
        "Delayed for slow@example.org (status 4.4.1): X-Postfix; connect to",
        "mx.example.org[203.0.113.9]:25: Connection timed out", "",
        "[Attachment not delivered: unnamed, text/rfc822-headers, 166 bytes]"}},
      {"header_8bit_utf8.eml", {}, "Mike Waters", "juergen@example.de", "Grüße aus Köln", {2025, 3, 4, 13, 5, 9},
       "juergen@example.de",
       {"From: Jürgen Müller <juergen@example.de>", "Date: Tue, 4 Mar 2025 14:05:09 +0100", "", "Schöne Grüße!"}},
      // No MIME at all, and Latin-1 in the headers and the text.
      {"header_8bit_latin1.eml", {}, "Mike Waters", "andre@example.fr", "Café demain?", {2025, 3, 4, 13, 5, 9},
       "andre@example.fr",
       {"From: André Lefèvre <andre@example.fr>", "Date: Tue, 4 Mar 2025 14:05:09 +0100", "",
        "Rendez-vous au café à midi."}},
      // Bytes that are not UTF-8 in a header are Latin-1 to the library.
      {"invalid_utf8.eml", {}, "Mike Waters", "shop@example.com", "Price ÿ list", {2025, 3, 4, 12, 0, 0},
       "shop@example.com",
       {"From: shop@example.com", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "Price: 10 ?? euros", "Cut: ??",
        "Fine: café"}},
      {"unknown_charset.eml", {}, "Mike Waters", "klaus@example.de", "Odd charset", {2025, 3, 4, 12, 0, 0},
       "klaus@example.de",
       {"From: klaus@example.de", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "Grüße aus Österreich"}},
      // CR LF and SOH in encoded words and in the text: none ends a field or
      // starts a kludge line; a lone CR ends a line as the BBS reads it.
      {"control_bytes.eml", {}, "Mike Waters", "eve@example.com", "UrgentMSGID: 1:2/3 deadbeef",
       {2025, 3, 4, 12, 0, 0}, "eve@example.com",
       {"From: EveSOH <eve@example.com>", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "INTL 1:1/1 1:2/3",
        "Line with a bell and an escape [31mred[0m.", "REPLYADDR evil@example.com", "Lone CR", "starts a line"}},
      {"from_no_address.eml", {}, "Mike Waters", "unknown sender", "Who am I?", {2025, 3, 4, 12, 0, 0}, "",
       {"From: unknown sender", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "No address in the From: line."}},
      {"from_no_address.eml", {"", "bounces+123@lists.example.com"}, "Mike Waters", "bounces+123@lists.example.com",
       "Who am I?", {2025, 3, 4, 12, 0, 0}, "bounces+123@lists.example.com",
       {"From: bounces+123@lists.example.com", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "",
        "No address in the From: line."}},
      {"no_date.eml", {}, "Mike Waters", "nodate@example.com", "When?", kArrival, "nodate@example.com",
       {"From: nodate@example.com", "", "No Date: header here."}},
      {"date_garbage.eml", {}, "Mike Waters", "nodate@example.com", "When?", kArrival, "nodate@example.com",
       {"From: nodate@example.com", "Date: sometime next week", "", "An unreadable Date: header."}},
      {"date_2100.eml", {}, "Mike Waters", "future@example.com", "From the future", {2100, 1, 1, 12, 34, 56},
       "future@example.com",
       {"From: future@example.com", "Date: Fri, 01 Jan 2100 12:34:56 +0000", "", "Hello from 2100."}},
      // To the library a header ends at its NUL.
      {"nul_bytes.eml", {}, "Mike Waters", "nul@example.com", "NUL", {2025, 3, 4, 12, 0, 0}, "nul@example.com",
       {"From: nul@example.com", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "", "HelloWorld", "AREA:NETMAIL"}},
      {"flowed.eml", {}, "Mike Waters", "anna@example.de", "Flowed text", {2025, 3, 4, 12, 0, 0}, "anna@example.de",
       {"From: Anna Schmidt <anna@example.de>", "Date: Tue, 4 Mar 2025 12:00:00 +0000", "",
        "This paragraph was written in one go, and the mailer broke it into short lines",
        "with a blank at the end of each, so that the reader can join them again.", "",
        "> A quoted line that goes on.", "From the start of a line, stuffed.", "-- ", "Anna"}},
      // A To: of no mailbox: Delivered-To names the addressee. The name and
      // subject are cut to their fields, the whole subject shows in the text.
      {"long_fields.eml", {}, "Henry Smith II", "a.very.long.mailbox.name.for.testin",
       "This subject is much longer than the seventy-one characters that a Fido", {2025, 3, 4, 12, 0, 0},
       "a.very.long.mailbox.name.for.testing@subdomain.example-university.edu",
       {"From: a.very.long.mailbox.name.for.testing@subdomain.example-university.edu",
        "Date: Tue, 4 Mar 2025 12:00:00 +0000",
        "Subject: This subject is much longer than the seventy-one characters that a",
        "FidoNet subject field holds", "", "Short."}},
  };
  return cases;
}

// Mails made here: too big, too deep or too odd to keep as files.
std::string Repeated(std::string_view piece, std::size_t times) {
  std::string out;
  // The hostile mails ask for up to several hundred thousand pieces, so the room is taken once
  // instead of growing step by step.
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The header block is left open: the caller adds further headers, if it has some, and then the
// blank line that starts the body. Headers("\n") is thus a finished head for a plain text. A
// Subject: passed in comes as a second one after "Subject: Hostile".
std::string Headers(std::string_view extra = {}) {
  return "From: hostile@example.com\nTo: mike.waters@bbs.example.org\nSubject: Hostile\n"
         "Date: Tue, 4 Mar 2025 12:00:00 +0000\nMIME-Version: 1.0\n" +
         std::string(extra);
}

// The count includes the text part, so the loop starts at 1 and ManyParts(10000) holds the text
// and the attachments f1.bin to f9999.bin. The line end before a boundary belongs to the boundary,
// which is why each "xyz" body is listed as 3 bytes and not 4.
std::string ManyParts(std::size_t parts) {
  std::string mail = Headers("Content-Type: multipart/mixed; boundary=\"b\"\n\n");
  mail += "--b\nContent-Type: text/plain\n\nThe first part.\n";
  for (std::size_t i = 1; i < parts; ++i) {
    mail += "--b\nContent-Type: application/octet-stream; name=\"f" + std::to_string(i) + ".bin\"\n\nxyz\n";
  }
  return mail + "--b--\n";
}

TEST(InboundMailTest, EachCorpusMailBecomesItsNetmail) {
  for (const CorpusCase& c : Corpus()) {
    // Failures in this loop would all point at the same lines; the trace adds the file. Two
    // entries for one file share the same trace and differ by their envelope.
    SCOPED_TRACE(c.file);
    InboundMail mail = Convert(CorpusMail(c.file), c.envelope);
    const BbsNetmail& n = mail.netmail;
    EXPECT_EQ(n.toUserName, Cp437(c.toUserName));
    EXPECT_EQ(n.fromUserName, Cp437(c.fromUserName));
    EXPECT_EQ(n.subject, Cp437(c.subject));
    // Both dates are compared as text, so a failure prints them in a form that can be read.
    EXPECT_EQ(DateText(n.when) + " " + TimeText(n.when), DateText(c.when) + " " + TimeText(c.when));
    // Not converted and not cut: for long_fields.eml the whole address must stand here although
    // fromUserName holds just its first 35 characters, since a reply goes to this one.
    EXPECT_EQ(n.replyAddress, c.replyAddress);
    EXPECT_EQ(TextLines(n.text), Cp437Lines(c.lines));
    ExpectSafe(mail, TestSettings(), c.file);
  }
}

// Checks the two addresses that don't go into the netmail's name fields. Without an envelope both
// come from the headers; in the second mail the From: line has no address, so the envelope's
// sender fills in.
TEST(InboundMailTest, TheLogGetsBothAddresses) {
  InboundMail mail = Convert(CorpusMail("qp_utf8_reply.eml"));
  EXPECT_EQ(mail.sender, "juergen.mueller@example.de");
  EXPECT_EQ(mail.recipient, "mike.waters@bbs.example.org");
  mail = Convert(CorpusMail("from_no_address.eml"), {"Sysop@bbs.example.org", "list@example.com"});
  EXPECT_EQ(mail.sender, "list@example.com");
  EXPECT_EQ(mail.recipient, "Sysop@bbs.example.org");
  // The log keeps the recipient as the envelope wrote it, capital S included, while the name
  // lookup ignores case and finds the sysop.
  EXPECT_EQ(mail.netmail.toUserName, "Pat Sysop");
}

TEST(InboundMailTest, TheDateIsTheHostsLocalTimeAcrossItsClockChanges) {
  // Central European time by its rule, so that no time zone file is needed.
  GTimeZonePtr cet(g_time_zone_new_identifier("CET-1CEST,M3.5.0,M10.5.0/3"));
  // GLib returns null for an identifier it can't read. Stopping here gives a clear failure instead
  // of a row of wrong times.
  ASSERT_TRUE(cet);
  // The clock goes forward at 01:00 UTC on 30 March: 00:59:59 UTC is 01:59:59 local and one second
  // later it is 03:00:00. It goes back at 01:00 UTC on 26 October, so 00:30 and 01:30 UTC both
  // read 02:30. The six numbers of a date can't tell these two apart, and the test accepts that.
  // The last case crosses into another year and century.
  struct Case {
    const char* date;
    DateTime local;
  } cases[] = {
      {"Tue, 4 Mar 2025 14:05:09 +0100", {2025, 3, 4, 14, 5, 9}},
      {"Sun, 30 Mar 2025 00:59:59 +0000", {2025, 3, 30, 1, 59, 59}},  // the last second before the change
      {"Sun, 30 Mar 2025 01:00:00 +0000", {2025, 3, 30, 3, 0, 0}},
      {"Sun, 30 Mar 2025 02:30:00 -0400", {2025, 3, 30, 8, 30, 0}},
      {"Sun, 26 Oct 2025 00:30:00 +0000", {2025, 10, 26, 2, 30, 0}},  // summer time
      {"Sun, 26 Oct 2025 01:30:00 +0000", {2025, 10, 26, 2, 30, 0}},  // the same hour again, in winter
      {"31 Dec 2099 23:30:00 GMT", {2100, 1, 1, 0, 30, 0}},
  };
  for (const Case& c : cases) {
    std::string mail = "From: a@example.com\nTo: b@bbs.example.org\nDate: " + std::string(c.date) + "\n\nText.\n";
    DateTime when = ConvertInboundMail(mail, {}, TestSettings(), cet.get(), kArrival).netmail.when;
    EXPECT_EQ(DateText(when) + " " + TimeText(when), DateText(c.local) + " " + TimeText(c.local)) << c.date;
  }
}

TEST(InboundMailTest, ATextOverMaxTextSizeIsCutWithANote) {
  Settings settings = TestSettings();
  settings.internet.maxTextSize = 100;
  InboundMail mail = Convert(CorpusMail("qp_utf8_reply.eml"), {}, settings);
  // The lines that fit whole (with their CR) in 100 bytes, then the note.
  EXPECT_EQ(TextLines(mail.netmail.text),
            Cp437Lines({"From: Jürgen Müller <juergen.mueller@example.de>", "Date: Tue, 4 Mar 2025 14:05:09 +0100", "",
                        "[196 bytes of the text left out: the BBS takes 100 bytes of a message.]"}));
  ExpectSafe(mail, settings, "cut");

  // A text of a megabyte: 32 KB of it and the size of all the rest, though
  // only a part of the rest is read. The head's 64 bytes and 511 lines of 64
  // fill the 32 KB; 15,625 - 511 lines are left out.
  std::string megabyte = Headers("\n");
  // Each line is 64 bytes with its line end, so 15,625 of them make 1,000,000 bytes. The letter
  // changes from line to line so that the last line kept can be told from its neighbours.
  for (int i = 0; i < 15625; ++i) megabyte += std::string(63, 'a' + i % 26) + "\n";
  mail = Convert(megabyte);
  std::vector<std::string> lines = TextLines(mail.netmail.text);
  // Three lines of head (From:, Date: and the blank one), 511 lines of text, then a blank line and
  // the note. The stop is an ASSERT because the next check indexes into the list.
  ASSERT_EQ(lines.size(), 3u + 511 + 2);
  // The last line that fits is number 510 counted from 0, and 510 % 26 is 16, the letter q. One
  // line more or less kept would show another letter here.
  EXPECT_EQ(lines[3 + 510], std::string(63, 'a' + 510 % 26));
  // 15,114 lines of 64 bytes are 967,296 bytes, or 944.6 KB, shown rounded as 945. The figure has
  // to cover the part of the text that was never read.
  EXPECT_EQ(lines.back(), "[945 KB of the text left out: the BBS takes 32 KB of a message.]");

  // Nor is a short text beside a long HTML part that is not shown.
  mail = Convert(Headers("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nShort.\n"
                         "--b\nContent-Type: text/html\n\n<p>") +
                 Repeated("Long. ", 200000) + "</p>\n--b--\n");
  // The 1.2 million bytes of HTML leave no trace: neither a cut note nor an attachment line,
  // because the plain part is the text that is shown.
  EXPECT_EQ(TextLines(mail.netmail.text), (std::vector<std::string>{"From: hostile@example.com",
                                                                     "Date: Tue, 4 Mar 2025 12:00:00 +0000", "",
                                                                     "Short."}));

  // A text that fits to the byte is not cut.
  settings.internet.maxTextSize = Convert(CorpusMail("no_date.eml")).netmail.text.size();
  // The limit was just set to the exact size of this netmail's text, so the limit itself still
  // fits; a comparison that is off by one would bring up the note.
  EXPECT_EQ(TextLines(Convert(CorpusMail("no_date.eml"), {}, settings).netmail.text),
            (std::vector<std::string>{"From: nodate@example.com", "", "No Date: header here."}));
}

// The alias keys are in capitals, and local parts in any case must find them. Where no alias
// matches, separators become blanks, runs of them count as one, and those at the ends vanish. A
// local part with nothing left falls to the sysop, which keeps the addressee from being empty.
TEST(InboundMailTest, BbsNamesForLocalParts) {
  const std::map<std::string, std::string> aliases = {{"JDOE", "John Doe"}, {"WEBMASTER", "Mike Waters"}};
  struct Case {
    const char* local;
    const char* name;
  } cases[] = {
      {"mike.waters", "Mike Waters"},
      {"Mike.Waters", "Mike Waters"},
      {"MIKE_WATERS", "Mike Waters"},
      {"mary-jane.o-neil", "Mary Jane O Neil"},
      {"henry.smith.ii", "Henry Smith II"},
      {"john.q.public.iii", "John Q Public III"},
      {"louis.xiv", "Louis Xiv"},  // the suffix rule wants three words
      {"jdoe", "John Doe"},
      {"JDoe", "John Doe"},
      {"webmaster", "Mike Waters"},  // an alias before the built-in names
      {"postmaster", "Pat Sysop"},
      {"Abuse", "Pat Sysop"},
      {"root", "Pat Sysop"},
      {"SYSOP", "Pat Sysop"},
      {"..__--", "Pat Sysop"},  // nothing of a name is left
      {"", "Pat Sysop"},
      {"a..b__c", "A B C"},
      {".leading.and.trailing.", "Leading And Trailing"},
      {"r2d2", "R2d2"},
      {"j\xc3\xbcrgen", "J\x81Rgen"},  // UTF-8 of an internationalised address: ü ends a word
      {"bell\x07.soh\x01", "Bell Soh"},
      {"a.name.much.longer.than.any.fidonet.field.can.hold", "A Name Much Longer Than Any Fidonet"},
  };
  // The expected names are in code page 437 already, unlike the corpus table. The longest one is
  // cut to 35 characters, which here falls on the end of a word.
  for (const Case& c : cases) EXPECT_EQ(BbsNameFor(c.local, aliases, "Pat Sysop"), c.name) << c.local;
}

// Each level a multipart of its own, or a message in a message.
std::string Nested(std::size_t depth, bool messages) {
  std::string mail = Headers();
  // The repeated piece is a header and its blank line, so each message's body begins with the
  // headers of the next. The extra line end closes the innermost message's empty header block, and
  // its text follows.
  if (messages) return mail + Repeated("Content-Type: message/rfc822\n\n", depth) + "\nThe innermost text.\n";
  // Each level has its own boundary (l0, l1 and so on), since with a shared one an inner delimiter
  // would also end the outer part. None of them is ever closed, so the parser meets the end of the
  // message at full depth.
  for (std::size_t i = 0; i < depth; ++i) {
    mail += "Content-Type: multipart/mixed; boundary=\"l" + std::to_string(i) + "\"\n\n--l" + std::to_string(i) + "\n";
  }
  return mail + "Content-Type: text/plain\n\nThe innermost text.\n";
}

TEST(InboundMailTest, HostileMailsAreDeliveredSafely) {
  const std::string megabyte = Repeated("x", 1 << 20);
  // The mail is a std::string because some hold NUL bytes; the binary one gives its length of 6,
  // or the literal would end at its NUL. The literal "\x01" stands apart from "AREA:X" because A
  // is a hexadecimal digit and would be read into the escape.
  struct Case {
    const char* what;
    std::string mail;
  } cases[] = {
      {"nothing", ""},
      {"one line of no header", "hello"},
      {"headers only", "From: a@example.com\nSubject: s\n"},
      {"binary", Repeated(std::string("\x01\0\xff\r\n\x1b", 6), 1000)},
      {"a 1 MB subject", Headers("Subject: " + megabyte + "\n\nText.\n")},
      {"a 1 MB header line of words", "Subject: " + Repeated("word ", 200000) + "\n" + Headers() + "\nText.\n"},
      {"a 1 MB address", "From: \"" + megabyte + "\" <" + megabyte + "@example.com>\nTo: " + megabyte +
                             "@bbs.example.org\nSubject: Big\n\nText.\n"},
      {"a 1 MB text line", Headers("\n" + megabyte + "\n")},
      {"a 1 MB encoded word", Headers("Subject: =?utf-8?b?" + Repeated("AQID", 1 << 18) + "?=\n\nText.\n")},
      {"SOH at every line start", Headers("\n") + Repeated("\x01MSGID: 1:1/1 1\n\x01" "AREA:X\r\x01\r\n", 1000)},
      {"10,000 parts", ManyParts(10000)},
      {"10,000 nested multiparts", Nested(10000, false)},
      {"10,000 nested messages", Nested(10000, true)},
      {"100,000 nested multiparts", Nested(100000, false)},
      {"an unclosed multipart", Headers("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Type: text/plain\n\nx")},
      {"a multipart without a boundary", Headers("Content-Type: multipart/mixed\n\n--b\n\ntext\n--b--\n")},
      {"a report of 10,000 recipients",
       Headers("Content-Type: multipart/report; report-type=delivery-status; boundary=r\n\n--r\n"
               "Content-Type: message/delivery-status\n\nReporting-MTA: dns; x\n\n") +
           Repeated("Final-Recipient: rfc822; a@example.com\nAction: failed\nStatus: 5.0.0\n\n", 10000) + "--r--\n"},
      {"a charset of junk", Headers("Content-Type: text/plain; charset=\"\x01\xff//TRANSLIT\"\n\ncaf\xe9\n")},
      {"a stateful charset cut short", Headers("Content-Type: text/plain; charset=utf-7\n\n+AOk-+AO\n")},
      {"broken base64 and quoted-printable",
       Headers("Content-Type: multipart/mixed; boundary=b\n\n--b\nContent-Transfer-Encoding: base64\n\n!!!*\n"
               "--b\nContent-Transfer-Encoding: quoted-printable\n\n=Z=\n=01=\n--b--\n")},
  };
  for (const Case& c : cases) {
    // The settings given here must match the ones Convert used, since the size of the text is
    // checked against them. No exact result is expected of these mails, just the limits that hold
    // for any input.
    ExpectSafe(Convert(c.mail), TestSettings(), c.what);
    // The same bytes again as the envelope's recipient and sender, so that control bytes and
    // overlong strings also arrive by that way. substr takes what there is of a shorter mail, and
    // for the empty one the envelope is empty too.
    ExpectSafe(Convert(c.mail, {c.mail.substr(0, 200), c.mail.substr(0, 300)}), TestSettings(), c.what);
  }
}

TEST(InboundMailTest, TheInnermostTextOfDeepNestingIsNotLost) {
  // Nesting that mailers make (forwards of forwards, lists) is read to its end.
  InboundMail mail = Convert(Nested(50, false));
  // The CR on both sides asks for the text as a line of its own. Depth 50 must be read to its end,
  // whereas the nests of 10,000 above are checked just for safety and may lose their text.
  EXPECT_NE(mail.netmail.text.find("\rThe innermost text.\r"), std::string::npos) << mail.netmail.text;
}

// The attachment lines count towards the text size like the rest. Each takes at least 70 bytes
// with its CR, so 9,999 of them come to some 700 KB, far over the 32 KB, and the list has to end
// in the cut note.
TEST(InboundMailTest, TenThousandPartsAreListedUpToTheTextSize) {
  InboundMail mail = Convert(ManyParts(10000));
  std::vector<std::string> lines = TextLines(mail.netmail.text);
  ASSERT_GT(lines.size(), 6u);
  EXPECT_EQ(lines[3], "The first part.");
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], "[Attachment not delivered: f1.bin, application/octet-stream, 3 bytes]");
  // The amount left out is not pinned down here; the start and the end of the line are enough to
  // know it as the cut note and not one more attachment line.
  EXPECT_TRUE(lines.back().starts_with("[") && lines.back().ends_with(" of the text left out: the BBS takes 32 KB of a message.]"))
      << lines.back();
}

}  // namespace
}  // namespace wirepost
