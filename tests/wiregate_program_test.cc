// wiregate as the event batch and the mail system run it: the real program
// in a temporary gateway directory, a sendmail of the test's own that
// records what it was given, packets read back with the tosser's view of
// the format, and several runs at once.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <set>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "tests/wiregate_program_test.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost {
namespace {

using namespace wiregate_test;

// The header fields of a mail as sendmail got it, folded lines unfolded.
std::vector<std::pair<std::string, std::string>> HeaderFields(const std::string& mail) {
  std::vector<std::pair<std::string, std::string>> fields;
  std::istringstream in(mail.substr(0, mail.find("\n\n") + 1));
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && (line[0] == ' ' || line[0] == '\t') && !fields.empty()) {
      fields.back().second += line;
    } else {
      std::size_t colon = line.find(':');
      fields.push_back({line.substr(0, colon), colon == std::string::npos ? "" : line.substr(colon + 2)});
    }
  }
  return fields;
}

std::string HeaderField(const std::string& mail, const std::string& name) {
  for (const auto& [n, value] : HeaderFields(mail)) {
    if (n == name) return value;
  }
  return "(none)";
}

std::string Body(const std::string& mail) {
  std::size_t end = mail.find("\n\n");
  return end == std::string::npos ? "" : mail.substr(end + 2);
}

std::vector<std::string> LogLines(const std::string& log) {
  std::vector<std::string> lines;
  for (std::size_t at = 0, end; (end = log.find("\r\n", at)) != std::string::npos; at = end + 2) {
    lines.push_back(log.substr(at, end - at));
  }
  return lines;
}

// The log's line for the n.MSG, without its date and time.
std::string SendLogLine(const std::string& log, int number) {
  const std::string mark = " send " + std::to_string(number) + " ";
  for (const std::string& line : LogLines(log)) {
    std::size_t at = line.find(mark);
    if (at == 19) return line.substr(at + 1);
  }
  return "(no line for " + std::to_string(number) + ".MSG)";
}

std::vector<fixtures::Packet> Packets(const fs::path& dir) {
  std::vector<fixtures::Packet> packets;
  for (const auto& [name, bytes] : Files(dir)) {
    EXPECT_TRUE(std::regex_match(name, kPacketName)) << name;
    packets.push_back(fixtures::ReadPacket(bytes));
  }
  return packets;
}

// --- send ---------------------------------------------------------------

