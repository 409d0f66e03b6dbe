// The Internet gateway with a real mail system: a private Postfix on
// 127.0.0.1 relays what wiregate send gives it into a sink, delivers mail
// for the BBS's domain to wiregate receive through its pipe service, and
// CrashMail tosses the packets that come of it. Every message is read back
// by an independent parser (Python's email package).
#include <chrono>
#include <filesystem>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/kludges.h"
#include "testing/crashmail.h"
#include "testing/mailcheck.h"
#include "testing/postfix.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/packet_fixture.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::FixtureMessage;
using testing::MailcheckReport;

constexpr const char* kDomain = "bbs.test";
const fixtures::NodeAddress kBbs{1, 234, 567, 0};
const fixtures::NodeAddress kGateway{1, 1, 31, 0};
constexpr const char* kPassword = "secret";

std::string Joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

// A BBS as the sysop sets it up for the Internet gateway: the gateway's own
// outbound directory on line 8, the tosser's inbound directory, and
// WIREPOST.INI's [Internet] section.
class InternetMailTest : public ::testing::Test {
 protected:
  void SetUp() override {
    WIREPOST_REQUIRE_POSTFIX();
    WIREPOST_REQUIRE_MAILCHECK();
    gateway_ = dir_.path() / "gw";
    for (const char* sub : {"gw/SF", "gw/MSGS", "gw/OUTBOUND", "gw/INBOUND", "crashmail"}) {
      fs::create_directories(dir_.path() / sub);
    }
    fixtures::WriteBytes(gateway_ / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
    fixtures::WriteTextFile(gateway_ / "WIREPOST.CFG", {"Sample BBS", "SF\\", "7", "1:234/567", "1:1/31", "",
                                                        "no", "OUTBOUND", "UUCP"});
  }

  void StartPostfix(const testing::PostfixOptions& options = {}) {
    postfix_.Start(dir_.path() / "postfix", options);
    WriteSettings(Joined(postfix_.SendmailCommand()));
  }

  void WriteSettings(const std::string& sendmail) {
    fixtures::WriteTextFile(gateway_ / "WIREPOST.INI",
                            {"[Internet]", std::string("Domain = ") + kDomain, "Sendmail = " + sendmail,
                             "Sysop = Sam Sysop", "Inbound = INBOUND", std::string("PacketPassword = ") + kPassword,
                             "[Aliases]", "jdoe = John Doe"});
  }

  void WriteBase(const std::vector<FixtureMessage>& messages) {
    fixtures::SpitfireConference c;
    for (const FixtureMessage& m : messages) c.AddMessage(m);
    c.WriteConference(gateway_ / "MSGS", "07");
  }

  int Run(const std::string& exe, const std::vector<std::string>& args = {}) {
    testing::ProgramOutcome outcome = testing::RunProgram(exe, gateway_, {.args = args});
    last_stderr_ = outcome.stderrText;
    return outcome.status;
  }
  int Wiregate(const std::vector<std::string>& args) { return Run(WIREGATE_EXE, args); }

  std::vector<std::string> Names(const fs::path& dir) {
    std::vector<std::string> names;
    if (!fs::exists(dir)) return names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // Each message the sink got, read by the independent parser, by recipient.
  std::map<std::string, MailcheckReport> Sunk(std::size_t count, std::map<std::string, std::string>* envelopes = nullptr) {
    std::map<std::string, MailcheckReport> reports;
    int n = 0;
    for (const fs::path& file : postfix_.WaitForSinkMessages(count)) {
      testing::SinkMessage sunk = testing::ReadSinkMessage(file);
      fs::path copy = dir_.path() / ("sunk" + std::to_string(++n) + ".eml");
      fixtures::WriteBytes(copy, sunk.message);
      EXPECT_EQ(sunk.recipients.size(), 1u);
      std::string to = sunk.recipients.empty() ? std::string() : sunk.recipients[0];
      reports.emplace(to, testing::MailcheckParse(copy));
      if (envelopes != nullptr) (*envelopes)[to] = sunk.sender;
    }
    return reports;
  }

  testing::TempDir dir_;
  fs::path gateway_;
  testing::PrivatePostfix postfix_;
  std::string last_stderr_;
};

const FixtureMessage kPlain{.fromName = "Mike Waters", .toName = "jdoe@example.com", .subject = "Lunch",
                            .text = "Hi John,\nsee you at noon.\n"};

TEST_F(InternetMailTest, CallersNetmailReachesTheMailboxesAsMimeMail) {
  StartPostfix();
  WriteBase({kPlain,
             {.fromName = "J\x81rgen M\x81ller", .toName = "uunet!host!kthompson", .subject = "Gr\x81\xe1" "e",
              .text = "\xc9\xcd\xcd\xbb caf\x82\n" + std::string(2000, 'x') + "\n"},
             {.fromName = "Karen Lee", .toName = "robert", .subject = "@physics.example.edu Results",
              .text = "The tables.\n"}});
  ASSERT_EQ(Run(WIREPOST_EXE), 0);
  ASSERT_EQ(Names(gateway_ / "OUTBOUND").size(), 3u);
  ASSERT_EQ(Wiregate({"send"}), 0) << last_stderr_;
  EXPECT_TRUE(Names(gateway_ / "OUTBOUND").empty());

  std::map<std::string, std::string> envelopes;
  std::map<std::string, MailcheckReport> mail = Sunk(3, &envelopes);
  ASSERT_EQ(mail.count("jdoe@example.com"), 1u);
  const MailcheckReport& plain = mail.at("jdoe@example.com");
  EXPECT_EQ(envelopes["jdoe@example.com"], "Mike.Waters@bbs.test");
  EXPECT_EQ(plain.Field("from_name"), "Mike Waters");
  EXPECT_EQ(plain.Field("from_addr"), "Mike.Waters@bbs.test");
  EXPECT_EQ(plain.Field("to_addrs"), "jdoe@example.com");
  EXPECT_EQ(plain.Field("subject"), "Lunch");
  EXPECT_EQ(plain.Field("mime_version"), "1.0");
  EXPECT_EQ(plain.Field("content_type"), "text/plain");
  EXPECT_EQ(plain.Field("charset"), "us-ascii");
  EXPECT_EQ(plain.Field("date_utc"), "1995-12-21T10:11:12+00:00");  // the host's zone is UTC here
  EXPECT_TRUE(plain.Field("message_id").ends_with("@bbs.test>")) << plain.Field("message_id");
  EXPECT_TRUE(plain.Field("user_agent").starts_with("Wirepost/")) << plain.Field("user_agent");
  EXPECT_EQ(plain.Field("defects"), "");
  EXPECT_EQ(plain.Field("body"), "Hi John,\nsee you at noon.\n\n * Sent via Wirepost from Sample BBS\n");

  // A bang path goes to the first site; the caller's accents and box
  // drawing arrive in UTF-8, and the long line whole.
  ASSERT_EQ(mail.count("host!kthompson@uunet"), 1u);
  const MailcheckReport& rich = mail.at("host!kthompson@uunet");
  EXPECT_EQ(rich.Field("from_name"), "Jürgen Müller");
  EXPECT_EQ(rich.Field("from_addr"), "Jurgen.Muller@bbs.test");
  EXPECT_EQ(rich.Field("subject"), "Grüße");
  EXPECT_EQ(rich.Field("charset"), "utf-8");
  EXPECT_EQ(rich.Field("transfer_encoding"), "quoted-printable");
  EXPECT_EQ(rich.Field("body"), "╔══╗ café\n" + std::string(2000, 'x') + "\n\n * Sent via Wirepost from Sample BBS\n");
  EXPECT_EQ(rich.Field("defects"), "");
  // An address begun in To: and ended in the subject.
  ASSERT_EQ(mail.count("robert@physics.example.edu"), 1u);
  EXPECT_EQ(mail.at("robert@physics.example.edu").Field("subject"), "Results");

  std::string log = fixtures::ReadBytes(gateway_ / "WIREGATE.LOG");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 3) << log;
  EXPECT_EQ(log.find(" bad"), std::string::npos) << log;
}

TEST_F(InternetMailTest, AMailSystemThatIsDownKeepsEveryMessageForTheNextRun) {
  StartPostfix();
  WriteBase({kPlain, {.fromName = "Karen Lee", .toName = "kl@example.org", .subject = "Two", .text = "2\n"}});
  ASSERT_EQ(Run(WIREPOST_EXE), 0);
  // A sendmail without its configuration refuses for now (status 75).
  fs::create_directories(dir_.path() / "noconfig");
  WriteSettings("/usr/sbin/sendmail -C " + (dir_.path() / "noconfig").string() + " -oi");
  EXPECT_EQ(Wiregate({"send"}), 75);
  EXPECT_NE(last_stderr_.find("stay for the next run"), std::string::npos) << last_stderr_;
  EXPECT_EQ(Names(gateway_ / "OUTBOUND"), (std::vector<std::string>{"1.MSG", "2.MSG"}));
  EXPECT_NE(fixtures::ReadBytes(gateway_ / "WIREGATE.LOG").find(" deferred "), std::string::npos);

  WriteSettings(Joined(postfix_.SendmailCommand()));
  EXPECT_EQ(Wiregate({"send"}), 0) << last_stderr_;
  EXPECT_TRUE(Names(gateway_ / "OUTBOUND").empty());
  EXPECT_EQ(Sunk(2).size(), 2u);
  // Once each: nothing more arrives.
  std::this_thread::sleep_for(std::chrono::seconds(1));
  postfix_.Flush();
  std::this_thread::sleep_for(std::chrono::seconds(1));
  EXPECT_EQ(postfix_.SinkMessages().size(), 2u);
}

// What cannot be sent goes to BAD with a notice to the caller; what the
// Internet refuses comes back to the caller as Postfix's bounce.
TEST_F(InternetMailTest, RefusalsLoopsAndBouncesReachTheCaller) {
  fs::path program = testing::CopyForPipeUser(WIREGATE_EXE, dir_.path() / "bin");
  // The far end refuses every recipient for good. The bounce comes while the
  // send run's files still belong to the test's user: it waits in the queue
  // until they are the pipe user's.
  StartPostfix({.pipeDomain = kDomain,
                .pipeArgv = {program.string(), "-C", gateway_.string(), "receive", "--recipient", "${recipient}",
                             "--sender", "${sender}"},
                .mainCf = {"defer_transports = " + std::string(testing::kPipeService)},
                .sinkOptions = {"-f", "RCPT"}});
  WriteBase({{.fromName = "Mike Waters", .toName = "no one@example.com", .subject = "Typo", .text = "x\n"},
             kPlain});
  ASSERT_EQ(Run(WIREPOST_EXE), 0);
  // A message from the Internet that a tosser sent back out.
  std::string loop = fixtures::ReadBytes(gateway_ / "OUTBOUND/2.MSG");
  loop.replace(0, 16, std::string("jdoe@example.com", 16));
  fixtures::WriteBytes(gateway_ / "OUTBOUND/3.MSG", loop);

  EXPECT_EQ(Wiregate({"send"}), 0) << last_stderr_;
  EXPECT_EQ(Names(gateway_ / "OUTBOUND"), std::vector<std::string>{"BAD"});
  EXPECT_EQ(Names(gateway_ / "OUTBOUND/BAD/NOTIFIED"), (std::vector<std::string>{"1.MSG", "3.MSG"}));
  std::string log = fixtures::ReadBytes(gateway_ / "WIREGATE.LOG");
  EXPECT_NE(log.find("send 1 - no_one@example.com"), std::string::npos) << log;
  EXPECT_NE(log.find("bad not a valid mailbox: no one@example.com"), std::string::npos) << log;
  EXPECT_NE(log.find("send 3 - jdoe@example.com "), std::string::npos) << log;
  EXPECT_NE(log.find("bad mail loop"), std::string::npos) << log;
  EXPECT_NE(log.find("send 2 Mike.Waters@bbs.test jdoe@example.com"), std::string::npos) << log;

  // The bounce of the one that went out comes back through the pipe.
  postfix_.WaitForMailLog("status=deferred (deferred transport)");
  testing::GiveToPipeUser(gateway_);
  postfix_.FlushUntilMailLog("status=sent (delivered via wiregate service)");
  std::vector<std::string> packets = Names(gateway_ / "INBOUND");
  ASSERT_EQ(packets.size(), 3u) << postfix_.MailLog();
  std::map<std::string, fixtures::PackedMessage> bySubject;
  for (const std::string& p : packets) {
    fixtures::Packet packet = fixtures::ReadPacket(fixtures::ReadBytes(gateway_ / "INBOUND" / p));
    ASSERT_EQ(packet.messages.size(), 1u);
    bySubject[packet.messages[0].subject] = packet.messages[0];
  }
  EXPECT_EQ(bySubject["Not sent: Typo"].toUserName, "Mike Waters");
  EXPECT_EQ(bySubject["Not sent: Typo"].fromUserName, "Sam Sysop");
  EXPECT_EQ(bySubject["Not sent: Lunch"].toUserName, "Sam Sysop");  // the loop's sender is an address
  bySubject.erase("Not sent: Typo");
  bySubject.erase("Not sent: Lunch");
  ASSERT_EQ(bySubject.size(), 1u);
  const fixtures::PackedMessage& bounce = bySubject.begin()->second;
  EXPECT_EQ(bounce.toUserName, "Mike Waters");
  EXPECT_NE(bounce.text.find("Not delivered to jdoe@example.com (status 5."), std::string::npos) << bounce.text;
}

// Internet mail to the BBS's domain reaches the callers through Postfix's
// pipe service, a packet and a real tosser; and a caller's reply to it goes
// out to the Internet again.
TEST_F(InternetMailTest, TheWholeLoopFromACallerToTheInternetAndBack) {
  WIREPOST_REQUIRE_CRASHMAIL();
  fs::path program = testing::CopyForPipeUser(WIREGATE_EXE, dir_.path() / "bin");
  StartPostfix({.pipeDomain = kDomain,
                .pipeArgv = {program.string(), "-C", gateway_.string(), "receive", "--recipient", "${recipient}",
                             "--sender", "${sender}"}});

  // A caller's message goes out.
  WriteBase({kPlain});
  ASSERT_EQ(Run(WIREPOST_EXE), 0);
  ASSERT_EQ(Wiregate({"send"}), 0) << last_stderr_;
  std::map<std::string, std::string> envelopes;
  std::map<std::string, MailcheckReport> out = Sunk(1, &envelopes);
  const std::string caller = out.at("jdoe@example.com").Field("from_addr");
  ASSERT_EQ(caller, "Mike.Waters@bbs.test");
  testing::GiveToPipeUser(gateway_);  // what the send run wrote, the pipe's user writes too

  // The reply comes in over SMTP, and mail for an alias and for postmaster
  // through the sendmail command.
  auto mail = [&](const std::string& name, const std::string& to, const std::string& subject,
                  const std::string& body) {
    fs::path file = dir_.path() / name;
    fixtures::WriteBytes(file, "From: John Doe <jdoe@example.com>\r\nTo: " + to + "\r\nSubject: " + subject +
                                   "\r\nDate: Thu, 21 Dec 1995 10:11:12 +0000\r\nMIME-Version: 1.0\r\n"
                                   "Content-Type: text/plain; charset=utf-8\r\n"
                                   "Content-Transfer-Encoding: quoted-printable\r\n\r\n" + body);
    return file;
  };
  fs::path reply = mail("reply.eml", caller, "=?UTF-8?Q?Re:_Lunch_=E2=80=93_caf=C3=A9?=", "See you at the caf=C3=A9.\r\n");
  ASSERT_EQ(testing::MailcheckSmtpSend(postfix_.SmtpPort(), "jdoe@example.com", caller, reply).status, 0);
  fs::path alias = mail("alias.eml", "jdoe@bbs.test", "For the alias", "Hello.\r\n");
  std::vector<std::string> sendmail = postfix_.SendmailCommand();
  sendmail.insert(sendmail.end(), {"-f", "jdoe@example.com", "--", "jdoe@bbs.test"});
  ASSERT_EQ(testing::RunCommand(sendmail, dir_.path(), alias).status, 0);
  fs::path postmaster = mail("postmaster.eml", "postmaster@bbs.test", "Abuse report", "Please look.\r\n");
  ASSERT_EQ(testing::MailcheckSmtpSend(postfix_.SmtpPort(), "jdoe@example.com", "postmaster@bbs.test", postmaster).status, 0);
  postfix_.WaitForMailLog("status=sent (delivered via wiregate service)", 3);

  // Three packets in the inbound directory, tossed by CrashMail.
  std::vector<std::string> packets = Names(gateway_ / "INBOUND");
  ASSERT_EQ(packets.size(), 3u) << postfix_.MailLog();
  testing::CrashMail crashMail(dir_.path() / "crashmail", {.bbs = kBbs, .gateway = kGateway, .packetPassword = kPassword});
  for (const std::string& p : packets) fs::copy_file(gateway_ / "INBOUND" / p, crashMail.inbound() / p);
  testing::CrashMailToss toss = crashMail.Toss();
  std::vector<testing::TossedMessage> tossed = crashMail.NetmailMessages();
  ASSERT_EQ(tossed.size(), 3u) << toss.output;
  std::map<std::string, const testing::TossedMessage*> bySubject;
  for (const testing::TossedMessage& m : tossed) bySubject[m.header.subject] = &m;
  ASSERT_TRUE(bySubject.count("Re: Lunch - caf\x82")) << toss.output;
  const testing::TossedMessage& answer = *bySubject["Re: Lunch - caf\x82"];
  EXPECT_EQ(answer.header.toUserName, "Mike Waters");
  EXPECT_EQ(answer.header.fromUserName, "jdoe@example.com");
  EXPECT_EQ(answer.header.dateTime, "21 Dec 95  10:11:12");
  EXPECT_EQ(KludgeValue(answer.text, "REPLYADDR "), "jdoe@example.com");
  EXPECT_NE(answer.text.find("\rSee you at the caf\x82.\r"), std::string::npos) << answer.text;
  ASSERT_TRUE(bySubject.count("For the alias"));
  EXPECT_EQ(bySubject["For the alias"]->header.toUserName, "John Doe");
  ASSERT_TRUE(bySubject.count("Abuse report"));
  EXPECT_EQ(bySubject["Abuse report"]->header.toUserName, "Sam Sysop");
  EXPECT_TRUE(crashMail.BadMessages().empty());

  // The caller answers the netmail: to the address it came from. (The
  // first message, marked sent by the run above, stays marked.)
  fixtures::SpitfireConference c;
  FixtureMessage sent = kPlain;
  sent.sentFlag = 1;
  c.AddMessage(sent);
  c.AddMessage({.fromName = "Mike Waters", .toName = answer.header.fromUserName, .subject = "Re: Re: Lunch",
                .text = "Noon it is.\n"});
  c.WriteConference(gateway_ / "MSGS", "07");
  ASSERT_EQ(Run(WIREPOST_EXE), 0);
  ASSERT_EQ(Wiregate({"send"}), 0) << last_stderr_;
  std::vector<fs::path> sunk = postfix_.WaitForSinkMessages(2);
  bool found = false;
  for (const fs::path& f : sunk) {
    testing::SinkMessage m = testing::ReadSinkMessage(f);
    if (m.message.find("Noon it is.") != std::string::npos) {
      found = true;
      EXPECT_EQ(m.recipients, std::vector<std::string>{"jdoe@example.com"});
      EXPECT_EQ(m.sender, "Mike.Waters@bbs.test");
    }
  }
  EXPECT_TRUE(found);
}

}  // namespace
}  // namespace wirepost
