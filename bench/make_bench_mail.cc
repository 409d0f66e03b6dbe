// Lays out the workloads of wiregate in DIR:
//   DIR/gate      a gateway directory: WIREPOST.CFG, WIREPOST.INI (the
//                 [Internet] section with SENDMAIL as the mail system and
//                 INBOUND for packets), WIREPOST.SIG, a current WIREGATE.MID,
//                 and in OUTBOUND the MESSAGES netmails that wirepost wrote
//                 for the gateway node (its own header, kludge and tagline
//                 code), 1.MSG, 2.MSG, ...
//   DIR/Maildir   new/ with MAILS Internet mails as a mail system leaves
//                 them: plain replies, quoted-printable UTF-8,
//                 multipart/alternative with HTML, some with small
//                 attachments, a few bounces; cur/ and tmp/ empty
//   DIR/one.eml   the mail of a single delivery
// The content is what a small BBS's traffic holds: callers' names (some
// with accented letters), code page 437 box drawing and accents in the
// netmails, replies with quotes, signatures and the headers that mail picks
// up on its way.
// Usage: make_bench_mail DIR MESSAGES MAILS SENDMAIL
//        make_bench_mail --current-state FILE
//        make_bench_mail --reset-maildir MAILDIR
// The second form writes a MSGID state file that stands at the clock, as a
// running gateway's does when a burst of mail begins; the third puts every
// mail of cur/ back into new/ under the name it arrived with, by renames
// (nothing is copied, so no blocks are freed).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "gateway/netmail.h"
#include "gateway/outbound.h"
#include "host/settings.h"
#include "netmail/gateway_config.h"
#include "netmail/msgid_serial.h"

