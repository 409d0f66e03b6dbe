// wiregate's test build made to fail at every file operation of one run in
// turn (the fault injector's "kind n error"). A delivery either ends with 75
// and nothing in the BBS's directory, so that the mail system's next try is
// the only copy, or with 0 and the whole netmail there. A send never loses a
// netmail: it is still there to be sent again, or the mail system has it.
#include <sstream>

#include <gtest/gtest.h>

#include "tests/fault_trace.h"

#include "tests/wiregate_program_test.h"
#include "tools/fixtures/packet_fixture.h"

namespace wirepost {
namespace {

using namespace wiregate_test;

using testing::Operation;
using testing::ReadTrace;

constexpr const char* kHostErrors[] = {"ENOSPC", "EIO", "EACCES"};

std::vector<std::pair<std::string, std::string>> Fault(const Operation& op, const char* error) {
  return {{"WIREPOST_FAULT", op.kind + " " + std::to_string(op.ordinal) + " " + error}};
}

// A netmail as written, without what differs from one delivery to the next:
// the MSGID serial and, in a packet, the time in its header.
std::string Comparable(const std::string& name, const std::string& bytes) {
  std::string netmail = bytes;
  if (std::regex_match(name, kPacketName)) {
    fixtures::Packet packet = fixtures::ReadPacket(bytes);
    packet.header.year = packet.header.month = packet.header.day = 0;
    packet.header.hour = packet.header.minute = packet.header.second = 0;
    netmail = fixtures::BuildPacket(packet);
  } else if (!std::regex_match(name, kMessageName)) {
    return "not a netmail: " + name;
  }
  return std::regex_replace(netmail, std::regex("\x01MSGID: 1:1/31 [0-9a-f]{8}\r"), "\x01MSGID: (serial)\r");
}

TEST(WiregateFaultTest, ADeliveryFailingAtAnyFileOperationWritesTheWholeNetmailOrNothing) {
  for (Form form : {Form::kPacket, Form::kStoredMessage}) {
    SCOPED_TRACE(GatewayDirectory::FormDirectory(form));
    const std::string mail = InternetMail("Re: Lunch", "Line one of the reply.\nLine two.\n");
    const std::vector<std::string> envelope = {"--recipient", "mike.waters@bbs.example.org", "--sender",
                                               "jdoe@example.com"};
    std::vector<Operation> ops;
    std::string whole;
    {
      GatewayDirectory reference(form);
      const fs::path trace = reference.work() / "trace";
      testing::ProgramOutcome run =
          reference.Receive(mail, envelope, WIREGATE_FAULTY_EXE, {{"WIREPOST_FAULT_TRACE", testing::Utf8(trace)}});
      ASSERT_EQ(run.status, 0) << run.stderrText;
      std::map<std::string, std::string> written = Files(reference.FormPath());
      ASSERT_EQ(written.size(), 1u);
      whole = Comparable(written.begin()->first, written.begin()->second);
      ops = ReadTrace(trace);
      ASSERT_FALSE(ops.empty());
    }
    int delivered = 0, refused = 0;
    for (const Operation& op : ops) {
      for (const char* error : kHostErrors) {
        SCOPED_TRACE(op.kind + " " + std::to_string(op.ordinal) + " " + error + " (" + op.name + ")");
        GatewayDirectory gate(form);
        testing::ProgramOutcome run = gate.Receive(mail, envelope, WIREGATE_FAULTY_EXE, Fault(op, error));
        std::map<std::string, std::string> written = Files(gate.FormPath());
        ASSERT_TRUE(run.status == 0 || run.status == 75) << run.status << ": " << run.stderrText;
        if (run.status == 75) {
          ++refused;
          EXPECT_EQ(Names(gate.FormPath()), std::vector<std::string>{}) << "the mail system will deliver it again";
        } else {
          ++delivered;
          ASSERT_EQ(written.size(), 1u);
          EXPECT_EQ(Comparable(written.begin()->first, written.begin()->second), whole);
        }
        if (::testing::Test::HasFailure()) return;  // one point's story is enough to read
      }
    }
    std::printf("[ figures  ] %s: %zu failure points, %d runs ended 75 with nothing written, %d ended 0 with "
                "the netmail whole\n",
                GatewayDirectory::FormDirectory(form), ops.size(), refused, delivered);
  }
}

// A Maildir drained by a run that fails at one file operation, then by the
// shipped program. The mails of a drain are delivered as a group, with one
// flush of the directory: the failing run leaves every mail in new/ or, with
// its netmail whole in the BBS's directory, in cur/; nothing half-written,
// nothing of a mail that is not there. After the second run every mail is
// in cur/ with its netmail, written once, or twice when the failure came
// after the group was on the disk and before its mails left new/.
TEST(WiregateFaultTest, ADrainFailingAtAnyFileOperationLosesNoMailAndDeliversAGroupAtMostTwice) {
  const std::vector<std::pair<std::string, std::string>> arrived = {
      {"1766570000.M1P100.host", "Drained one"},
      {"1766570001.M2P100.host", "Drained two"},
      {"1766570002.M3P100.host:2,F", "Drained three"},
  };
  const std::map<std::string, std::string> seenName = {
      {"1766570000.M1P100.host", "1766570000.M1P100.host:2,S"},
      {"1766570001.M2P100.host", "1766570001.M2P100.host:2,S"},
      {"1766570002.M3P100.host:2,F", "1766570002.M3P100.host:2,FS"},
  };
  for (Form form : {Form::kPacket, Form::kStoredMessage}) {
    SCOPED_TRACE(GatewayDirectory::FormDirectory(form));
    auto layOut = [&](GatewayDirectory& gate) {
      gate.WriteCurrentMsgidState();
      const fs::path maildir = gate.work() / "Maildir";
      for (const char* sub : {"new", "cur", "tmp"}) fs::create_directories(maildir / sub);
      for (const auto& [name, subject] : arrived) WriteBytes(maildir / "new" / name, InternetMail(subject));
      return std::vector<std::string>{"--maildir", testing::Utf8(maildir)};
    };
    // Which mail a netmail is of: the subject in its header.
    auto mailOf = [&](const std::string& bytes) -> std::string {
      for (const auto& [name, subject] : arrived) {
        if (Contains(bytes, subject)) return name;
      }
      return "";
    };
    std::map<std::string, std::string> whole;  // the mail's name: its netmail, comparable
    std::vector<Operation> ops;
    {
      GatewayDirectory reference(form);
      const fs::path trace = reference.work() / "trace";
      testing::ProgramOutcome run = reference.Receive("", layOut(reference), WIREGATE_FAULTY_EXE,
                                                      {{"WIREPOST_FAULT_TRACE", testing::Utf8(trace)}});
      ASSERT_EQ(run.status, 0) << run.stderrText;
      for (const auto& [name, bytes] : Files(reference.FormPath())) whole[mailOf(bytes)] = Comparable(name, bytes);
      ASSERT_EQ(whole.size(), arrived.size());
      ASSERT_EQ(whole.count(""), 0u);
      ops = ReadTrace(trace);
    }
    int failedRuns = 0, twice = 0;
    for (const Operation& op : ops) {
      for (const char* error : kHostErrors) {
        SCOPED_TRACE(op.kind + " " + std::to_string(op.ordinal) + " " + error + " (" + op.name + ")");
        GatewayDirectory gate(form);
        const std::vector<std::string> args = layOut(gate);
        const fs::path maildir = gate.work() / "Maildir";
        testing::ProgramOutcome run = gate.Receive("", args, WIREGATE_FAULTY_EXE, Fault(op, error));
        ASSERT_TRUE(run.status == 0 || run.status == 75) << run.status << ": " << run.stderrText;
        failedRuns += run.status == 75;

        std::map<std::string, int> delivered;
        for (const auto& [name, bytes] : Files(gate.FormPath())) {
          const std::string mail = mailOf(bytes);
          ASSERT_NE(mail, "") << "not a netmail of the drain: " << name;
          EXPECT_EQ(Comparable(name, bytes), whole[mail]) << name;
          ++delivered[mail];
        }
        const std::vector<std::string> waiting = Names(maildir / "new");
        const std::vector<std::string> moved = Names(maildir / "cur");
        for (const auto& [name, subject] : arrived) {
          const bool inNew = std::find(waiting.begin(), waiting.end(), name) != waiting.end();
          const bool inCur = std::find(moved.begin(), moved.end(), seenName.at(name)) != moved.end();
          EXPECT_TRUE(inNew != inCur) << name << " lost, or in new/ and cur/ at once";
          if (inCur) {
            EXPECT_EQ(delivered[name], 1) << name << " marked seen without its netmail";
          }
          if (run.status == 0) {
            EXPECT_TRUE(inCur) << name;
          }
          // Written and still waiting: only when the group was on the disk
          // and a move out of new/ failed; any failure before takes the
          // group's netmails back.
          if (inNew && delivered[name] > 0) {
            EXPECT_TRUE(Contains(op.name, "/new/")) << name << " written by a run that failed before its moves";
          }
          EXPECT_LE(delivered[name], 1) << name;
        }

        testing::ProgramOutcome finish = gate.Receive("", args);
        EXPECT_EQ(finish.status, 0) << finish.stderrText;
        EXPECT_EQ(Names(maildir / "new"), std::vector<std::string>{});
        EXPECT_EQ(Names(maildir / "cur").size(), arrived.size());
        std::map<std::string, int> finally;
        for (const auto& [name, bytes] : Files(gate.FormPath())) ++finally[mailOf(bytes)];
        for (const auto& [name, subject] : arrived) {
          EXPECT_GE(finally[name], 1) << name << " never delivered";
          EXPECT_LE(finally[name], 2) << name << " delivered more than twice";
          twice += finally[name] == 2;
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
    std::printf("[ figures  ] %s: %zu failure points, %d runs ended 75, %d mails delivered twice after them\n",
                GatewayDirectory::FormDirectory(form), ops.size(), failedRuns, twice);
  }
}

// One netmail, sent by a run that fails at one file operation; then a run
// of the shipped program finishes the work. A sent netmail is deleted, or
// renamed n.SNT; one the mail system refuses goes to BAD with its notice,
// through more operations than one it takes.
TEST(WiregateFaultTest, ASendFailingAtAnyFileOperationNeverLosesTheNetmail) {
  struct Case {
    const char* name;
    bool refused;
    bool keepSent;
  } cases[] = {{"taken by the mail system", false, false},
               {"taken, and kept as n.SNT", false, true},
               {"refused by the mail system", true, false}};
  const Netmail netmail = ToAddress("jdoe@example.com", "Lunch");
  const std::string bytes = StoredMessage(netmail);
  std::string sentBytes = bytes;
  sentBytes[186] = static_cast<char>(sentBytes[186] | kAttrSent);  // the attribute word's low byte
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    auto layOut = [&](GatewayDirectory& gate) {
      gate.PutNetmail("1.MSG", netmail);
      if (k.refused) gate.sendmail().ExitWith("67");
      if (k.keepSent) gate.WriteSettings({"KeepSent = yes"});
    };
    std::vector<Operation> ops;
    {
      GatewayDirectory reference;
      layOut(reference);
      const fs::path trace = reference.work() / "trace";
      ASSERT_EQ(reference.Send(WIREGATE_FAULTY_EXE, {{"WIREPOST_FAULT_TRACE", testing::Utf8(trace)}}).status, 0);
      ASSERT_EQ(reference.sendmail().Calls().size(), 1u);
      ASSERT_EQ(Names(reference.FormPath()).size(), k.refused ? 1u : 0u);
      ops = ReadTrace(trace);
    }
    int points = 0, keptMarked = 0;
    for (const Operation& op : ops) {
      for (const char* error : kHostErrors) {
        SCOPED_TRACE(op.kind + " " + std::to_string(op.ordinal) + " " + error + " (" + op.name + ")");
        GatewayDirectory gate;
        layOut(gate);
        testing::ProgramOutcome run = gate.Send(WIREGATE_FAULTY_EXE, Fault(op, error));
        ++points;
        EXPECT_GE(run.status, 0) << "ended by a signal";
        const std::map<std::string, std::string> outbound = Files(gate / "OUTBOUND");
        const bool waiting = outbound == std::map<std::string, std::string>{{"1.MSG", bytes}};
        const bool taken = gate.sendmail().Accepted()["jdoe@example.com"] == 1;
        // Taken, but neither deleted nor renamed: marked sent, so that no
        // run sends it again.
        const bool markedSent = outbound == std::map<std::string, std::string>{{"1.MSG", sentBytes}};
        if (!k.refused) {
          // Still there to be sent, or taken and gone (or marked sent).
          const std::map<std::string, std::string> done =
              k.keepSent ? std::map<std::string, std::string>{{"1.SNT", bytes}} : std::map<std::string, std::string>{};
          const bool gone = outbound == done && !fs::exists(gate / "OUTBOUND/BAD");
          EXPECT_TRUE((waiting && !taken) || (taken && (gone || markedSent)))
              << "the netmail is lost, damaged, or there to be sent again";
          keptMarked += markedSent;
        } else {
          // The netmail stands whole in exactly one of its places.
          int places = waiting;
          for (const char* dir : {"OUTBOUND/BAD", "OUTBOUND/BAD/NOTIFIED"}) {
            std::map<std::string, std::string> there = Files(gate / dir);
            places += there == std::map<std::string, std::string>{{"1.MSG", bytes}};
            EXPECT_TRUE(there.empty() || there.size() == 1) << dir;
          }
          EXPECT_EQ(places, 1);
          EXPECT_FALSE(taken);
        }
        for (const std::string& name : Names(gate.FormPath())) {
          EXPECT_TRUE(std::regex_match(name, kPacketName)) << "left behind: " << name;
        }

        testing::ProgramOutcome finish = gate.Send();
        EXPECT_EQ(finish.status, 0) << finish.stderrText;
        if (markedSent) {
          EXPECT_EQ(Files(gate / "OUTBOUND"), (std::map<std::string, std::string>{{"1.MSG", sentBytes}}));
          EXPECT_EQ(gate.sendmail().Accepted()["jdoe@example.com"], 1) << "sent again";
        } else {
          EXPECT_EQ(Names(gate / "OUTBOUND"), k.refused    ? std::vector<std::string>{"BAD"}
                                              : k.keepSent ? std::vector<std::string>{"1.SNT"}
                                                           : std::vector<std::string>{});
        }
        if (k.refused) {
          EXPECT_EQ(Files(gate / "OUTBOUND/BAD/NOTIFIED"), (std::map<std::string, std::string>{{"1.MSG", bytes}}));
          std::vector<std::string> notices = Names(gate.FormPath());
          EXPECT_EQ(notices.size(), 1u) << "no notice, or two";
          for (const std::string& name : notices) {
            fixtures::Packet p = fixtures::ReadPacket(ReadBytes(gate.FormPath() / name));
            ASSERT_EQ(p.messages.size(), 1u);
            EXPECT_EQ(p.messages[0].subject, "Not sent: Lunch");
          }
        } else {
          // One fault never makes the mail go out twice.
          EXPECT_EQ(gate.sendmail().Accepted()["jdoe@example.com"], 1);
        }
        if (::testing::Test::HasFailure()) return;
      }
    }
    std::printf("[ figures  ] %s: %zu failure points, %d failed and finished runs, %d of them kept the sent "
                "netmail marked sent\n",
                k.name, ops.size(), points, keptMarked);
  }
}

}  // namespace
}  // namespace wirepost
