// make_sample_bbs <dir>: lays out a small Spitfire BBS with the gateway beside
// it, as an operator would have it next to DOSBox with "mount c <dir>/c":
//
//   c/SF/SFNODE.DAT             names the message directory, C:\SF\MSGS
//   c/SF/MSGS/SFMSG07.*         conference 7, the Internet mail conference
//   c/SF/BULLETIN/              where the bulletins go
//   c/FD/NETMAIL/               the mailer's netmail directory
//   c/FD/INBOUND/               where the BBS's tosser takes packets from
//   c/WIREPOST/                 the programs' working directory: WIREPOST.CFG,
//                               WIREPOST.INI, WIRESTAT.CFG, MAILTIPS.TXT,
//                               WIREPOST.SIG
//   reply.eml                   an Internet mail for a caller, for wiregate
//
// Existing files of these names are replaced; nothing else is touched. Every
// configured path is a DOS path on drive C, so the sample also shows the drive
// mapping at work.
#include <cstdint>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tools/fixtures/spitfire_fixture.h"

namespace {

namespace fs = std::filesystem;
using wirepost::fixtures::FixtureMessage;

constexpr const char* kBbsName = "The Sample Board BBS";
constexpr const char* kConference = "07";

// Spitfire keys each record's To-name in SFMSGnn.IDX by the complement of its
// CRC-32. Computed bit by bit here, so the sample does not borrow the
// gateway's table-driven code that it is meant to exercise.
std::uint32_t NameKey(std::string_view name) {
  std::uint32_t reg = 0xFFFFFFFFu;
  for (unsigned char byte : name) {
    reg ^= byte;
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1u)));
  }
  return reg;  // the CRC-32 would be ~reg; the key is its complement
}

struct SampleMessage {
  const char* shows;  // what the message is there for, for the summary
  FixtureMessage message;
};

std::vector<SampleMessage> SampleMessages() {
  return {
      {"already exported (sentFlag 1): left alone",
       {.dateTime = "02-27-95 21:40:02", .fromName = "Bob Jones",
        .toName = "info@shareware.example.org", .subject = "Registration question",
        .sentFlag = 1, .secondFlag = 1,
        .text = "Hello,\n\nI registered the QWK reader last month but the key has not\n"
                "arrived yet. My order number was 10-2231.\n\nBob Jones\n"}},
      {"outgoing to an Internet address",
       {.dateTime = "03-02-95 19:14:33", .fromName = "Mike Waters", .toName = "jdoe@example.com",
        .subject = "Meeting on the 14th",
        .text = "Hi John,\n\nThe user group meets again on the 14th at the library, 7:30 PM.\n"
                "Could you bring the spare 14.4 modem you mentioned? Two of our\n"
                "new members still dial in at 2400 and would love to see what a\n"
                "fast connection looks like.\n\nThanks, and see you there.\n\nMike\n"}},
      {"outgoing to a bang path",
       {.dateTime = "03-03-95 08:02:11", .fromName = "Linda Hale",
        .toName = "uunet!mailhost!kthompson", .subject = "Quilt show pictures",
        .text = "Kathy,\n\nThe pictures from the county quilt show came out well. I can\n"
                "scan a few and upload them to the BBS if you want to see them\n"
                "before the guild meeting.\n\nLinda\n"}},
      {"outgoing, the address continued in the subject",
       {.dateTime = "03-04-95 22:47:09", .fromName = "Karen Lee", .toName = "robert.fischer",
        .subject = "@physics.example-university.edu Draft",
        .text = "Dr. Fischer,\n\nBelow is the second chapter of my thesis draft, as plain text\n"
                "since that is all I can send from here. I will call in on Friday\n"
                "to pick up any reply.\n\nChapter 2: Measurements\n\n"
                "The first series was taken in January with the new stage; the\n"
                "drift stayed below 0.5 \xe6m per hour over the whole run.\n\nKaren Lee\n"}},
      {"outgoing fax (@FAX number, then the subject)",
       {.dateTime = "03-05-95 10:05:51", .fromName = "Tom Reed", .toName = "Acme Hardware",
        .subject = "@FAX 1-555-0142 Order for May",
        .text = "Please send the following by UPS ground:\n\n"
                "  2 x 1.44 MB floppy drives\n  1 x 250 W power supply\n"
                "  5 x serial cables, DB9 to DB25\n\n"
                "Bill to The Sample Board BBS, account 4471.\n\nTom Reed, Sysop\n"}},
      {"outgoing newsgroup posting (@NEWS)",
       {.dateTime = "03-05-95 23:18:27", .fromName = "Bob Jones", .toName = "comp.os.msdos.misc",
        .subject = "@NEWS Best FOSSIL driver for a 16550?",
        .text = "Hello all,\n\nI run a two-line BBS on a 386/40 and just moved both lines to\n"
                "16550 UARTs. Which FOSSIL driver do people recommend these days,\n"
                "and at what locked port rate?\n\nThanks,\nBob\n"}},
      {"inbound, To-name in lower case: proper-cased",
       {.dateTime = "03-06-95 03:12:45", .fromName = "jdoe@example.com", .toName = "mike waters",
        .subject = "Re: Meeting on the 14th",
        .text = "Mike,\n\nSure, I will bring the modem. It is an external one, so\n"
                "please have a free outlet near the table.\n\n"
                "> Could you bring the spare 14.4 modem you mentioned?\n\nJohn\n"}},
      {"inbound, lower case with a suffix: Henry Smith II",
       {.dateTime = "03-06-95 03:12:58", .fromName = "orders@modemworld.example.com",
        .toName = "henry smith ii", .subject = "Your order 4471 has shipped",
        .text = "Your order 4471 (1 x 28.8 V.34 external modem) left our\n"
                "warehouse today by UPS ground.\n\nModem World Customer Service\n"}},
      {"inbound, To-name already proper case: left alone",
       {.dateTime = "03-06-95 03:13:04", .fromName = "kthompson@mailhost.example.com",
        .toName = "Linda Hale", .subject = "Re: Quilt show pictures",
        .text = "Linda,\n\nYes please! Upload them and I will download them tonight.\n\nKathy\n"}},
      {"local message between two callers: left alone",
       {.dateTime = "03-06-95 18:30:16", .fromName = "Karen Lee", .toName = "Tom Reed",
        .subject = "Internet mail works!",
        .text = "Tom,\n\nI sent my first message to the Internet last night. How long\n"
                "does it usually take for a reply to come back?\n\nKaren\n"}},
  };
}