namespace {

namespace fs = std::filesystem;
using wirepost::GatewayConfig;
using wirepost::GatewaySettings;

// The domain must agree between the Domain line of WIREPOST.INI and the recipient addresses of the
// mails. The In-Reply-To header and the Maildir file names spell it out as literals of their own,
// so a change here has to be repeated there.
constexpr const char* kDomain = "bbs.example.org";
constexpr const char* kBbsName = "The Keep BBS";
// The Maildir names begin with the time of arrival, as the mail system
// writes it: the night's mail, one every few seconds.
constexpr long kFirstArrival = 1798070000;

// The seed is fixed, so the same build run with the same counts makes the same texts again. It
// must not be zero, since the shifts and XORs in Random would then yield zero for ever. All
// generators draw from this one sequence, so an extra draw anywhere changes everything made after
// it.
std::uint64_t state = 0x9E3779B97F4A7C15ull;
// An xorshift step followed by a remainder: the result lies in 0 to below - 1, so callers write 1
// + Random(4) for 1 to 4. A below of zero would divide by zero.
unsigned Random(unsigned below) {
  state ^= state << 13;
  state ^= state >> 7;
  state ^= state << 17;
  return static_cast<unsigned>(state % below);
}
// Taking the list as a reference to an array lets the compiler deduce N, so a table can grow
// without a count to update. A plain pointer does not compile here, which is why Paragraphs takes
// its count separately.
template <typename T, std::size_t N>
const T& Pick(const T (&list)[N]) {
  return list[Random(N)];
}

// Callers' names as the BBS stores them, code page 437: 0x82 é, 0x94 ö,
// 0x81 ü, 0x87 ç, 0xA4 ñ.
const char* const kCallers[] = {"John Smith",       "Mary Johnson",  "Steve Miller",  "Linda Davis",
                                "Bob Garcia",       "Karen Wilson",  "Dave Anderson", "Susan Taylor",
                                "Mike Waters",      "Nancy Thomas",  "Tom Moore",     "Carol Martin",
                                "Jos\x82 Garc\xa1" "a", "Bj\x94rn M\x81ller", "Fran\x87ois Dub\x82",
                                "Rick Jackson",     "Donna White",   "Gary Harris",   "Paul Clark",
                                "Ellen Lewis",      "Ren\x82" "e Walker", "Jim Young",  "Sandy Pe\xa4" "a"};
const char* const kHosts[] = {"gmail.com",      "outlook.com",  "yahoo.com",     "proton.me",
                              "fastmail.com",   "posteo.de",    "example.edu",   "mail.example.net",
                              "retro.example",  "gmx.net",      "icloud.com",    "aol.com"};
const char* const kRemoteNames[] = {"jdoe",     "alice",  "bob.jones", "k.schmidt", "retro.fan",
                                    "sysop",    "wtaylor", "m.rossi",  "pat",       "dialup.dan"};
const char* const kSubjects[] = {"Re: New door games",   "Modem for sale",     "Sysop chat tonight",
                                 "Re: File area update", "Looking for a SLIP account", "Weekend meeting",
                                 "Re: QWK reader",       "Thanks!",            "Help with PKZIP",
                                 "Re: Ham radio net",    "Upload ratio",       "Happy birthday",
                                 "Re: Caf\x82 meeting",  "Pr\x81" "fung morgen", "Re: Re: Lunch"};
// Code page 437 again. Some literals are split after an escape, as in "\x9c" "2 a cup", because a
// hex escape swallows every hex digit that follows it: unsplit, the 2 would become part of the
// character's code.
const char* const kSentences[] = {
    "Hi there, just wanted to let you know the new files are up.",
    "I tried the 14.4 modem last night and it connected fine at 9600.",
    "Does anyone know where I can get the latest version of the door?",
    "The meeting is on Saturday at the library, bring a friend.",
    "Thanks for the help with the config file, it works now.",
    "Call me on the voice line if you have any questions.",
    "The caf\x82 on Main Street has the best coffee in town, \x9c" "2 a cup.",
    "M\x81ller said the na\x8bve approach works for small boards.",
    "I have uploaded the new ANSI screens to the sysop area, have a look.",
    "My daughter wants to set up her own board now, can you believe it?",
    "The tosser crashed again last night; I had to run the rescan by hand.",
    "Half price (\xab) on all modems this weekend at the computer fair.",
    "Se\xa4or Garc\xa1" "a will bring the disks on Tuesday.",
};
// A box that callers draw around an offer or a table.
const char* const kBoxLines[] = {
    "\xda\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xbf",
    "\xb3 FOR SALE: 2400 baud   \xb3",
    "\xb3 external modem, \xab price \xb3",
    "\xc3\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xb4",
    "\xb3 \xb0\xb1\xb2 call node 2 \xb2\xb1\xb0    \xb3",
    "\xc0\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xc4\xd9",
};

// Changes the ASCII letters alone. Bytes above 127 pass through untouched, which InternetMail
// relies on when it looks for the accented code page 437 letters in a name already lowered.
std::string Lower(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  // Binary mode keeps the CR LF pairs and the 8-bit bytes exactly as they were put together.
  std::ofstream out(path, std::ios::binary);
  out << bytes;
  // A path that cannot be opened leaves the stream in a failed state too, so it is caught by this
  // same test. The whole program then ends with status 1, leaving the files written so far in
  // place.
  if (!out) {
    std::fprintf(stderr, "cannot write %s\n", path.c_str());
    std::exit(1);
  }
}

// ---- the netmails that wirepost wrote for the gateway node ---------------

// An address as wirepost's rewriting leaves it in the "To: " line.
std::string RemoteAddress() {
  unsigned kind = Random(100);
  if (kind < 2) return std::string("well!") + Pick(kRemoteNames);  // a bang path
  return std::string(Pick(kRemoteNames)) + "@" + Pick(kHosts);
}

// The body file's lines: the caller's text, sometimes a quote of the mail
// answered, a box, a sign-off.
std::vector<std::string> CallerText(const std::string& caller) {
  std::vector<std::string> lines;
  // One text in three opens with a quote of one to six lines.
  if (Random(3) == 0) {
    lines.push_back("On 12-20-26 you wrote:");
    // The count is drawn once, in the loop's initialiser, and then counted down. A draw in the
    // condition would be repeated on each pass and skew the lengths.
    for (unsigned q = 1 + Random(6); q > 0; --q) lines.push_back(std::string("> ") + Pick(kSentences));
    lines.push_back("");
  }
  unsigned paragraphs = 1 + Random(4);
  // One message in fifty is long: a listing or a story of some 20 KB.
  if (Random(50) == 0) paragraphs = 60 + Random(40);
  // Each paragraph is one to five sentences, each on a line of its own, and ends with an empty
  // line.
  for (unsigned p = 0; p < paragraphs; ++p) {
    for (unsigned s = 1 + Random(5); s > 0; --s) lines.push_back(Pick(kSentences));
    lines.push_back("");
  }
  if (Random(5) == 0) {
    for (const char* box : kBoxLines) lines.push_back(box);
    lines.push_back("");
  }
  lines.push_back("Regards,");
  lines.push_back(caller);
  return lines;
}

// The netmail's bytes, put together as WriteNetmailMessage writes them: the
// header, the kludge lines, the body file copied line by line with CR ends
// and an empty line after it, the tagline, the signature file.
std::string Netmail(const GatewayConfig& config, const GatewaySettings& settings, unsigned n,
                    const std::string& signature) {
  // Drawn once and used twice, so that the sender in the header and the name under "Regards," are
  // the same caller.
  const std::string caller = Pick(kCallers);
  wirepost::OutgoingMessage message;
  message.sender = caller;
  message.address = RemoteAddress();
  message.subject = Pick(kSubjects);
  char when[32];
  // Gives for example "12-07-26 14:05:09". The day runs from 1 to 23, so each message is older
  // than the 24 December 03:00 that is handed to BuildNetmailHeader below.
  std::snprintf(when, sizeof when, "12-%02u-26 %02u:%02u:%02u", 1 + Random(23), Random(24), Random(60), Random(60));
  message.dateTime = when;
  // The serials step by 7 from a fixed base, so each netmail of a run has its own: the first gets
  // 6A1B0007, the second 6A1B000E.
  wirepost::KludgeValues values{.msgidSerial = 0x6A1B0000u + n * 7, .utcOffsetMinutes = 60};
  std::string bytes = wirepost::BuildNetmailHeader(message, config, settings, {2026, 12, 24, 3, 0, 0});
  bytes += wirepost::KludgeLines(config, settings, values);
  // The first CR ends the address line and the second makes the empty line between it and the
  // caller's text.
  bytes += "To: " + message.address + "\r\r";
  // The lines come without ends and get a bare CR here; an empty string in the list thus becomes
  // an empty line. The signature added below brings its own CR LF ends.
  for (const std::string& line : CallerText(caller)) bytes += line + "\r";
  bytes += "\r";
  bytes += wirepost::NetmailTagline(config.bbsName);
  bytes += signature;
  return bytes;
}

// ---- the Internet mails ---------------------------------------------------

std::string QuotedPrintable(const std::string& utf8) {
  std::string out;
  std::size_t column = 0;
  auto put = [&](const std::string& piece) {
    // A piece goes in whole, so an escape such as =C3 is not torn apart by a line break. Stopping
    // at 75 leaves column 76, the last that quoted-printable allows, for the "=" of the soft
    // break. With 74 columns used, =C3 would reach 77, so the break comes first and the column
    // restarts at 3.
    if (column + piece.size() > 75) {
      out += "=\n";
      column = 0;
    }
    out += piece;
    column += piece.size();
  };
  for (std::size_t i = 0; i < utf8.size(); ++i) {
    // Unsigned, because a plain char may be negative: é's first byte would then fail the test for
    // 127 and above, and would print as more than two hex digits.
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    // A newline of the text stays a real line break and restarts the column count.
    if (c == '\n') {
      out += '\n';
      column = 0;
    } else if (c == '=' || c >= 127 || (c == ' ' && (i + 1 == utf8.size() || utf8[i + 1] == '\n'))) {
      // Reached for "=", for bytes from 127 up, and for a blank that ends a line or the text,
      // since mail systems may strip trailing blanks. The buffer holds "=XX" and its terminator
      // exactly.
      char hex[4];
      std::snprintf(hex, sizeof hex, "=%02X", c);
      put(hex);
    } else {
      put(std::string(1, static_cast<char>(c)));
    }
  }
  return out;
}

std::string Base64(const std::string& bytes) {
  static const char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  std::size_t column = 0;
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    // Three bytes are packed into 24 bits, highest first, and read out as four groups of six.
    // Bytes past the end count as zero bits and their digits become "=". The single byte "M"
    // (0x4D) gives 0x4D0000, hence the digits 19 and 16 and the result "TQ==".
    std::uint32_t v = static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i + 1])) << 8;
    if (i + 2 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 2]);
    out += kDigits[v >> 18 & 63];
    out += kDigits[v >> 12 & 63];
    out += i + 1 < bytes.size() ? kDigits[v >> 6 & 63] : '=';
    out += i + 2 < bytes.size() ? kDigits[v & 63] : '=';
    // A line is 76 digits, which is 19 groups or 57 bytes of input.
    if ((column += 4) == 76) {
      out += '\n';
      column = 0;
    }
  }
  // The closing newline is needed because AttachmentMail puts its "--" boundary straight after
  // this text, and a boundary must begin a line. Input whose length is a multiple of 57 gets an
  // empty line here as well.
  return out + "\n";
}