TEST(WiregateSendTest, EachNetmailGoesToSendmailOnceInNumberOrderAndAllElseIsLeftAlone) {
  for (bool keepSent : {false, true}) {
    SCOPED_TRACE(keepSent ? "KeepSent = yes" : "KeepSent = no");
    GatewayDirectory gate(Form::kPacket, {keepSent ? "KeepSent = yes" : "KeepSent = no"});
    // Number order is not name order: 1, 2, 10.
    const std::map<std::string, std::string> sent = {
        {"10.MSG", "c@example.com"}, {"2.MSG", "b@example.com"}, {"1.msg", "a@example.com"}};
    for (const auto& [name, address] : sent) gate.PutNetmail(name, ToAddress(address, "For " + address));
    // Names that are no n.MSG, wirepost's temporary file, a netmail for
    // another node and one marked sent: never read, never changed.
    Netmail elsewhere = ToAddress("d@example.com", "Elsewhere");
    elsewhere.destNode = 99;
    elsewhere.text = GatewayText("d@example.com", {"Hi"}, "1:1/99 1:234/567");
    gate.PutNetmail("6.MSG", elsewhere);
    Netmail otherZone = ToAddress("e@example.com", "Other zone");
    otherZone.text = GatewayText("e@example.com", {"Hi"}, "2:1/31 1:234/567");
    gate.PutNetmail("8.MSG", otherZone);
    Netmail marked = ToAddress("f@example.com", "Sent already");
    marked.attribute |= kAttrSent;
    gate.PutNetmail("7.MSG", marked);
    for (const char* name : {"WPMSG1.TMP", "3.MSG.OLD", "X.MSG", "5.MSGX", "4.TXT"}) {
      gate.PutNetmail(name, ToAddress("g@example.com", name));
    }
    const std::map<std::string, std::string> before = Files(gate / "OUTBOUND");

    testing::ProgramOutcome run = gate.Send();
    ASSERT_EQ(run.status, 0) << run.stderrText;

    std::vector<SendmailStandIn::Call> calls = gate.sendmail().Calls();
    ASSERT_EQ(calls.size(), 3u);
    const char* order[] = {"a@example.com", "b@example.com", "c@example.com"};
    for (std::size_t i = 0; i < calls.size(); ++i) {
      const SendmailStandIn::Call& call = calls[i];
      EXPECT_EQ(call.args, (std::vector<std::string>{"-oi", "-f", "Mike.Waters@bbs.example.org", "--", order[i]}));
      EXPECT_EQ(HeaderField(call.input, "From"), "Mike Waters <Mike.Waters@bbs.example.org>");
      EXPECT_EQ(HeaderField(call.input, "To"), order[i]);
      EXPECT_EQ(HeaderField(call.input, "Subject"), std::string("For ") + order[i]);
      EXPECT_TRUE(HeaderField(call.input, "Date").starts_with("Thu, 21 Dec 1995 10:11:12 +0000"))
          << HeaderField(call.input, "Date");
      EXPECT_TRUE(std::regex_match(HeaderField(call.input, "Message-Id"), std::regex("<[^<>@ ]+@bbs\\.example\\.org>")))
          << HeaderField(call.input, "Message-Id");
      EXPECT_EQ(Body(call.input), "Hello,\nsee you.\n");
    }
    std::set<std::string> ids;
    for (const auto& call : calls) ids.insert(HeaderField(call.input, "Message-Id"));
    EXPECT_EQ(ids.size(), calls.size()) << "two messages with one Message-ID";

    std::map<std::string, std::string> after = Files(gate / "OUTBOUND");
    std::map<std::string, std::string> expected = before;
    for (const auto& [name, address] : sent) {
      expected.erase(name);
      if (keepSent) expected[name.substr(0, name.find('.')) + ".SNT"] = before.at(name);
    }
    EXPECT_EQ(after, expected);
    EXPECT_FALSE(fs::exists(gate / "OUTBOUND/BAD"));
    EXPECT_EQ(Names(gate.FormPath()), std::vector<std::string>{});
    const std::string log = gate.Log();
    for (auto [number, address] : {std::pair{1, "a"}, {2, "b"}, {10, "c"}}) {
      std::string line = SendLogLine(log, number);
      EXPECT_TRUE(std::regex_match(line, std::regex("send \\d+ Mike\\.Waters@bbs\\.example\\.org " +
                                                    std::string(address) + "@example\\.com \\d+ sent")))
          << line;
    }
    EXPECT_EQ(LogLines(log).size(), 3u) << log;

    // Nothing is left to send.
    ASSERT_EQ(gate.Send().status, 0);
    EXPECT_EQ(gate.sendmail().Calls().size(), 3u);
    EXPECT_EQ(Files(gate / "OUTBOUND"), expected);
  }
}

