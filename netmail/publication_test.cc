#include "netmail/publication.h"

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

TEST(MessageNumberTest, TheFirstRunOfFiftyFreeNumbers) {
  auto names = [](std::initializer_list<int> numbers) {
    std::vector<std::string> n;
    for (int i : numbers) n.push_back(std::to_string(i) + ".MSG");
    return n;
  };
  EXPECT_EQ(FreeMessageNumber({}), 1u);
  EXPECT_EQ(FreeMessageNumber(names({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15})), 16u);
  EXPECT_EQ(FreeMessageNumber(names({1, 60})), 2u);
  EXPECT_EQ(FreeMessageNumber(names({1, 2, 3, 4, 5, 56})), 6u);
  EXPECT_EQ(FreeMessageNumber(names({1, 2, 3, 4, 5, 55})), 56u);
  EXPECT_EQ(FreeMessageNumber({"1.msg", "2.Msg", "3.MSG.TMP", "04.MSG", "x.MSG", "5", "WPMSG1.TMP"}), 3u);
  EXPECT_EQ(FreeMessageNumber({"1.MSG", "2.MS", "2.MSGX", "2.", ".MSG", "2.M$G", "12345678901.MSG"}), 2u);
  EXPECT_EQ(FreeMessageNumber({"4000000001.MSG", "4000000000.msg", "4000000003.MSG"}, 4000000000u),
            4000000004u);
}

// What killed runs left is removed; what a running writer holds, and every
// name that is not of the writer's own making, stays.
TEST(PendingFileTest, AbandonedTemporaryFilesGoAndHeldOnesStay) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  std::filesystem::create_directory("NETMAIL");
  PendingFile running("NETMAIL", "WPMSG");  // takes WPMSG1.TMP
  ASSERT_EQ(running.name(), "NETMAIL\\WPMSG1.TMP");
  struct Case {
    const char* name;
    bool removed;
  } cases[] = {
      {"WPMSG2.TMP", true}, {"wpmsg3.tmp", true}, {"WPMSG1234567.TMP", true},
      {"WPMSG.TMP", false}, {"WPMSGX.TMP", false}, {"WPMSG4.TMPX", false}, {"XWPMSG5.TMP", false},
      {"WPMSG6.MSG", false}, {"7.MSG", false}, {"WPMSG8", false}, {"WPST9", false},
  };
  for (const Case& c : cases) fixtures::WriteBytes(std::filesystem::path("NETMAIL") / c.name, "left");
  RemoveAbandonedPendingFiles("NETMAIL", "WPMSG");
  for (const Case& c : cases) {
    EXPECT_EQ(std::filesystem::exists(std::filesystem::path("NETMAIL") / c.name), !c.removed) << c.name;
  }
  EXPECT_TRUE(std::filesystem::exists("NETMAIL/WPMSG1.TMP"));

  RemoveAbandonedPendingFiles("NOSUCH", "WPMSG");  // no directory, nothing left behind
}

// Another program's clean-up may run at any moment of a publication, also
// between the choice of the name and the rename: the whole file stays held
// until it has its name, and so it is published, not taken for abandoned.
TEST(PendingFileTest, ACleanUpDuringThePublicationLeavesTheFileAlone) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  std::filesystem::create_directory("NETMAIL");
  for (bool grouped : {false, true}) {
    SCOPED_TRACE(grouped ? "in a group" : "alone");
    std::string final = grouped ? "NETMAIL\\2.MSG" : "NETMAIL\\1.MSG";
    PendingFile pending("NETMAIL", "WPMSG");
    pending.file().Write("whole");
    auto nameFor = [&] {
      RemoveAbandonedPendingFiles("NETMAIL", "WPMSG");
      return final;
    };
    EXPECT_EQ(grouped ? pending.PublishInGroup(nameFor) : pending.Publish(nameFor), final);
    EXPECT_EQ(fixtures::ReadBytes(std::filesystem::path("NETMAIL") / final.substr(8)), "whole");
  }
}

TEST(NetmailSettingsTest, TheSearchCanStartAboveOne) {
  EXPECT_EQ(FreeMessageNumber({}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"1.MSG"}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"2.MSG", "3.MSG"}, 2), 4u);
}

// What reaches the host when a file is published, alone or in a group: the
// writer of a group flushes the directory itself, once.
std::vector<std::string> operations;
host::Fault Record(host::FileOperation operation, std::string_view name) {
  if (operation == host::FileOperation::kFlush || operation == host::FileOperation::kRename) {
    operations.push_back((operation == host::FileOperation::kFlush ? "flush " : "rename ") + std::string(name));
  }
  return host::Fault::kNone;
}