// These must stay plain ASCII: PlainMail labels them us-ascii and 7bit and does no encoding. They
// must also stay free of "<" and "&", as Html inserts its text without escaping it.
const char* const kMailSentences[] = {
    "Thanks for your message, it was good to hear from the old board again.",
    "I still have the disks from the 1995 meeting somewhere in the attic.",
    "Let me know when the next get-together is; I can bring the projector.",
    "The files you asked for are attached, tell me if they do not open.",
    "We moved to Hamburg last spring, the weather is not what I hoped for.",
    "Can you forward this to the sysop? I could not find his address.",
    "I had forgotten how much fun it was to read mail in a terminal.",
    "Our club meets on the first Friday of the month at the usual place.",
};
// UTF-8 text with letters that code page 437 has and some it has not.
const char* const kUtf8Sentences[] = {
    "Gr\xc3\xbc\xc3\x9f" "e aus M\xc3\xbcnchen, das Treffen war sch\xc3\xb6n!",
    "Le caf\xc3\xa9 est ferm\xc3\xa9 le lundi, on se voit mardi \xc3\xa0 midi.",
    "It costs \xe2\x82\xac" "20 \xe2\x80\x94 \xe2\x80\x9c" "cheap\xe2\x80\x9d for a boxed modem.",
    "Se\xc3\xb1or Garc\xc3\xad" "a sends his regards \xe2\x80\x93 and the na\xc3\xafve question.",
    "\xc5\x81\xc3\xb3" "d\xc5\xba is lovely in May; the \xc3\xa5ngstr\xc3\xb6m joke still works.",
};