const std::vector<std::string> kGatewayConfig = {
    kBbsName,         // BBS name, ends the tagline
    "C:\\SF",          // Spitfire directory, holds SFNODE.DAT
    "7",              // the Internet mail conference
    "1:234/567",      // this BBS's FidoNet address
    "1:1/31",         // the UUCP gateway node
    "CRASH",          // netmail flavour
    "YES",            // also set the second flag on export
    "C:\\FD\\NETMAIL",  // the mailer's netmail directory
    "UUCP",           // To-name of the netmail (ACTUP would name the addressee)
};

const std::vector<std::string> kSettings = {
    "; Wirepost runs on the host beside the BBS, which runs in DOSBox. The",
    "; DOSBox configuration mounts the directory above this one as drive C",
    "; (mount c <that directory>), so C:\\SF of the BBS is ..\\SF from here.",
    "[Drives]",
    "C = ..",
    "",
    "; The gateway's settings. Remove the \";\" in front of a line to use it.",
    "[Gateway]",
    "; FaxServiceDomain = tpc.int",
    "; NewsGatewayDomain = @news-gateway.invalid",
    "; n.msg instead of n.MSG, for a tosser on the host:",
    "; NetmailNameCase = lower",
    "; Leave 1.MSG to a tosser's high-water mark:",
    "; FirstMessageNumber = 2",
    "; Kludges = MSGID TZUTC CHRS",
    "; The UUCP gateway of WIREPOST.CFG line 5 is a point:",
    "; PointGateway = yes",
    "; Touched after a run that exported mail, to wake the mailer:",
    "; ExportSemaphore = C:\\FD\\BINKD.NOW",
    "; wiregate, the BBS's own gateway node to Internet mail.",
    "[Internet]",
    "Domain = bbs.example.org",
    "; The host's mail system (Postfix, Exim, msmtp, ...):",
    "; Sendmail = /usr/sbin/sendmail -oi",
    "; Sysop = Sysop",
    "; KeepSent = no",
    "; Internet mail for the callers, as packets for the tosser:",
    "Inbound = C:\\FD\\INBOUND",
    "; or as n.MSG in a netmail directory the BBS reads:",
    "; Netmail = C:\\FD\\NETMAIL",
    "; PacketPassword = secret",
    "; MaxMessageSize = 10M",
    "; MaxTextSize = 32K",
    "; Mail for jdoe@bbs.example.org goes to John Doe:",
    "[Aliases]",
    "; jdoe = John Doe",
};

const std::string kSixDoubleBars = "=E2=95=90=E2=95=90=E2=95=90=E2=95=90=E2=95=90=E2=95=90";

// A reply from the Internet to the first sample message, as a mail system
// hands it over: UTF-8, quoted-printable.
const std::vector<std::string> kSampleReply = {
    "Return-Path: <jdoe@example.com>",
    "From: John Doe <jdoe@example.com>",
    "To: Mike Waters <Mike.Waters@bbs.example.org>",
    "Subject: =?UTF-8?Q?Re:_Meeting_on_the_14th_=E2=80=93_caf=C3=A9_first=3F?=",
    "Date: Fri, 03 Mar 1995 09:15:00 -0500",
    "Message-ID: <19950303091500.4711@example.com>",
    "MIME-Version: 1.0",
    "Content-Type: text/plain; charset=utf-8",
    "Content-Transfer-Encoding: quoted-printable",
    "",
    "Hi Mike,",
    "",
    "Sure, I'll bring the 14.4 modem. Shall we meet at the caf=C3=A9 next door =",
    "at 7:00 and walk over together?",
    "",
    "=E2=95=94" + kSixDoubleBars + "=E2=95=97",
    "=E2=95=91 John =E2=95=91",
    "=E2=95=9A" + kSixDoubleBars + "=E2=95=9D",
};

