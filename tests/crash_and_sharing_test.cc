// The gateway killed at random moments, and the gateway working while the
// BBS writes the same files. In both, no caller's message may be lost or left
// half-written, and no byte but the gateway's own may change.
//
// WIREPOST_CRASH_KILLS sets the number of kills (the default keeps CI short;
// the README names a longer run).
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <regex>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using fixtures::ReadBytes;
using fixtures::WriteTextFile;

pid_t StartWirepost(const fs::path& dir) { return testing::StartProgram(WIREPOST_EXE, dir); }

int Wait(pid_t pid) { return testing::WaitForProgram(pid); }

void LayOut(const fs::path& dir, const fixtures::SpitfireConference& c) {
  fs::create_directories(dir / "SF");
  fs::create_directories(dir / "MSGS");
  fs::create_directories(dir / "NETMAIL");
  fixtures::WriteBytes(dir / "SF/SFNODE.DAT", fixtures::SfNodeDat("MSGS\\"));
  WriteTextFile(dir / "WIREPOST.CFG",
                {"Sample BBS", "SF\\", "7", "1:234/567", "1:1/31", "", "yes", "NETMAIL", "UUCP"});
  c.WriteConference(dir / "MSGS", "07");
}

fixtures::FixtureMessage Outgoing(int n) {
  std::string s = std::to_string(n);
  return {.fromName = "Caller " + s, .toName = "user" + s + "@example.com", .subject = "Message " + s,
          .text = "Body of message " + s + ".\nSecond line.\n"};
}

// How many copies of each netmail text there are; anything in the directory
// that a tosser would take but is not a whole message counts under its name.
std::map<std::string, int> NetmailCopies(const fs::path& dir) {
  std::map<std::string, int> copies;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::string name = e.path().filename().string();
    if (std::regex_match(name, std::regex("[1-9][0-9]*\\.MSG"))) {
      ++copies[ReadBytes(e.path())];
    } else if (!std::regex_match(name, std::regex("WPMSG[0-9]+\\.TMP"))) {
      ++copies["stray file " + name];
    }
  }
  return copies;
}

bool HeaderByteOwned(std::size_t offset) {
  std::size_t at = offset % fixtures::kHeaderRecordSize;
  return at == fixtures::kSentFlagOffset || at == fixtures::kSecondFlagOffset ||
         (at > fixtures::kToNameOffset && at < fixtures::kSubjectOffset);
}

::testing::AssertionResult OnlyOwnedHeaderBytesDiffer(const std::string& expected, const std::string& actual) {
  if (expected.size() != actual.size()) {
    return ::testing::AssertionFailure() << "size " << expected.size() << ", got " << actual.size();
  }
  for (std::size_t i = 0; i < expected.size(); ++i) {
    if (expected[i] != actual[i] && !HeaderByteOwned(i)) {
      return ::testing::AssertionFailure() << "foreign byte at offset " << i << " is " << int(actual[i] & 0xFF)
                                           << ", not " << int(expected[i] & 0xFF);
    }
  }
  return ::testing::AssertionSuccess();
}