// What the mail system's answer for the second of three netmails does. A
// temporary failure ends the run and keeps that netmail and those after it;
// a refusal moves it to BAD, writes its notice and goes on.
TEST(WiregateSendTest, TheMailSystemsAnswerDecidesWhatBecomesOfANetmail) {
  enum class Fails { kForTheSecond, kToStart };
  struct Case {
    const char* name;
    Fails fails;
    const char* status;
    bool temporary;
  } cases[] = {
      {"status 75", Fails::kForTheSecond, "75", true},
      {"killed by a signal", Fails::kForTheSecond, "kill", true},
      {"cannot be started", Fails::kToStart, "", true},
      {"status 1", Fails::kForTheSecond, "1", false},
      {"status 67", Fails::kForTheSecond, "67", false},
  };
  const char* addresses[] = {"a@example.com", "b@example.com", "c@example.com"};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GatewayDirectory gate;
    for (int i = 0; i < 3; ++i) {
      gate.PutNetmail(std::to_string(i + 1) + ".MSG", ToAddress(addresses[i], "Note " + std::to_string(i + 1)));
    }
    const std::map<std::string, std::string> before = Files(gate / "OUTBOUND");
    if (k.fails == Fails::kToStart) {
      gate.WriteSettings({}, testing::Utf8(gate.work() / "no-such-sendmail") + " -oi");
    } else {
      gate.sendmail().ExitWithFor("b@example.com", k.status);
    }
    // The first that failed.
    const int failed = k.fails == Fails::kToStart ? 1 : 2;

    testing::ProgramOutcome run = gate.Send();
    const std::string log = gate.Log();
    if (k.temporary) {
      EXPECT_EQ(run.status, 75);
      EXPECT_TRUE(Contains(run.stderrText, std::to_string(failed) + ".MSG")) << run.stderrText;
      std::map<std::string, std::string> kept = before;
      for (int n = 1; n < failed; ++n) kept.erase(std::to_string(n) + ".MSG");
      EXPECT_EQ(Files(gate / "OUTBOUND"), kept);
      EXPECT_TRUE(Contains(SendLogLine(log, failed), " deferred ")) << log;
      EXPECT_EQ(LogLines(log).size(), static_cast<std::size_t>(failed)) << log;

      // The mail system is back: the next run sends the rest, and every
      // netmail has been taken exactly once.
      gate.sendmail().ForgetStatuses();
      gate.WriteSettings({});
      ASSERT_EQ(gate.Send().status, 0);
      EXPECT_EQ(gate.sendmail().Accepted(),
                (std::map<std::string, int>{{addresses[0], 1}, {addresses[1], 1}, {addresses[2], 1}}));
      EXPECT_EQ(Names(gate / "OUTBOUND"), std::vector<std::string>{});
      EXPECT_EQ(Names(gate.FormPath()), std::vector<std::string>{});
      continue;
    }

    EXPECT_EQ(run.status, 0) << run.stderrText;
    EXPECT_EQ(gate.sendmail().Accepted(),
              (std::map<std::string, int>{{addresses[0], 1}, {addresses[1], 0}, {addresses[2], 1}}));
    // Refused once, never offered again: it waits in BAD, its notice written.
    EXPECT_EQ(Files(gate / "OUTBOUND"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Files(gate / "OUTBOUND/BAD"), (std::map<std::string, std::string>{}));
    EXPECT_EQ(Files(gate / "OUTBOUND/BAD/NOTIFIED"),
              (std::map<std::string, std::string>{{"2.MSG", before.at("2.MSG")}}));
    std::string line = SendLogLine(log, 2);
    EXPECT_TRUE(Contains(line, "Mike.Waters@bbs.example.org b@example.com ")) << line;
    EXPECT_TRUE(Contains(line, " bad refused: ")) << line;
    EXPECT_TRUE(Contains(line, "exit status " + std::string(k.status))) << line;
    EXPECT_TRUE(Contains(line, "stand-in says no (" + std::string(k.status) + ") to <b@example.com>")) << line;
    // A field of the log has no blanks of its own.
    EXPECT_TRUE(std::regex_search(log, std::regex(" notice [0-9A-F]{8}\\.PKT Gate_Keeper Mike_Waters \\d+ written "
                                                  "for BAD\\\\2\\.MSG\r\n")))
        << log;

    std::vector<fixtures::Packet> notices = Packets(gate.FormPath());
    ASSERT_EQ(notices.size(), 1u);
    const fixtures::PacketHeader& h = notices[0].header;
    EXPECT_EQ((std::vector<unsigned>{h.origZone, h.origNet, h.origNode, h.destZone, h.destNet, h.destNode}),
              (std::vector<unsigned>{1, 1, 31, 1, 234, 567}));
    ASSERT_EQ(notices[0].messages.size(), 1u);
    const fixtures::PackedMessage& notice = notices[0].messages[0];
    EXPECT_EQ(notice.fromUserName, "Gate Keeper");
    EXPECT_EQ(notice.toUserName, "Mike Waters");
    EXPECT_EQ(notice.subject, "Not sent: Note 2");
    EXPECT_TRUE(Contains(notice.text, "b@example.com")) << notice.text;
    EXPECT_TRUE(Contains(notice.text, "> Hello,\r")) << notice.text;

    // Sent or notified: a second run has nothing to do.
    ASSERT_EQ(gate.Send().status, 0);
    EXPECT_EQ(gate.sendmail().Calls().size(), 3u);
    EXPECT_EQ(Names(gate.FormPath()).size(), 1u);
  }
}

