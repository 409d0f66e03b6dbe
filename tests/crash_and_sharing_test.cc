// The gateway working while the BBS writes the same files: no caller's
// message may be lost or left half-written, and no byte but the gateway's own
// may change. The gateway killed at random moments is in
// crash_and_sharing_posix_test.cc.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "testing/bytes.h"
#include "testing/run_program.h"
#include "testing/temp_dir.h"
#include "tests/crash_and_sharing_test.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

using namespace crash_and_sharing_test;  // the conference and its checks

// Writes through its own open files what a BBS node writes meanwhile, each
// write flushed at once as a node's unbuffered write would be, and remembers
// every byte, so that what it wrote can be checked afterwards.
class BbsWriter {
 public:
  static constexpr int kAppendEvery = 10;
  explicit BbsWriter(const fs::path& msgs)
      : ptrPath_(msgs / "SFMSG07.PTR"), datPath_(msgs / "SFMSG07.DAT"), idxPath_(msgs / "SFMSG07.IDX"),
        ptr_(ReadBytes(ptrPath_)), dat_(ReadBytes(datPath_)), idx_(ReadBytes(idxPath_)),
        ptrFile_(ptrPath_, kReadWrite), datFile_(datPath_, kReadWrite), idxFile_(idxPath_, kReadWrite) {}

  // One step: a byte of the subject's unused room and one of the record's
  // unused tail, a text block rewritten in place, and now and then a new
  // message appended (its record, block and index entry).
  void Step(int step, const std::string& record, const std::string& block, const std::string& entry) {
    std::size_t records = ptr_.size() / fixtures::kHeaderRecordSize;
    std::size_t r = static_cast<std::size_t>(step * 7) % records;
    std::uint8_t value = static_cast<std::uint8_t>(0xC0 + step % 64);
    // Past the longest subject of these messages and past the block words.
    Patch(ptrFile_, ptr_, r * fixtures::kHeaderRecordSize + fixtures::kSubjectOffset + 30, value);
    Patch(ptrFile_, ptr_, r * fixtures::kHeaderRecordSize + 200, value);
    std::size_t blocks = dat_.size() / fixtures::kTextBlockSize;
    Patch(datFile_, dat_, (static_cast<std::size_t>(step) % blocks) * fixtures::kTextBlockSize + 127, value);
    if (step % kAppendEvery == 0) {
      Append(datFile_, dat_, block);
      Append(idxFile_, idx_, entry);
      Append(ptrFile_, ptr_, record);
    }
  }
  const std::string& ptr() const { return ptr_; }
  const std::string& dat() const { return dat_; }

 private:
  static constexpr std::ios::openmode kReadWrite = std::ios::in | std::ios::out | std::ios::binary;
  static void WriteAt(std::fstream& file, std::size_t offset, const std::string& bytes) {
    file.seekp(static_cast<std::streamoff>(offset));
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.flush();
    ASSERT_TRUE(file.good()) << "the BBS's write at " << offset << " failed";
  }
  static void Patch(std::fstream& file, std::string& mirror, std::size_t offset, std::uint8_t value) {
    WriteAt(file, offset, std::string(1, static_cast<char>(value)));
    mirror[offset] = static_cast<char>(value);
  }
  static void Append(std::fstream& file, std::string& mirror, const std::string& bytes) {
    WriteAt(file, mirror.size(), bytes);
    mirror += bytes;
  }
  fs::path ptrPath_, datPath_, idxPath_;
  std::string ptr_, dat_, idx_;
  std::fstream ptrFile_, datFile_, idxFile_;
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
  testing::StartedProgram gateway = StartWirepost(work.path());
  int steps = 0, appended = 0;
  std::optional<int> ended;
  // Paced, so that the BBS does not crowd the gateway's flushes out.
  for (; !(ended = testing::StatusIfEnded(gateway)) && steps < kMostSteps; ++steps) {
    std::this_thread::sleep_for(std::chrono::microseconds(100));
    std::size_t textBlocks = bbs.dat().size() / fixtures::kTextBlockSize;
    std::string pointed = record;
    pointed[fixtures::kFirstBlockOffset] = static_cast<char>(textBlocks & 0xFF);
    pointed[fixtures::kFirstBlockOffset + 1] = static_cast<char>(textBlocks >> 8);
    bbs.Step(steps, pointed, block, entry);
    appended += steps % BbsWriter::kAppendEvery == 0;
    if (::testing::Test::HasFatalFailure()) {
      testing::WaitForProgram(gateway);
      return;
    }
  }
  ASSERT_EQ(ended ? *ended : testing::WaitForProgram(gateway), 0);
  ASSERT_GT(steps, 0);

  // Every byte the BBS wrote is there; the gateway's own bytes aside.
  EXPECT_EQ(testing::HexDiff(bbs.dat(), ReadBytes(work.path() / "MSGS/SFMSG07.DAT")), "");
  EXPECT_TRUE(testing::OnlyOwnedBytesDiffer(bbs.ptr(), ReadBytes(work.path() / "MSGS/SFMSG07.PTR"), testing::HeaderByteOwned));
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
  ASSERT_EQ(testing::WaitForProgram(StartWirepost(work.path())), 0);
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