// Builds paragraphs of two to five sentences, each closed by an empty line; zero paragraphs give
// an empty string. The pointer and count let one function serve both sentence tables.
std::string Paragraphs(const char* const* sentences, std::size_t count, unsigned paragraphs) {
  std::string text;
  for (unsigned p = 0; p < paragraphs; ++p) {
    std::string line;
    for (unsigned s = 2 + Random(4); s > 0; --s) {
      std::string sentence = sentences[Random(static_cast<unsigned>(count))];
      // Lines break between sentences, never within one, and lengths are counted in bytes, so
      // UTF-8 letters count more than once. A sentence longer than 72 bytes would put an empty
      // line before itself when it comes first, splitting the paragraph for Html.
      if (line.size() + sentence.size() > 72) {
        text += line + "\n";
        line.clear();
      }
      line += (line.empty() ? "" : " ") + sentence;
    }
    text += line + "\n\n";
  }
  return text;
}

// What the mail builders share. The values are pasted into the headers as they are, so they must
// hold no stray newlines, and messageId is kept without the angle brackets that are added around
// it.
struct MailFields {
  std::string localPart;  // the caller's, at the BBS's domain
  std::string from;       // "Name <address>"
  std::string subject;    // the header's value as it stands
  std::string messageId;
  std::string date;
};

// Stops after MIME-Version without the empty line that ends a header, so that each caller can
// append its own Content-Type and then that line. BounceMail does not use it.
std::string Headers(const MailFields& m, unsigned n) {
  std::string h;
  h += "Return-Path: <" + m.from.substr(m.from.find('<') + 1, m.from.find('>') - m.from.find('<') - 1) + ">\n";
  h += std::string("Delivered-To: ") + m.localPart + "@" + kDomain + "\n";
  char received[512];
  // The text is cut off at 511 characters; a much longer local part would lose the final newline
  // and run this header into the next. For mail 7 the id reads 4Y00007uQz.
  std::snprintf(received, sizeof received,
                "Received: from mx.%s (mx.%s [192.0.2.%u])\n"
                "\tby mail.%s (Postfix) with ESMTPS id 4Y%05uQz\n"
                "\tfor <%s@%s>; %s\n",
                Pick(kHosts), Pick(kHosts), 1 + Random(250), kDomain, n, m.localPart.c_str(), kDomain, m.date.c_str());
  h += received;
  h += "Received: by mail-relay.example.net with SMTP id a1b2c3d4;\n\t" + m.date + "\n";
  // Half of the mails carry this long folded header. It is the same text each time, not computed
  // from the mail, and adds header bulk for the reader to get through.
  if (Random(2) == 0) {
    h += "DKIM-Signature: v=1; a=rsa-sha256; c=relaxed/relaxed; d=example.net; s=2026;\n"
         "\th=from:to:subject:date:message-id; bh=47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU=;\n"
         "\tb=Kx9vQm2Zr0a1b2c3d4e5f6g7h8i9j0k1l2m3n4o5p6q7r8s9t0u1v2w3x4y5z6A7B8C9D0E1F2G3H4\n"
         "\t I5J6K7L8M9N0O1P2Q3R4S5T6U7V8W9X0Y1Z2a3b4c5d6e7f8g9h0==\n";
  }
  h += "From: " + m.from + "\n";
  h += std::string("To: ") + m.localPart + "@" + kDomain + "\n";
  h += "Subject: " + m.subject + "\n";
  h += "Date: " + m.date + "\n";
  h += "Message-ID: <" + m.messageId + ">\n";
  if (Random(2) == 0) h += "In-Reply-To: <" + std::to_string(0x6A1B0000u + n) + ".1-234-567@bbs.example.org>\n";
  h += "MIME-Version: 1.0\n";
  return h;
}