// Broken and hostile netmails, each followed by a good one: every broken
// one is refused with its reason in the log and set aside in BAD (with a
// notice, since an inbound form is set), and none stops the mail after it.
TEST(WiregateSendTest, BrokenAndHostileNetmailsAreSetAsideAndStopNothing) {
  std::string bigBody;
  while (bigBody.size() < 20 * 1024 * 1024) bigBody += std::string(78, 'x') + "\r";
  const std::string good = StoredMessage(ToAddress("a@example.com", "Good"));
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;  // in the log line
  } cases[] = {
      {"truncated", good.substr(0, 100), "truncated"},
      {"no To: line", StoredMessage({.text = "\x01INTL 1:1/31 1:234/567\rHello there\r"}), "no To: line"},
      // The text ends at its NUL: what is left is no mailbox, and must not
      // be sent to a local user jdoe.
      {"a NUL in the To: line",
       StoredMessage({.text = "\x01INTL 1:1/31 1:234/567\rTo: jdoe" + std::string(1, '\0') + "@example.com\r\rHi\r"}),
       "not a valid mailbox"},
      {"a NUL sender name", StoredMessage({.fromName = std::string(36, '\0'), .text = GatewayText("b@example.com", {})}),
       "no sender name"},
      {"a kludge line of 100,000 bytes",
       StoredMessage({.text = "\x01" + std::string(100000, 'K') + "\r" + GatewayText("b@example.com", {"Hi"})}),
       "kludge line"},
      {"a 20 MB body", StoredMessage({.text = GatewayText("b@example.com", {}) + bigBody}), "too large"},
      {"a sender name of control bytes",
       StoredMessage({.fromName = "\x01\x02\x07\x08\x0b\x0c\x1b\x7f", .text = GatewayText("b@example.com", {"Hi"})}),
       "no sender name"},
      {"Internet mail sent back out", StoredMessage({.fromName = "jdoe@example.com", .text = GatewayText("b@example.com", {})}),
       "mail loop"},
      {"our own Received: trace",
       StoredMessage({.text = GatewayText("b@example.com", {"Received: from mail.bbs.example.org by mx.example.com",
                                                             "Hi"})}),
       "mail loop"},
  };
  GatewayDirectory gate;
  int number = 0;
  for (const Case& k : cases) {
    WriteBytes(gate / "OUTBOUND" / (std::to_string(++number) + ".MSG"), k.bytes);
    ++number;
    gate.PutNetmail(std::to_string(number) + ".MSG", ToAddress("good" + std::to_string(number) + "@example.com", "Good"));
  }

  testing::ProgramOutcome run = gate.Send();
  ASSERT_EQ(run.status, 0) << run.stderrText;

  std::map<std::string, int> expected;
  for (int n = 2; n <= number; n += 2) expected["good" + std::to_string(n) + "@example.com"] = 1;
  EXPECT_EQ(gate.sendmail().Accepted(), expected) << "a broken netmail was sent, or stopped the good ones";
  const std::map<std::string, std::string> setAside = Files(gate / "OUTBOUND/BAD/NOTIFIED");
  const std::string log = gate.Log();
  number = 1;
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    std::string name = std::to_string(number) + ".MSG";
    EXPECT_TRUE(setAside.count(name) && setAside.at(name) == k.bytes) << name << " is not in BAD\\NOTIFIED whole";
    std::string line = SendLogLine(log, number);
    EXPECT_TRUE(Contains(line, " bad ") && Contains(line, k.reason)) << line;
    number += 2;
  }
  EXPECT_EQ(setAside.size(), std::size(cases));
  EXPECT_EQ(Names(gate / "OUTBOUND"), std::vector<std::string>{"BAD"});
  EXPECT_EQ(Files(gate / "OUTBOUND/BAD"), (std::map<std::string, std::string>{}));
  std::vector<fixtures::Packet> notices = Packets(gate.FormPath());
  EXPECT_EQ(notices.size(), std::size(cases));
  for (const fixtures::Packet& p : notices) {
    ASSERT_EQ(p.messages.size(), 1u);
    EXPECT_EQ(p.messages[0].fromUserName, "Gate Keeper");
    EXPECT_TRUE(p.messages[0].subject.starts_with("Not sent: ")) << p.messages[0].subject;
    // What the notice quotes of a hostile netmail is cut to the screen and
    // cannot start a kludge line.
    std::istringstream lines(p.messages[0].text);
    for (std::string line; std::getline(lines, line, '\r');) {
      EXPECT_LE(line.size(), 79u) << line.substr(0, 80);
      if (line.starts_with('\x01')) {
        EXPECT_TRUE(std::regex_match(line, std::regex("\x01(INTL|MSGID|CHRS)[ :].*"))) << line;
      }
    }
  }
}