// Rounds on a fresh conference: kill runs until one gets to its end, then
// check what the kills left.
TEST(CrashTest, KilledAtRandomMomentsTheGatewayLosesNothingAndLeavesNothingPartial) {
  constexpr int kMessages = 100;
  const char* setting = std::getenv("WIREPOST_CRASH_KILLS");
  const int kills = setting != nullptr ? std::atoi(setting) : 300;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kMessages; ++i) c.AddMessage(Outgoing(i));
  testing::TempDir work;

  // A run without kills gives the messages, and how long a run takes, so the
  // kills spread over a run.
  const fs::path reference = work.path() / "reference";
  LayOut(reference, c);
  auto start = std::chrono::steady_clock::now();
  ASSERT_EQ(Wait(StartWirepost(reference)), 0);
  auto runMicroseconds = std::chrono::duration_cast<std::chrono::microseconds>(
                             std::chrono::steady_clock::now() - start).count();
  const std::map<std::string, int> once = NetmailCopies(reference / "NETMAIL");
  ASSERT_EQ(once.size(), static_cast<std::size_t>(kMessages));
  const std::string donePtr = ReadBytes(reference / "MSGS/SFMSG07.PTR");
  const std::string dat = ReadBytes(reference / "MSGS/SFMSG07.DAT");

  std::mt19937 random(20261222);
  // Most kills land early in a run, after the work the last one left.
  std::uniform_int_distribution<long> delay(0, std::max<long>(1, runMicroseconds / 3));
  int killedMidRun = 0, duplicates = 0, rounds = 0;
  const fs::path dir = work.path() / "killed";
  for (int k = 0; k < kills; ++rounds) {
    fs::remove_all(dir);
    LayOut(dir, c);
    for (bool finished = false; !finished && k < kills; ++k) {
      pid_t pid = StartWirepost(dir);
      ::usleep(static_cast<useconds_t>(delay(random)));
      ::kill(pid, SIGKILL);
      int status = 0;
      ::waitpid(pid, &status, 0);
      killedMidRun += WIFSIGNALED(status);
      finished = WIFEXITED(status);
      if (finished) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
      }
    }
    ASSERT_EQ(Wait(StartWirepost(dir)), 0);
    std::map<std::string, int> copies = NetmailCopies(dir / "NETMAIL");
    for (const auto& [text, count] : copies) {
      ASSERT_EQ(once.count(text), 1u) << "not a whole message: " << text.substr(0, 60);
      duplicates += count - 1;
    }
    ASSERT_EQ(copies.size(), once.size()) << "a message was lost";
    ASSERT_TRUE(OnlyOwnedHeaderBytesDiffer(donePtr, ReadBytes(dir / "MSGS/SFMSG07.PTR")));
    ASSERT_EQ(ReadBytes(dir / "MSGS/SFMSG07.DAT"), dat);
  }
  // A kill can double only the message it caught between rename and sentFlag.
  EXPECT_LE(duplicates, killedMidRun);
  std::printf("[ figures  ] %d kills in %d rounds, %d of them during a run, %d messages doubled in "
              "the window\n", kills, rounds, killedMidRun, duplicates);
}

// Writes through its own descriptors what a BBS node writes meanwhile, and
// remembers every byte, so that what it wrote can be checked afterwards.
class BbsWriter {
 public:
  static constexpr int kAppendEvery = 10;
  explicit BbsWriter(const fs::path& msgs)
      : ptrPath_(msgs / "SFMSG07.PTR"), datPath_(msgs / "SFMSG07.DAT"), idxPath_(msgs / "SFMSG07.IDX"),
        ptr_(ReadBytes(ptrPath_)), dat_(ReadBytes(datPath_)), idx_(ReadBytes(idxPath_)) {
    ptrFd_ = ::open(ptrPath_.c_str(), O_RDWR);
    datFd_ = ::open(datPath_.c_str(), O_RDWR);
    idxFd_ = ::open(idxPath_.c_str(), O_RDWR);
  }
  ~BbsWriter() {
    ::close(ptrFd_);
    ::close(datFd_);
    ::close(idxFd_);
  }

  // One step: a byte of the subject's unused room and one of the record's
  // unused tail, a text block rewritten in place, and now and then a new
  // message appended (its record, block and index entry).
  void Step(int step, const std::string& record, const std::string& block, const std::string& entry) {
    std::size_t records = ptr_.size() / fixtures::kHeaderRecordSize;
    std::size_t r = static_cast<std::size_t>(step * 7) % records;
    std::uint8_t value = static_cast<std::uint8_t>(0xC0 + step % 64);
    // Past the longest subject of these messages and past the block words.
    Patch(ptrFd_, ptr_, r * fixtures::kHeaderRecordSize + fixtures::kSubjectOffset + 30, value);
    Patch(ptrFd_, ptr_, r * fixtures::kHeaderRecordSize + 200, value);
    std::size_t blocks = dat_.size() / fixtures::kTextBlockSize;
    Patch(datFd_, dat_, (static_cast<std::size_t>(step) % blocks) * fixtures::kTextBlockSize + 127, value);
    if (step % kAppendEvery == 0) {
      Append(datFd_, dat_, block);
      Append(idxFd_, idx_, entry);
      Append(ptrFd_, ptr_, record);
    }
  }
  const std::string& ptr() const { return ptr_; }
  const std::string& dat() const { return dat_; }