std::string PlainMail(const MailFields& m, unsigned n) {
  std::string body = "Hi,\n\n" + Paragraphs(kMailSentences, std::size(kMailSentences), 1 + Random(4));
  if (Random(2) == 0) {
    body += "On 12/20/26 a caller wrote:\n";
    for (unsigned q = 2 + Random(6); q > 0; --q) body += std::string("> ") + Pick(kMailSentences) + "\n";
    body += "\n";
  }
  // The blank after the two dashes belongs to the customary signature separator; without it mail
  // programs do not recognise the signature.
  body += "-- \nSent from my terminal\n";
  return Headers(m, n) + "Content-Type: text/plain; charset=us-ascii\nContent-Transfer-Encoding: 7bit\n\n" + body;
}

std::string QuotedPrintableMail(const MailFields& m, unsigned n) {
  // The ASCII sentences are valid UTF-8 as well, so both tables can share one body. Random(2) adds
  // either one such paragraph or none.
  std::string text = "Hallo,\n\n" + Paragraphs(kUtf8Sentences, std::size(kUtf8Sentences), 1 + Random(4)) +
                     Paragraphs(kMailSentences, std::size(kMailSentences), Random(2)) + "Viele Gr\xc3\xbc\xc3\x9f" "e\n";
  return Headers(m, n) +
         "Content-Type: text/plain; charset=utf-8; format=flowed\nContent-Transfer-Encoding: quoted-printable\n\n" +
         QuotedPrintable(text);
}

std::string Html(const std::string& text) {
  std::string html = "<html><head><meta charset=\"utf-8\"><style>p{margin:0}</style></head><body>\n<div dir=\"ltr\">";
  std::size_t at = 0;
  // Takes the text apart at its empty lines. "Hi,\nall\n\nBye\n\n" has the first break at 7,
  // giving "Hi,\nall", and the second at 12, giving "Bye"; the next start is then 14, the text's
  // length, and the loop ends. A last paragraph with no empty line after it runs to the end of the
  // text.
  while (at < text.size()) {
    std::size_t end = text.find("\n\n", at);
    if (end == std::string::npos) end = text.size();
    std::string paragraph = text.substr(at, end - at);
    // The paragraph's own line breaks become blanks; the search is repeated until no newline is
    // left.
    for (std::size_t nl; (nl = paragraph.find('\n')) != std::string::npos;) paragraph.replace(nl, 1, " ");
    if (!paragraph.empty()) html += "<p>" + paragraph + "</p>\n<div><br></div>\n";
    at = end + 2;
  }
  html += "<div>See <a href=\"https://retro.example/meeting\">the meeting page</a>.</div>\n"
          "<blockquote class=\"gmail_quote\" style=\"margin:0 0 0 .8ex;border-left:1px #ccc solid\">"
          "<div>Will you come to the meeting?</div></blockquote>\n</div></body></html>\n";
  return html;
}

std::string AlternativeMail(const MailFields& m, unsigned n) {
  const bool utf8 = Random(2) == 0;
  // Drawn once and used for both parts, so that the plain text and the HTML say the same, as the
  // alternatives of one mail should.
  std::string text = utf8 ? Paragraphs(kUtf8Sentences, std::size(kUtf8Sentences), 1 + Random(3))
                          : Paragraphs(kMailSentences, std::size(kMailSentences), 1 + Random(3));
  std::string boundary = "000000000000" + std::to_string(100000 + n) + "f3a9";
  // The delimiter lines are the boundary with "--" before it, and the last one has "--" after it
  // too. The header needs an empty line before the first delimiter, and each part needs one
  // between its own header and its text.
  return Headers(m, n) + "Content-Type: multipart/alternative; boundary=\"" + boundary + "\"\n\n--" + boundary +
         "\nContent-Type: text/plain; charset=\"UTF-8\"\nContent-Transfer-Encoding: quoted-printable\n\n" +
         QuotedPrintable(text) + "\n--" + boundary +
         "\nContent-Type: text/html; charset=\"UTF-8\"\nContent-Transfer-Encoding: quoted-printable\n\n" +
         QuotedPrintable(Html(text)) + "\n--" + boundary + "--\n";
}

