// Every file operation of a run, made to fail in turn. A run without faults
// lists the operations (the injector's trace); then, for each one and a host
// error (no space, I/O error, permission denied), a run fails there and a
// second run, of the shipped program, finishes the work. After each pair nothing may be lost or
// partial; a message is doubled exactly when the failed run left it whole in
// the netmail directory without its sentFlag, which only a failure while a
// group of messages is being marked (its directory flush or its flag writes)
// may do; and no byte of the BBS's files may differ but the ones the gateway
// owns.
#include <cctype>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include <gtest/gtest.h>

#include "tests/fault_trace.h"

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using testing::HeaderByteOwned;
using testing::IndexByteOwned;
using testing::OnlyOwnedBytesDiffer;
using fixtures::WriteTextFile;

int RunProgram(const char* exe, const fs::path& dir, const std::string& fault = {},
               const fs::path& trace = {}) {
  testing::ProgramOptions options;
  if (!fault.empty()) options.environment.push_back({"WIREPOST_FAULT", fault});
  if (!trace.empty()) options.environment.push_back({"WIREPOST_FAULT_TRACE", testing::Utf8(trace)});
  return testing::RunProgram(exe, dir, options).status;
}

using testing::Operation;
using testing::ReadTrace;

struct HostError {
  const char* name;
  int number;  // the run-time error it must end with
} const kHostErrors[] = {{"ENOSPC", 61}, {"EIO", 57}, {"EACCES", 70}};

// Every error at the operations where the programs tell errors apart (an
// open refused falls back to reading only); at the many reads and writes,
// one error each, in turn, which keeps the test short.
std::vector<HostError> ErrorsToTry(const Operation& op, std::size_t index) {
  if (op.kind == "read" || op.kind == "write") return {kHostErrors[index % std::size(kHostErrors)]};
  return {std::begin(kHostErrors), std::end(kHostErrors)};
}

bool Contains(std::string_view text, std::string_view part) { return text.find(part) != std::string_view::npos; }

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The files in a directory, by name.
std::map<std::string, std::string> Files(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) files[testing::Utf8(e.path().filename())] = ReadBytes(e.path());
  }
  return files;
}