TEST(PendingFileTest, PublishFlushesTheDirectoryAndPublishInGroupLeavesItToTheWriter) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  std::filesystem::create_directory("NETMAIL");
  operations.clear();
  host::InstallFaultHook(Record);
  {
    PendingFile alone("NETMAIL", "WPMSG");
    alone.file().Write("one");
    EXPECT_EQ(alone.Publish([] { return std::string("NETMAIL\\1.MSG"); }), "NETMAIL\\1.MSG");
    PendingFile grouped("NETMAIL", "WPMSG");
    grouped.file().Write("two");
    EXPECT_EQ(grouped.PublishInGroup([] { return std::string("NETMAIL\\2.MSG"); }), "NETMAIL\\2.MSG");
  }
  host::InstallFaultHook(nullptr);
  EXPECT_EQ(operations, (std::vector<std::string>{"flush NETMAIL\\WPMSG1.TMP", "rename NETMAIL\\WPMSG1.TMP",
                                                  "flush NETMAIL", "flush NETMAIL\\WPMSG1.TMP",
                                                  "rename NETMAIL\\WPMSG1.TMP"}));
  EXPECT_EQ(fixtures::ReadBytes("NETMAIL/2.MSG"), "two");
}

class MessageNumbersTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directory("NETMAIL"); }
  static void Take(std::uint64_t number, const char* extension = ".MSG") {
    fixtures::WriteBytes("NETMAIL/" + std::to_string(number) + extension, "a message");
  }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

// With nobody else writing, every number is the one the rule gives over a
// listing made just before it, though the search lists only once.
TEST_F(MessageNumbersTest, TheNumbersOfTheRuleWithOneListingARun) {
  struct Case {
    const char* what;
    std::vector<std::uint64_t> existing;
    std::uint32_t first;
  } const cases[] = {
      {"an empty directory", {}, 1},
      {"a gap under 50 is not reused", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 15}, 1},
      {"a gap of 50 or more is", {1, 60}, 1},
      {"a run that a later number cuts short", {1, 2, 3, 4, 5, 56}, 1},
      {"numbers spread like a mailer's", {3, 40, 89, 140, 141, 250, 290, 341}, 1},
      {"the search starting above one", {2, 3, 70}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all("NETMAIL");
    std::filesystem::create_directory("NETMAIL");
    for (std::uint64_t n : c.existing) Take(n);
    MessageNumbers numbers("NETMAIL", c.first, false);
    for (int k = 0; k < 120; ++k) {
      std::uint32_t rule = FreeMessageNumber(host::ListDirectory("NETMAIL"), c.first);
      std::uint32_t given = numbers.FindFreeMessageNumber();
      ASSERT_EQ(given, rule) << "message " << k;
      Take(given);
    }
  }
}

// Another program writing meanwhile: its file, in the case the run writes,
// is seen before a number whose run of 50 it falls in is given.
TEST_F(MessageNumbersTest, AFileWrittenMeanwhileIsSeenBeforeItsNeighboursAreUsed) {
  Take(1);
  MessageNumbers numbers("NETMAIL", 1, true);
  EXPECT_EQ(numbers.FindFreeMessageNumber(), 2u);  // the listing is made here
  Take(2, ".msg");
  Take(40, ".msg");  // the mailer's, after the listing
  EXPECT_EQ(numbers.FindFreeMessageNumber(), 41u);
  Take(41, ".msg");
  Take(95, ".msg");
  Take(91, ".msg");
  EXPECT_EQ(numbers.FindFreeMessageNumber(), 96u);  // past both
  EXPECT_EQ(numbers.FindFreeMessageNumber(), 97u);  // a number given counts as taken
}

TEST_F(MessageNumbersTest, NoNumberBeyondTheLargestIsGiven) {
  MessageNumbers numbers("NETMAIL", std::numeric_limits<std::uint32_t>::max(), false);
  EXPECT_EQ(numbers.FindFreeMessageNumber(), std::numeric_limits<std::uint32_t>::max());
  EXPECT_EQ(testing::ErrorNumberOf([&] { numbers.FindFreeMessageNumber(); }), 6);
}

TEST_F(MessageNumbersTest, AMissingDirectoryIsPathNotFound) {
  MessageNumbers numbers("NOSUCHDIR", 1, false);
  EXPECT_EQ(testing::ErrorNumberOf([&] { numbers.FindFreeMessageNumber(); }), 76);
}

}  // namespace
}  // namespace wirepost