std::string AttachmentMail(const MailFields& m, unsigned n) {
  // From 2,048 to 32,047 random bytes, whatever type the part declares below. In base64 the
  // smallest becomes 2,732 digits and 36 newlines.
  std::string attachment(2048 + Random(30000), '\0');
  for (char& c : attachment) c = static_cast<char>(Random(256));
  const bool pdf = Random(2) == 0;
  // The "=" in the boundary is why the header has to put it in quotes.
  std::string boundary = "----=_Boundary_" + std::to_string(n) + "_1766570000";
  return Headers(m, n) + "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\n\n--" + boundary +
         "\nContent-Type: text/plain; charset=us-ascii\n\n" +
         Paragraphs(kMailSentences, std::size(kMailSentences), 1 + Random(2)) + "--" + boundary +
         (pdf ? "\nContent-Type: application/pdf; name=\"minutes.pdf\"\n"
                "Content-Disposition: attachment; filename=\"minutes.pdf\"\n"
              : "\nContent-Type: image/jpeg; name=\"IMG_0412.JPG\"\n"
                "Content-Disposition: attachment; filename=\"IMG_0412.JPG\"\n") +
         "Content-Transfer-Encoding: base64\n\n" + Base64(attachment) + "--" + boundary + "--\n";
}

// A bounce of a caller's mail, as Postfix writes it.
std::string BounceMail(const MailFields& m, unsigned n) {
  std::string boundary = "4Y" + std::to_string(n) + "Qz.1766570000/mail.example.net";
  // Drawn once, so that the notice, the delivery report and the returned headers all name the same
  // failed recipient.
  std::string failed = std::string(Pick(kRemoteNames)) + "@" + Pick(kHosts);
  // Writes its own header instead of calling Headers: a bounce has the empty return path <> and
  // comes from the mail system, so the sender and subject in m go unused.
  return "Return-Path: <>\nDelivered-To: " + m.localPart + "@" + kDomain +
         "\nFrom: MAILER-DAEMON@mail.example.net (Mail Delivery System)\nTo: " + m.localPart + "@" + kDomain +
         "\nSubject: Undelivered Mail Returned to Sender\nDate: " + m.date + "\nMessage-ID: <" + m.messageId +
         ">\nMIME-Version: 1.0\nContent-Type: multipart/report; report-type=delivery-status;\n\tboundary=\"" +
         boundary + "\"\nAuto-Submitted: auto-replied\n\n--" + boundary +
         "\nContent-Description: Notification\nContent-Type: text/plain; charset=us-ascii\n\n"
         "This is the mail system at host mail.example.net.\n\n"
         "I'm sorry to have to inform you that your message could not\n"
         "be delivered to one or more recipients. It's attached below.\n\n"
         "<" + failed + ">: host mx." + Pick(kHosts) + " said: 550 5.1.1 <" + failed +
         ">: Recipient address rejected: User unknown\n\n--" + boundary +
         "\nContent-Description: Delivery report\nContent-Type: message/delivery-status\n\n"
         "Reporting-MTA: dns; mail.example.net\nArrival-Date: " + m.date + "\n\nFinal-Recipient: rfc822; " + failed +
         "\nOriginal-Recipient: rfc822;" + failed + "\nAction: failed\nStatus: 5.1.1\n"
         "Diagnostic-Code: smtp; 550 5.1.1 <" + failed + ">: Recipient address rejected: User unknown\n\n--" +
         boundary + "\nContent-Description: Undelivered Message Headers\nContent-Type: text/rfc822-headers\n\n"
         "From: " + m.localPart + "@" + kDomain + "\nTo: " + failed + "\nSubject: Re: Lunch\n\n--" + boundary + "--\n";
}