// A conference with messages to export (by addressee, by subject, both),
// inbound messages to fix up and some to leave alone, and a signature.
void LayOutGatewayDirectory(const fs::path& dir, int exported) {
  fs::create_directories(dir / "SF");
  fs::create_directories(dir / "MSGS");
  fs::create_directories(dir / "NETMAIL");
  fixtures::WriteBytes(dir / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
  WriteTextFile(dir / "WIREPOST.CFG",
                {"Sample BBS", "SF\\", "7", "1:234/567.8", "1:1/31", "crash", "yes", "NETMAIL", "UUCP"});
  WriteTextFile(dir / "WIREPOST.SIG", {"-- ", "Sample BBS, the board by the sea"});
  fixtures::SpitfireConference c(40);  // short blocks: several reads per message
  const std::string from = "jdoe@example.com";
  for (int i = 0; i < exported; ++i) {
    std::string n = std::to_string(i);
    c.AddMessage({.fromName = "Mike Waters", .toName = "user" + n + "@example.com", .subject = "Note " + n,
                  .text = "Line one of message " + n + ",\nand a second line, long enough to span blocks.\n"});
    c.AddMessage({.fromName = from, .toName = "mike waters", .subject = "Re: Note " + n});
  }
  c.AddMessage({.fromName = "Ann", .toName = "x@y", .subject = "@host", .secondFlag = 1});
  c.AddMessage({.fromName = from, .toName = "bob jones", .subject = "@Host.COM Hi"});
  c.AddMessage({.fromName = "Ann", .toName = "z@z", .subject = "Old", .sentFlag = 2});
  c.AddMessage({.fromName = "Ann", .toName = "Bob Jones", .subject = "Local"});
  c.WriteConference(dir / "MSGS", "07");
}

struct GatewayState {
  std::map<std::string, std::string> netmail;
  std::string ptr, dat, idx, node;
};

GatewayState ReadGatewayState(const fs::path& dir) {
  return {Files(dir / "NETMAIL"), ReadBytes(dir / "MSGS/SFMSG07.PTR"), ReadBytes(dir / "MSGS/SFMSG07.DAT"),
          ReadBytes(dir / "MSGS/SFMSG07.IDX"), ReadBytes(dir / "SF/SFNODE.DAT")};
}

// How many times each message text is in the netmail directory; a name that
// is not a finished message counts under itself.
std::map<std::string, int> NetmailCopies(const std::map<std::string, std::string>& netmail) {
  std::map<std::string, int> copies;
  for (const auto& [name, bytes] : netmail) {
    if (std::regex_match(name, std::regex("[1-9][0-9]*\\.MSG"))) {
      ++copies[bytes];
    } else {
      ++copies["not a message: " + name];
    }
  }
  return copies;
}

// The operations of marking a group of messages: the netmail directory's
// flush and the writes to the header file (there the fix-ups' name bytes
// too). A run that fails anywhere else marks what it has published before it
// ends.
bool MarksAGroup(const Operation& op) {
  return (op.kind == "flush" && Upper(op.name) == "NETMAIL") ||
         (op.kind == "write" && Contains(Upper(op.name), "SFMSG07.PTR"));
}

// Records whose sentFlag is set in after but not in before.
int NewlyMarked(const std::string& before, const std::string& after) {
  int marked = 0;
  for (std::size_t at = fixtures::kSentFlagOffset; at < before.size() && at < after.size();
       at += fixtures::kHeaderRecordSize) {
    marked += before[at] == 0 && after[at] != 0;
  }
  return marked;
}

std::string ErrorsLog(const fs::path& dir) {
  return fs::exists(dir / "ERRORS.LOG") ? ReadBytes(dir / "ERRORS.LOG") : "";
}

std::string RunTimeErrorText(int number) { return "Run-time Error # " + std::to_string(number); }

TEST(FaultInjectionTest, AGatewayRunFailingAtEachFileOperationLosesAndCorruptsNothing) {
  testing::TempDir work;
  const fs::path initial = work.path() / "initial";
  LayOutGatewayDirectory(initial, 4);
  const GatewayState before = ReadGatewayState(initial);

  const fs::path reference = work.path() / "reference";
  fs::copy(initial, reference, fs::copy_options::recursive);
  ASSERT_EQ(RunProgram(WIREPOST_FAULTY_EXE, reference, {}, work.path() / "trace"), 0);
  const GatewayState done = ReadGatewayState(reference);
  const std::vector<Operation> ops = ReadTrace(work.path() / "trace");
  ASSERT_EQ(done.netmail.size(), 6u);
  std::map<std::string, int> once = NetmailCopies(done.netmail);
  ASSERT_EQ(once.size(), 6u) << "the reference messages differ from each other";
  std::size_t firstLogWrite = 0;
  while (firstLogWrite < ops.size() && !(ops[firstLogWrite].kind == "write" && ops[firstLogWrite].name == "WIREPOST.LOG")) {
    ++firstLogWrite;
  }
  ASSERT_LT(firstLogWrite, ops.size());

  int pairs = 0, windowPoints = 0, duplicated = 0;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    for (const HostError& error : ErrorsToTry(ops[i], i)) {
      const Operation& op = ops[i];
      std::string fault = op.kind + " " + std::to_string(op.ordinal) + " " + error.name;
      SCOPED_TRACE(fault + " (" + op.name + ")");
      const fs::path dir = work.path() / "run";
      fs::remove_all(dir);
      fs::copy(initial, dir, fs::copy_options::recursive);

      // DeleteFile reports a refusal instead of failing the run; the body
      // file then stays behind for the sysop, harmlessly. The text file is
      // opened for sharing like the others, but only read: a refused write
      // access costs nothing there.
      bool textFileRefused = op.kind == "open" && Contains(Upper(op.name), "SFMSG07.DAT") && error.number == 70;
      int expected = op.kind == "delete" || textFileRefused ? 0 : error.number;
      ASSERT_EQ(RunProgram(WIREPOST_FAULTY_EXE, dir, fault), expected);
      ++pairs;
      GatewayState failed = ReadGatewayState(dir);
      std::string errors = ErrorsLog(dir);
      if (expected != 0) {
        EXPECT_TRUE(Contains(errors, RunTimeErrorText(expected))) << errors;
      }
      int published = 0;
      for (const auto& [text, count] : NetmailCopies(failed.netmail)) {
        EXPECT_EQ(once.count(text), 1u) << "a netmail file that is not a whole message: " << text.substr(0, 40);
        EXPECT_EQ(count, 1);
        published += count;
      }
      // Whole in the netmail directory but not marked sent: the next run
      // sends these again. A mark without its message would be a loss.
      const int unmarked = published - NewlyMarked(before.ptr, failed.ptr);
      EXPECT_GE(unmarked, 0) << "a record marked sent without its message";
      EXPECT_TRUE(OnlyOwnedBytesDiffer(before.ptr, failed.ptr, HeaderByteOwned));
      EXPECT_TRUE(OnlyOwnedBytesDiffer(before.idx, failed.idx, IndexByteOwned));
      EXPECT_EQ(failed.dat, before.dat);
      EXPECT_EQ(failed.node, before.node);
      if (i > firstLogWrite) {
        EXPECT_TRUE(Contains(ReadBytes(dir / "WIREPOST.LOG"), "Wirepost started on "));
      }

      ASSERT_EQ(RunProgram(WIREPOST_EXE, dir), 0);
      GatewayState finished = ReadGatewayState(dir);
      EXPECT_EQ(ErrorsLog(dir), errors) << "the finishing run failed";
      std::map<std::string, int> copies = NetmailCopies(finished.netmail);
      int doubled = 0;
      for (const auto& [text, count] : once) {
        EXPECT_TRUE(copies[text] == 1 || copies[text] == 2) << copies[text] << " copies of " << text.substr(0, 40);
        doubled += copies[text] == 2;
      }
      EXPECT_EQ(copies.size(), once.size()) << "a netmail file that is not a whole message";
      EXPECT_EQ(doubled, unmarked);
      if (!MarksAGroup(op) || expected == 0) {
        EXPECT_EQ(doubled, 0) << "a failure outside the marking of a group doubled a message";
      }
      windowPoints += doubled > 0;
      duplicated += doubled;
      EXPECT_TRUE(OnlyOwnedBytesDiffer(done.ptr, finished.ptr, HeaderByteOwned));
      EXPECT_TRUE(OnlyOwnedBytesDiffer(done.idx, finished.idx, IndexByteOwned));
      EXPECT_EQ(finished.dat, done.dat);
      if (::testing::Test::HasFailure()) return;  // one point's story is enough to read
    }
  }
  EXPECT_GT(windowPoints, 0) << "no failure fell between publishing a group and marking it";
  std::map<std::string, int> perKind;
  for (const Operation& op : ops) ++perKind[op.kind];
  std::ostringstream figures;
  for (const auto& [kind, n] : perKind) figures << " " << kind << " " << n;
  std::printf("[ figures  ] %zu failure points (%s), %d failed and finished runs, %d cut while "
              "marking a group, %d messages doubled there\n",
              ops.size(), figures.str().c_str() + 1, pairs, windowPoints, duplicated);
}