const std::vector<std::string> kBulletinConfig = {
    "C:\\SF\\BULLETIN\\INETMAIL",  // activity bulletin, without extension
    "C:\\SF\\BULLETIN\\INETTIPS",  // tips bulletin
    "fidonet.org",                // domain after the address made from 1:234/567
    "",                           // reserved
};

// A tip begins on a line starting with "\" and runs for at most six lines of
// 40 characters; the lines before the first tip are never shown.
const std::vector<std::string> kMailTips = {
    "Tips of the day for the Internet E-mail bulletin.",
    "Each tip begins with a backslash; at most 6 lines of 40 characters.",
    "\\To write to someone on the Internet,",
    "enter a message in the Internet E-mail",
    "conference with the address, such as",
    "jdoe@example.com, in the To: field.",
    "\\Address too long for the To: field?",
    "Put the first part in To: and begin the",
    "subject with the rest, e.g. To: jdoe",
    "and Subject: @example.com Hello there",
    "\\Replies from the Internet arrive in",
    "the Internet E-mail conference under",
    "your own name. Look for them there the",
    "morning after you write.",
    "\\To fax a letter, put the recipient's",
    "name in To: and begin the subject with",
    "@FAX and the number: @FAX 555-0142 Hi",
    "\\To post to a newsgroup, put the group",
    "in To: (comp.os.msdos.misc) and begin",
    "the subject with @NEWS and a blank.",
    "\\Internet mail is plain text: colours,",
    "graphics and attached files do not",
    "survive the trip. Keep lines under 72",
    "characters and sign with your name.",
};

const std::vector<std::string> kSignature = {
    "  The Sample Board BBS - Springfield",
    "  Data (555) 555-0199, 14400 bps, 24 hours",
};

void LayOut(const fs::path& root) {
  const fs::path c = root / "c";
  const fs::path spitfire = c / "SF";
  const fs::path messages = spitfire / "MSGS";
  const fs::path netmail = c / "FD" / "NETMAIL";
  const fs::path inbound = c / "FD" / "INBOUND";
  const fs::path gateway = c / "WIREPOST";
  for (const fs::path& dir : {messages, spitfire / "BULLETIN", netmail, inbound, gateway}) {
    fs::create_directories(dir);
  }

  wirepost::fixtures::WriteBytes(spitfire / "SFNODE.DAT", wirepost::fixtures::SfNodeDat("C:\\SF\\MSGS\\"));

  const std::vector<SampleMessage> samples = SampleMessages();
  wirepost::fixtures::SpitfireConference conference;
  for (const SampleMessage& sample : samples) {
    FixtureMessage message = sample.message;
    message.nameKey = NameKey(message.toName);
    conference.AddMessage(message);
  }
  conference.WriteConference(messages, kConference);

  wirepost::fixtures::WriteTextFile(gateway / "WIREPOST.CFG", kGatewayConfig);
  wirepost::fixtures::WriteTextFile(gateway / "WIREPOST.INI", kSettings);
  wirepost::fixtures::WriteTextFile(gateway / "WIRESTAT.CFG", kBulletinConfig);
  wirepost::fixtures::WriteTextFile(gateway / "MAILTIPS.TXT", kMailTips);
  wirepost::fixtures::WriteTextFile(gateway / "WIREPOST.SIG", kSignature);
  wirepost::fixtures::WriteTextFile(root / "reply.eml", kSampleReply);

  std::printf("Sample BBS \"%s\" laid out under %s\n", kBbsName, root.string().c_str());
  std::printf("  c/SF/SFNODE.DAT         message directory C:\\SF\\MSGS\\\n");
  std::printf("  c/SF/MSGS/SFMSG%s.*     conference 7, %zu messages in %zu text blocks:\n", kConference,
              samples.size(), conference.TextBytes().size() / wirepost::fixtures::kTextBlockSize);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const FixtureMessage& m = samples[i].message;
    std::printf("    %2zu  %-30s -> %-26s  %s\n", i, m.fromName.c_str(), m.toName.c_str(), samples[i].shows);
  }
  std::printf("  c/FD/NETMAIL/           netmail directory%s\n",
              fs::is_empty(netmail) ? "" : " (not empty: holds files from earlier runs)");
  std::printf("  c/FD/INBOUND/           inbound directory, for wiregate's packets\n");
  std::printf("  c/SF/BULLETIN/          bulletin directory\n");
  std::printf("  c/WIREPOST/             WIREPOST.CFG, WIREPOST.INI, WIRESTAT.CFG, MAILTIPS.TXT, WIREPOST.SIG\n");
  std::printf("  reply.eml               an Internet mail for a caller\n");
  std::printf("Run wirepost, then wirestat, in c/WIREPOST.\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_bbs <dir>\n"
                         "Lays out a sample Spitfire BBS with Wirepost under <dir>/c.\n");
    return 2;
  }
  try {
    LayOut(argv[1]);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "make_sample_bbs: %s\n", e.what());
    return 1;
  }
  return 0;
}