std::string InternetMail(unsigned n) {
  MailFields m;
  std::string caller = Lower(Pick(kCallers));
  m.localPart.clear();
  // The address that wiregate send gave the caller: blanks as dots, the
  // accented letters without their accents.
  for (char c : caller) {
    // The cast matters where char is signed: 0x82 would otherwise be negative and match no case.
    // "José García" in code page 437 comes out as "jose.garcia".
    switch (static_cast<unsigned char>(c)) {
      case 0x81: m.localPart += 'u'; break;
      case 0x82: m.localPart += 'e'; break;
      case 0x87: m.localPart += 'c'; break;
      case 0x94: m.localPart += 'o'; break;
      case 0xA1: m.localPart += 'i'; break;
      case 0xA4: m.localPart += 'n'; break;
      default: m.localPart += c == ' ' ? '.' : c;
    }
  }
  // One mail in forty goes to the postmaster instead of the caller.
  if (Random(40) == 0) m.localPart = "postmaster";
  std::string sender = std::string(Pick(kRemoteNames)) + "@" + Pick(kHosts);
  // The quotes keep the comma in the name from being read as a separator between two addresses.
  m.from = Random(4) == 0 ? "\"M\xc3\xbcller, Klaus\" <" + sender + ">" : std::string("Pat Doe <") + sender + ">";
  // The encoded form uses "_" for a blank and =C3=A9 for é, so it reads "Re: Café am Samstag".
  m.subject = Random(4) == 0 ? "=?UTF-8?Q?Re:_Caf=C3=A9_am_Samstag?=" : std::string("Re: ") + Pick(kSubjects);
  m.messageId = "CA+" + std::to_string(7000000 + n * 13) + "x@mail.example.net";
  char date[64];
  // The same sum as in the file name that main makes, so a mail's Date agrees with its name;
  // change the two together.
  long arrival = kFirstArrival + n * 7;
  std::tm tm{};
  time_t t = arrival;
  // Broken down as UTC, which is what the fixed +0000 below states. Mail 0 is dated Wed, 23 Dec
  // 2026 23:53:20 +0000.
  gmtime_r(&t, &tm);
  std::strftime(date, sizeof date, "%a, %d %b %Y %H:%M:%S +0000", &tm);
  m.date = date;
  // The limits are cumulative and must rise: in a hundred mails about 3 are bounces, 10 have
  // attachments, 27 are HTML alternatives, 22 are quoted-printable and 38 are plain.
  unsigned kind = Random(100);
  if (kind < 3) return BounceMail(m, n);
  if (kind < 13) return AttachmentMail(m, n);
  if (kind < 40) return AlternativeMail(m, n);
  if (kind < 62) return QuotedPrintableMail(m, n);
  return PlainMail(m, n);
}

void WriteCurrentState(const fs::path& file) {
  char text[16];
  // Eight hex digits and CR LF, 10 characters and the terminator. The seconds are widened to 64
  // bits before they are multiplied into milliseconds.
  std::snprintf(text, sizeof text, "%08X\r\n",
                wirepost::SerialClock(static_cast<std::int64_t>(std::time(nullptr)) * 1000));
  WriteFile(file, text);
}