// The bulletin generator: a failure anywhere leaves each bulletin as the
// last good run left it or complete, and the next run completes them all.
TEST(FaultInjectionTest, AWirestatRunFailingAtEachFileOperationLeavesEveryBulletinWhole) {
  testing::TempDir work;
  const fs::path initial = work.path() / "initial";
  fs::create_directories(initial / "BULLETIN");
  WriteTextFile(initial / "WIREPOST.CFG", {"The Sample Board BBS", "C:\\SF", "7", "1:234/567", "1:1/31"});
  WriteTextFile(initial / "WIRESTAT.CFG", {"BULLETIN\\INETMAIL", "BULLETIN\\INETTIPS", "fidonet.org", ""});
  std::vector<std::string> log;
  for (int run = 0; run < 3; ++run) {
    log.insert(log.end(), {"Wirepost started on 03-05-1995 at 04:00:01", "> 7 messages sent",
                           "< 2 messages received", "Wirepost stopped on 03-05-1995 at 04:00:09",
                           std::string(53, '-')});
  }
  WriteTextFile(initial / "WIREPOST.LOG", log);
  WriteTextFile(initial / "MAILTIPS.TXT", {"\\The only tip", "of this board"});
  for (const char* name : {"INETMAIL.BBS", "INETTIPS.BBS", "INETMAIL.CLR", "INETTIPS.CLR", "INETMAIL.RIP",
                           "INETTIPS.RIP"}) {
    fixtures::WriteBytes(initial / "BULLETIN" / name, std::string("the last good run's ") + name + "\r\n");
  }
  const std::map<std::string, std::string> old = Files(initial / "BULLETIN");

  const fs::path reference = work.path() / "reference";
  fs::copy(initial, reference, fs::copy_options::recursive);
  ASSERT_EQ(RunProgram(WIRESTAT_FAULTY_EXE, reference, {}, work.path() / "trace"), 0);
  const std::map<std::string, std::string> fresh = Files(reference / "BULLETIN");
  ASSERT_EQ(fresh.size(), old.size());
  const std::vector<Operation> ops = ReadTrace(work.path() / "trace");

  int pairs = 0;
  for (std::size_t i = 0; i < ops.size(); ++i) {
    const Operation& op = ops[i];
    for (const HostError& error : ErrorsToTry(op, i)) {
      std::string fault = op.kind + " " + std::to_string(op.ordinal) + " " + error.name;
      SCOPED_TRACE(fault + " (" + op.name + ")");
      const fs::path dir = work.path() / "run";
      fs::remove_all(dir);
      fs::copy(initial, dir, fs::copy_options::recursive);
      int expected = op.kind == "delete" ? 0 : error.number;
      ASSERT_EQ(RunProgram(WIRESTAT_FAULTY_EXE, dir, fault), expected);
      ++pairs;
      if (expected != 0) {
        EXPECT_TRUE(Contains(ErrorsLog(dir), RunTimeErrorText(expected))) << ErrorsLog(dir);
      }
      std::map<std::string, std::string> after = Files(dir / "BULLETIN");
      EXPECT_EQ(after.size(), old.size()) << "a temporary file stayed, or a bulletin went";
      for (const auto& [name, bytes] : after) {
        EXPECT_TRUE(old.count(name) && (bytes == old.at(name) || bytes == fresh.at(name))) << name;
      }
      ASSERT_EQ(RunProgram(WIRESTAT_EXE, dir), 0);
      EXPECT_EQ(Files(dir / "BULLETIN"), fresh);
      if (::testing::Test::HasFailure()) return;
    }
  }
  std::printf("[ figures  ] %zu failure points, %d failed and finished runs\n", ops.size(), pairs);
}

}  // namespace
}  // namespace wirepost
