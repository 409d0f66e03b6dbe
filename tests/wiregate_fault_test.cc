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