void ResetMaildir(const fs::path& maildir) {
  for (const auto& e : fs::directory_iterator(maildir / "cur")) {
    std::string name = e.path().filename().string();
    // Cuts off the flags that were added on the move to cur/: "name:2,S" becomes "name" again. A
    // name without ":2," is not found, and substr then keeps it whole.
    fs::rename(e.path(), maildir / "new" / name.substr(0, name.find(":2,")));
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "--current-state") {
    WriteCurrentState(argv[2]);
    return 0;
  }
  if (argc == 3 && std::string(argv[1]) == "--reset-maildir") {
    ResetMaildir(argv[2]);
    return 0;
  }
  if (argc != 5) {
    std::fprintf(stderr, "usage: make_bench_mail DIR MESSAGES MAILS SENDMAIL\n"
                         "       make_bench_mail --current-state FILE\n"
                         "       make_bench_mail --reset-maildir MAILDIR\n");
    return 2;
  }
  const fs::path dir = argv[1];
  // Text that is no number counts as zero, which makes no netmails; the same holds for the mails.
  const unsigned messages = static_cast<unsigned>(std::strtoul(argv[2], nullptr, 10));
  const unsigned mails = static_cast<unsigned>(std::strtoul(argv[3], nullptr, 10));
  const std::string sendmail = argv[4];
  const fs::path gate = dir / "gate";
  // Missing parents are made too, and directories already there are left as they are. Files in
  // them are not cleared, so a smaller run into the same DIR leaves the surplus of a larger one.
  for (const char* sub : {"OUTBOUND", "INBOUND"}) fs::create_directories(gate / sub);
  for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(dir / "Maildir" / sub);

  // The board's name and the two addresses are repeated in the GatewayConfig filled in below, with
  // which the netmails are built; keep the two alike.
  WriteFile(gate / "WIREPOST.CFG", std::string(kBbsName) +
                                       "\r\nC:\\SF\r\n7\r\n1:234/567\r\n1:1/31\r\n\r\nYES\r\nC:\\OUTBOUND\r\nUUCP\r\n");
  // SENDMAIL is followed by -oi, which tells sendmail not to take a line with a lone dot as the
  // end of the mail. The three kludges named here are the ones switched on in withKludges below.
  WriteFile(gate / "WIREPOST.INI",
            "[Drives]\r\nC = .\r\n[Gateway]\r\nKludges = MSGID TZUTC CHRS\r\n[Internet]\r\nDomain = " +
                std::string(kDomain) + "\r\nSendmail = " + sendmail +
                " -oi\r\nSysop = Gate Keeper\r\nInbound = C:\\INBOUND\r\nPacketPassword = KEEP\r\n"
                "[Aliases]\r\njdoe = John Doe\r\n");
  // One string serves both the signature file and the end of each netmail, so the two cannot
  // differ.
  const std::string signature = "--- The Keep BBS: 300-33600 baud, 24 hours\r\n * Origin: The Keep (1:234/567)\r\n";
  WriteFile(gate / "WIREPOST.SIG", signature);
  // This file follows the clock, so it differs from run to run although the generated texts
  // repeat.
  WriteCurrentState(gate / wirepost::kGatewayMsgidStateFile);

  GatewayConfig config;
  config.bbsName = kBbsName;
  config.ownAddressText = "1:234/567";
  config.ownAddress = {1, 234, 567, 0};
  config.gatewayAddressText = "1:1/31";
  config.gatewayAddress = {1, 1, 31, 0};
  config.actup = false;
  // Two netmails in three carry the kludges that the sysop's setting adds
  // (a queue holds mail from before and after the setting was made).
  GatewaySettings withKludges;
  withKludges.msgidKludge = withKludges.tzutcKludge = withKludges.chrsKludge = true;
  std::uint64_t outboundBytes = 0, largest = 0;
  for (unsigned n = 1; n <= messages; ++n) {
    // The choice goes by number, not by a draw: 3.MSG, 6.MSG and so on get the default settings.
    std::string bytes = Netmail(config, n % 3 == 0 ? GatewaySettings{} : withKludges, n, signature);
    outboundBytes += bytes.size();
    // The type is spelled out because size_t and uint64_t are different types on some platforms,
    // and std::max could not deduce one from both.
    largest = std::max<std::uint64_t>(largest, bytes.size());
    WriteFile(gate / "OUTBOUND" / (std::to_string(n) + ".MSG"), bytes);
  }

  std::uint64_t maildirBytes = 0, largestMail = 0;
  for (unsigned n = 0; n < mails; ++n) {
    std::string mail = InternetMail(n);
    maildirBytes += mail.size();
    largestMail = std::max<std::uint64_t>(largestMail, mail.size());
    char name[96];
    // The second mail is 1798070007.V803I2a001M007919.mail.bbs.example.org. The arrival time alone
    // keeps the names of a run apart, since it moves on by 7 seconds a mail.
    std::snprintf(name, sizeof name, "%ld.V803I%xM%06u.mail.bbs.example.org", kFirstArrival + n * 7L, 0x2a000 + n,
                  (n * 7919) % 1000000);
    WriteFile(dir / "Maildir" / "new" / name, mail);
  }
  MailFields one{.localPart = "mike.waters", .from = "John Doe <jdoe@example.net>",
                .subject = "Re: Lunch on Saturday", .messageId = "CA+one-delivery@mail.example.net",
                .date = "Thu, 24 Dec 2026 09:15:00 +0000"};
  // The header fields are fixed, but the text comes from the same random sequence as everything
  // before it, so it changes with MESSAGES and MAILS. Compare single deliveries between
  // directories made with equal counts.
  WriteFile(dir / "one.eml", AlternativeMail(one, 1));

  std::printf("%u netmails (%llu bytes, largest %llu), %u mails (%llu bytes, largest %llu)\n", messages,
              static_cast<unsigned long long>(outboundBytes), static_cast<unsigned long long>(largest), mails,
              static_cast<unsigned long long>(maildirBytes), static_cast<unsigned long long>(largestMail));
  return 0;
}