// Nothing of a netmail can add a header line or an argument: a subject and
// a sender name with CR LF stay one header value each, and the sender and
// the recipient (even one that looks like an option) are single arguments
// after "--".
TEST(WiregateSendTest, NothingInANetmailAddsAHeaderLineOrAnArgument) {
  GatewayDirectory gate;
  gate.PutNetmail("1.MSG", {.fromName = "Mike\r\nX-Injected: yes",
                            .subject = "Hi\r\nBcc: victim@example.com\r\n\r\nInjected body",
                            .text = GatewayText("-oQ/tmp@example.com", {"Hello"})});
  ASSERT_EQ(gate.Send().status, 0);
  std::vector<SendmailStandIn::Call> calls = gate.sendmail().Calls();
  ASSERT_EQ(calls.size(), 1u);
  const std::vector<std::string>& args = calls[0].args;
  ASSERT_EQ(args.size(), 5u);
  EXPECT_EQ(args[0], "-oi");
  EXPECT_EQ(args[1], "-f");
  EXPECT_TRUE(std::regex_match(args[2], std::regex("[A-Za-z0-9.-]+@bbs\\.example\\.org"))) << args[2];
  EXPECT_EQ(args[3], "--");
  EXPECT_EQ(args[4], "-oQ/tmp@example.com");

  const std::string& mail = calls[0].input;
  std::multiset<std::string> names;
  for (const auto& [name, value] : HeaderFields(mail)) names.insert(name);
  EXPECT_EQ(names, (std::multiset<std::string>{"Content-Transfer-Encoding", "Content-Type", "Date", "From",
                                               "MIME-Version", "Message-Id", "Subject", "To", "User-Agent"}))
      << mail;
  EXPECT_TRUE(Contains(HeaderField(mail, "Subject"), "Injected body")) << mail;
  EXPECT_EQ(Body(mail), "Hello\n");
  EXPECT_EQ(mail.find('\r'), std::string::npos);
}

// Two runs started at once: the second waits for the first's lock, so the
// mail system never has two calls at a time and takes each netmail once.
TEST(WiregateSendTest, TwoRunsAtOnceNeverSendANetmailTwice) {
  constexpr int kNetmails = 12;
  GatewayDirectory gate;
  std::map<std::string, int> once;
  for (int i = 1; i <= kNetmails; ++i) {
    std::string address = "user" + std::to_string(i) + "@example.com";
    gate.PutNetmail(std::to_string(i) + ".MSG", ToAddress(address, "Note"));
    once[address] = 1;
  }
  // Each call lasts long enough for the other run to get going.
  gate.sendmail().PauseInEachCall("0.05");
  testing::ProgramOptions options{.args = {"send"}};
  testing::StartedProgram first = testing::StartProgram(WIREGATE_EXE, gate.path(), options);
  testing::StartedProgram second = testing::StartProgram(WIREGATE_EXE, gate.path(), options);
  EXPECT_EQ(testing::WaitForProgram(first), 0);
  EXPECT_EQ(testing::WaitForProgram(second), 0);

  EXPECT_EQ(gate.sendmail().Accepted(), once);
  std::string alternating;
  for (int n = 1; n <= kNetmails; ++n) alternating += "begin " + std::to_string(n) + "\nend " + std::to_string(n) + "\n";
  EXPECT_EQ(gate.sendmail().Journal(), alternating) << "two calls of the mail system at once";
  EXPECT_EQ(Names(gate / "OUTBOUND"), std::vector<std::string>{});
}

