#include "netmail/publication.h"

#include <filesystem>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

TEST(NetmailSettingsTest, TheSearchCanStartAboveOne) {
  EXPECT_EQ(FreeMessageNumber({}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"1.MSG"}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"2.MSG", "3.MSG"}, 2), 4u);
}

}  // namespace
}  // namespace wirepost