 private:
  static void Patch(int fd, std::string& mirror, std::size_t offset, std::uint8_t value) {
    ASSERT_EQ(::pwrite(fd, &value, 1, static_cast<off_t>(offset)), 1);
    mirror[offset] = static_cast<char>(value);
  }
  static void Append(int fd, std::string& mirror, const std::string& bytes) {
    ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(mirror.size())),
              static_cast<ssize_t>(bytes.size()));
    mirror += bytes;
  }
  fs::path ptrPath_, datPath_, idxPath_;
  std::string ptr_, dat_, idx_;
  int ptrFd_ = -1, datFd_ = -1, idxFd_ = -1;
};

TEST(SharingTest, TheBbsWritingDuringAScanKeepsEveryByteItWrote) {
  constexpr int kMessages = 400;
  constexpr int kMostSteps = 20000;
  fixtures::SpitfireConference c;
  for (int i = 0; i < kMessages; ++i) {
    if (i % 4 == 3) {
      c.AddMessage({.fromName = "jdoe@example.com", .toName = "mike waters", .subject = "Re: " + std::to_string(i)});
    } else {
      c.AddMessage(Outgoing(i));
    }
  }
  testing::TempDir work;
  LayOut(work.path(), c);
  const std::string idxBefore = ReadBytes(work.path() / "MSGS/SFMSG07.IDX");

  // A message the BBS adds meanwhile: a record pointing at one new block
  // right after the text file's current end, so its text is its own.
  fixtures::SpitfireConference added;
  added.AddMessage({.fromName = "Late Caller", .toName = "late@example.com", .subject = "Late", .text = "Hi.\n"});
  std::string record = added.HeaderBytes();
  std::string block = added.TextBytes().substr(fixtures::kLeadingForeignBlocks * fixtures::kTextBlockSize,
                                               fixtures::kTextBlockSize);
  std::string entry = added.IndexBytes();

  BbsWriter bbs(work.path() / "MSGS");
  pid_t gateway = StartWirepost(work.path());
  int steps = 0, appended = 0, status = 0;
  // Paced, so that the BBS does not crowd the gateway's flushes out.
  for (; ::waitpid(gateway, &status, WNOHANG) == 0 && steps < kMostSteps; ++steps) {
    ::usleep(100);
    std::size_t textBlocks = bbs.dat().size() / fixtures::kTextBlockSize;
    std::string pointed = record;
    pointed[fixtures::kFirstBlockOffset] = static_cast<char>(textBlocks & 0xFF);
    pointed[fixtures::kFirstBlockOffset + 1] = static_cast<char>(textBlocks >> 8);
    bbs.Step(steps, pointed, block, entry);
    appended += steps % BbsWriter::kAppendEvery == 0;
    if (::testing::Test::HasFatalFailure()) return;
  }
  if (steps == kMostSteps) ::waitpid(gateway, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_GT(steps, 0);

  // Every byte the BBS wrote is there; the gateway's own bytes aside.
  EXPECT_EQ(testing::HexDiff(bbs.dat(), ReadBytes(work.path() / "MSGS/SFMSG07.DAT")), "");
  EXPECT_TRUE(OnlyOwnedHeaderBytesDiffer(bbs.ptr(), ReadBytes(work.path() / "MSGS/SFMSG07.PTR")));
  std::string idx = ReadBytes(work.path() / "MSGS/SFMSG07.IDX");
  ASSERT_GE(idx.size(), idxBefore.size());
  for (std::size_t i = 0; i < idxBefore.size(); ++i) {
    std::size_t at = i % fixtures::kIndexEntrySize;
    if (at < fixtures::kNameKeyOffset || at >= fixtures::kNameKeyOffset + 4) {
      ASSERT_EQ(idx[i], idxBefore[i]) << "index byte " << i;
    }
  }

  // Records appended during the scan are for the next run, which exports
  // each outgoing message once, those included.
  ASSERT_EQ(Wait(StartWirepost(work.path())), 0);
  std::map<std::string, int> copies = NetmailCopies(work.path() / "NETMAIL");
  int netmails = 0;
  for (const auto& [text, count] : copies) {
    EXPECT_FALSE(text.starts_with("stray file")) << text;
    netmails += count;
  }
  EXPECT_EQ(netmails, kMessages - kMessages / 4 + appended);
  std::printf("[ figures  ] %d writes of the BBS during the scan, %d messages appended\n", steps, appended);
}

}  // namespace
}  // namespace wirepost