// Waits, up to a bound that only a hung program reaches, for done().
bool Eventually(const std::function<bool()>& done) {
  for (int i = 0; i < 3000; ++i) {
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return done();
}

// The lock goes with the run that held it, even while the mail system's
// command it started goes on.
TEST(WiregateSendTest, ARunKilledInTheMiddleLeavesNoLockBehind) {
  GatewayDirectory gate;
  gate.PutNetmail("1.MSG", ToAddress("a@example.com", "One"));
  gate.PutNetmail("2.MSG", ToAddress("b@example.com", "Two"));
  gate.sendmail().HoldTheFirstCall();
  testing::ProgramOptions options{.args = {"send"}};
  testing::StartedProgram killed = testing::StartProgram(WIREGATE_EXE, gate.path(), options);
  ASSERT_TRUE(Eventually([&] { return Contains(gate.sendmail().Journal(), "begin 1\n"); }));
  ::kill(static_cast<pid_t>(killed.handle), SIGKILL);
  EXPECT_EQ(testing::WaitForProgram(killed), -SIGKILL);

  testing::StartedProgram next = testing::StartProgram(WIREGATE_EXE, gate.path(), options);
  std::optional<int> status;
  EXPECT_TRUE(Eventually([&] { return (status = testing::StatusIfEnded(next)).has_value(); }))
      << "the next run waits for a lock that nobody holds";
  gate.sendmail().ReleaseTheFirstCall();
  if (!status) status = testing::WaitForProgram(next);
  EXPECT_EQ(*status, 0);
  // The killed run's netmail was not known to be taken: it goes again.
  ASSERT_TRUE(Eventually([&] { return Contains(gate.sendmail().Journal(), "end 1\n"); }));
  std::vector<SendmailStandIn::Call> calls = gate.sendmail().Calls();
  ASSERT_EQ(calls.size(), 3u);
  EXPECT_EQ(calls[1].Recipient(), "a@example.com");
  EXPECT_EQ(calls[2].Recipient(), "b@example.com");
  EXPECT_TRUE(calls[1].accepted && calls[2].accepted);
  EXPECT_EQ(Names(gate / "OUTBOUND"), std::vector<std::string>{});
}

// --- receive ------------------------------------------------------------

// The netmail of a stored message: the header fields a tosser routes by,
// and the text.
struct StoredNetmail {
  std::string fromName, toName, subject, dateTime;
  std::vector<unsigned> route;  // origNet, origNode, destNet, destNode
  unsigned attribute = 0;
  std::string text;
};

StoredNetmail ReadStored(const std::string& bytes) {
  auto text = [&](std::size_t offset, std::size_t width) {
    std::string f = bytes.substr(offset, width);
    return f.substr(0, f.find('\0'));
  };
  std::string body = bytes.substr(190);
  return {text(0, 36), text(36, 36), text(72, 72), text(144, 20),
          {WordAt(bytes, 172), WordAt(bytes, 168), WordAt(bytes, 174), WordAt(bytes, 166)},
          WordAt(bytes, 186), body.substr(0, body.find('\0'))};
}

// The one netmail a delivery wrote, in either form, as a stored message's
// fields.
StoredNetmail TheNetmail(const GatewayDirectory& gate, Form form) {
  std::map<std::string, std::string> files = Files(gate.FormPath());
  EXPECT_EQ(files.size(), 1u);
  if (files.empty()) return {};
  const auto& [name, bytes] = *files.begin();
  if (form == Form::kStoredMessage) {
    EXPECT_TRUE(std::regex_match(name, kMessageName)) << name;
    return ReadStored(bytes);
  }
  EXPECT_TRUE(std::regex_match(name, kPacketName)) << name;
  fixtures::Packet packet = fixtures::ReadPacket(bytes);
  EXPECT_EQ(packet.header.password, "");
  EXPECT_EQ((std::vector<unsigned>{packet.header.origZone, packet.header.origNet, packet.header.origNode,
                                   packet.header.destZone, packet.header.destNet, packet.header.destNode}),
            (std::vector<unsigned>{1, 1, 31, 1, 234, 567}));
  EXPECT_EQ(packet.messages.size(), 1u);
  if (packet.messages.empty()) return {};
  const fixtures::PackedMessage& m = packet.messages[0];
  return {m.fromUserName, m.toUserName, m.subject, m.dateTime,
          {m.origNet, m.origNode, m.destNet, m.destNode}, m.attribute, m.text};
}

std::string MsgidSerial(const std::string& text) {
  std::smatch m;
  return std::regex_search(text, m, std::regex("\x01MSGID: 1:1/31 ([0-9a-f]{8})\r")) ? m[1].str() : "(no MSGID)";
}

TEST(WiregateReceiveTest, AMailOnStandardInputBecomesOneNetmailForTheCaller) {
  for (Form form : {Form::kPacket, Form::kStoredMessage}) {
    SCOPED_TRACE(GatewayDirectory::FormDirectory(form));
    GatewayDirectory gate(form);
    testing::ProgramOutcome run =
        gate.Receive(InternetMail("Re: Lunch"),
                     {"--recipient", "mike.waters@bbs.example.org", "--sender", "bounces@example.com"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    StoredNetmail n = TheNetmail(gate, form);
    EXPECT_EQ(n.fromName, "jdoe@example.com");
    EXPECT_EQ(n.toName, "Mike Waters");
    EXPECT_EQ(n.subject, "Re: Lunch");
    EXPECT_EQ(n.dateTime, "21 Dec 26  10:00:00");
    EXPECT_EQ(n.route, (std::vector<unsigned>{1, 31, 234, 567}));
    EXPECT_TRUE(n.attribute & 0x0001) << "not private";
    EXPECT_TRUE(n.text.starts_with("\x01INTL 1:234/567 1:1/31\r")) << n.text;
    EXPECT_NE(MsgidSerial(n.text), "(no MSGID)") << n.text;
    EXPECT_TRUE(Contains(n.text, "\x01REPLYADDR jdoe@example.com\r")) << n.text;
    EXPECT_TRUE(n.text.ends_with("\rSee you at noon.\r")) << n.text;
    std::vector<std::string> lines = LogLines(gate.Log());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_TRUE(std::regex_match(lines[0].substr(20), std::regex("receive \\S+ jdoe@example\\.com "
                                                                "mike\\.waters@bbs\\.example\\.org \\d+ delivered.*")))
        << lines[0];
  }
}

// The mail system puts whatever the envelope holds after --sender: a
// sender that looks like an option is still only a sender, and a mail
// without From: takes it as its From-name when it is a mailbox.
TEST(WiregateReceiveTest, ASenderThatLooksLikeAnOptionIsJustASender) {
  struct Case {
    const char* sender;
    const char* fromName;  // nullptr: none can be made of it, any will do
  } cases[] = {
      {"--help", nullptr},
      {"--version", nullptr},
      {"--recipient", nullptr},
      {"-oQ/tmp", nullptr},
      {"-oQ/tmp@example.com", "-oQ/tmp@example.com"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.sender);
    GatewayDirectory gate;
    testing::ProgramOutcome run =
        gate.Receive("Subject: No From\n\nHi\n", {"--sender", k.sender, "--recipient", "mike.waters@bbs.example.org"});
    ASSERT_EQ(run.status, 0) << run.stderrText;
    EXPECT_FALSE(Contains(run.stderrText, "Usage")) << run.stderrText;
    StoredNetmail n = TheNetmail(gate, Form::kPacket);
    EXPECT_EQ(n.toName, "Mike Waters");
    EXPECT_EQ(n.subject, "No From");
    if (k.fromName != nullptr) {
      EXPECT_EQ(n.fromName, k.fromName);
    } else {
      EXPECT_FALSE(n.fromName.empty());
    }
  }
}

// The answers a mail system acts on: 65 sends the mail back to its sender,
// 75 keeps it for another try; either way nothing is written.
TEST(WiregateReceiveTest, ATooLargeMailAndAMissingDirectoryWriteNothing) {
  struct Case {
    const char* name;
    Form form;
    bool tooLarge;
    int status;
  } cases[] = {
      {"too large for the BBS", Form::kPacket, true, 65},
      {"too large, as a stored message", Form::kStoredMessage, true, 65},
      {"no inbound directory", Form::kPacket, false, 75},
      {"no netmail directory", Form::kStoredMessage, false, 75},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    GatewayDirectory gate(k.form, {"MaxMessageSize = 1K"});
    if (!k.tooLarge) fs::remove(gate.FormPath());
    std::string mail = InternetMail("Size", k.tooLarge ? std::string(1025, 'x') + "\n" : "Small\n");
    testing::ProgramOutcome run = gate.Receive(mail, {"--recipient", "mike.waters@bbs.example.org"});
    EXPECT_EQ(run.status, k.status) << run.stderrText;
    if (k.tooLarge) {
      EXPECT_TRUE(Contains(run.stderrText, "message too large for the BBS")) << run.stderrText;
      EXPECT_EQ(Names(gate.FormPath()), std::vector<std::string>{});
    } else {
      EXPECT_FALSE(fs::exists(gate.FormPath()));
    }
    for (const std::string& name : Names(gate.path())) {
      EXPECT_FALSE(std::regex_match(name, kPacketName) || std::regex_match(name, kMessageName)) << name;
    }
  }
}

TEST(WiregateReceiveTest, AMaildirIsDrainedIntoNetmailAndEachMailMarkedSeenOrDeleted) {
  for (bool deleting : {false, true}) {
    SCOPED_TRACE(deleting ? "--delete" : "to cur/");
    GatewayDirectory gate(Form::kStoredMessage);
    const fs::path maildir = gate.work() / "Maildir";
    for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(maildir / sub);
    const std::map<std::string, std::string> arrived = {
        {"1766570000.M1P100.host", InternetMail("One")},
        {"1766570001.M2P100.host", InternetMail("Two")},
        {"1766570002.M3P100.host:2,F", InternetMail("Three")},
    };
    for (const auto& [name, mail] : arrived) WriteBytes(maildir / "new" / name, mail);
    WriteBytes(maildir / "new" / ".being-written", InternetMail("Not yet"));

    std::vector<std::string> args = {"--maildir", testing::Utf8(maildir)};
    if (deleting) args.push_back("--delete");
    testing::ProgramOutcome run = gate.Receive("", args);
    ASSERT_EQ(run.status, 0) << run.stderrText;

    std::multiset<std::string> subjects;
    for (const auto& [name, bytes] : Files(gate.FormPath())) {
      EXPECT_TRUE(std::regex_match(name, kMessageName)) << name;
      StoredNetmail n = ReadStored(bytes);
      EXPECT_EQ(n.toName, "Mike Waters");
      subjects.insert(n.subject);
    }
    EXPECT_EQ(subjects, (std::multiset<std::string>{"One", "Two", "Three"}));
    EXPECT_EQ(Names(maildir / "new"), std::vector<std::string>{".being-written"});
    std::map<std::string, std::string> seen;
    if (!deleting) {
      seen = {{"1766570000.M1P100.host:2,S", arrived.at("1766570000.M1P100.host")},
              {"1766570001.M2P100.host:2,S", arrived.at("1766570001.M2P100.host")},
              {"1766570002.M3P100.host:2,FS", arrived.at("1766570002.M3P100.host:2,F")}};
    }
    EXPECT_EQ(Files(maildir / "cur"), seen);
  }
}

// A drain of more mails than one group holds: every mail delivered once,
// with serials that never repeat across the groups, and moved to cur/.
TEST(WiregateReceiveTest, ADrainOfSeveralGroupsDeliversEveryMailOnce) {
  constexpr int kMails = 150;  // two groups of 64 and one of 22
  for (Form form : {Form::kPacket, Form::kStoredMessage}) {
    SCOPED_TRACE(GatewayDirectory::FormDirectory(form));
    GatewayDirectory gate(form);
    gate.WriteCurrentMsgidState();
    const fs::path maildir = gate.work() / "Maildir";
    for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(maildir / sub);
    std::multiset<std::string> subjects;
    for (int i = 0; i < kMails; ++i) {
      std::string subject = "Mail " + std::to_string(i);
      WriteBytes(maildir / "new" / (std::to_string(1766570000 + i) + ".M1P100.host"), InternetMail(subject));
      subjects.insert(subject);
    }
    testing::ProgramOutcome run = gate.Receive("", {"--maildir", testing::Utf8(maildir)});
    ASSERT_EQ(run.status, 0) << run.stderrText;

    std::multiset<std::string> delivered;
    std::set<std::string> serials;
    for (const auto& [name, bytes] : Files(gate.FormPath())) {
      StoredNetmail n;
      if (form == Form::kPacket) {
        fixtures::Packet p = fixtures::ReadPacket(bytes);
        ASSERT_EQ(p.messages.size(), 1u) << name;
        n.subject = p.messages[0].subject;
        n.text = p.messages[0].text;
      } else {
        n = ReadStored(bytes);
      }
      delivered.insert(n.subject);
      EXPECT_TRUE(serials.insert(MsgidSerial(n.text)).second) << "serial repeated: " << MsgidSerial(n.text);
    }
    EXPECT_EQ(delivered, subjects);
    EXPECT_EQ(Names(maildir / "new"), std::vector<std::string>{});
    EXPECT_EQ(Names(maildir / "cur").size(), static_cast<std::size_t>(kMails));
    EXPECT_EQ(LogLines(gate.Log()).size(), static_cast<std::size_t>(kMails));
  }
}

// A mail system delivers in parallel: every delivery writes a file of its
// own, and no two netmails share a MSGID serial.
TEST(WiregateReceiveTest, ManyDeliveriesAtOnceEachWriteTheirOwnNetmail) {
  constexpr int kDeliveries = 16;
  for (Form form : {Form::kPacket, Form::kStoredMessage}) {
    SCOPED_TRACE(GatewayDirectory::FormDirectory(form));
    GatewayDirectory gate(form);
    std::vector<testing::StartedProgram> running;
    std::multiset<std::string> subjects;
    for (int i = 0; i < kDeliveries; ++i) {
      std::string subject = "Parallel " + std::to_string(i);
      fs::path input = gate.work() / ("mail" + std::to_string(i) + ".eml");
      WriteBytes(input, InternetMail(subject));
      subjects.insert(subject);
      running.push_back(testing::StartProgram(
          WIREGATE_EXE, gate.path(),
          {.args = {"receive", "--recipient", "mike.waters@bbs.example.org"}, .inputFile = input}));
    }
    for (testing::StartedProgram p : running) EXPECT_EQ(testing::WaitForProgram(p), 0);

    std::multiset<std::string> delivered;
    std::set<std::string> serials;
    for (const auto& [name, bytes] : Files(gate.FormPath())) {
      StoredNetmail n;
      if (form == Form::kPacket) {
        ASSERT_TRUE(std::regex_match(name, kPacketName)) << name;
        fixtures::Packet p = fixtures::ReadPacket(bytes);
        ASSERT_EQ(p.messages.size(), 1u) << name;
        n.subject = p.messages[0].subject;
        n.text = p.messages[0].text;
      } else {
        ASSERT_TRUE(std::regex_match(name, kMessageName)) << name;
        n = ReadStored(bytes);
      }
      delivered.insert(n.subject);
      EXPECT_TRUE(serials.insert(MsgidSerial(n.text)).second) << "serial repeated: " << MsgidSerial(n.text);
    }
    EXPECT_EQ(delivered, subjects);
    EXPECT_EQ(LogLines(gate.Log()).size(), static_cast<std::size_t>(kDeliveries));
  }
}

}  // namespace
}  // namespace wirepost
