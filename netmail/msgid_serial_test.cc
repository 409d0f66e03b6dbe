#include "netmail/msgid_serial.h"

#include <filesystem>
#include <set>

#include <gtest/gtest.h>

#include "host/host.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

TEST(MsgidSerialTest, StateAndClock) {
  EXPECT_EQ(ParseMsgidState("0000ABCD\r\n"), 0xABCDu);
  EXPECT_EQ(ParseMsgidState("ffffffff"), 0xFFFFFFFFu);
  EXPECT_EQ(ParseMsgidState("ABCD"), std::nullopt);
  EXPECT_EQ(ParseMsgidState("0000ABCG"), std::nullopt);
  EXPECT_EQ(ParseMsgidState(""), std::nullopt);
  EXPECT_EQ(SerialClock(1000), 32u);
  EXPECT_EQ(SerialClock(1031), 32u);
  EXPECT_EQ(SerialClock(1032), 33u);
}

TEST(MsgidSerialTest, SerialsNeverRepeatAcrossRunsOrALostStateFile) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  std::set<std::uint32_t> seen;
  std::uint32_t previous = 0;
  for (int round = 0; round < 3; ++round) {
    for (int i = 0; i < 8; ++i) {  // faster than the clock ticks
      std::uint32_t serial = TakeMsgidSerial();
      EXPECT_TRUE(seen.insert(serial).second) << serial;
      EXPECT_LE(serial, SerialClock(host::UnixTimeMilliseconds())) << "ahead of the clock";
      if (previous != 0) {
        EXPECT_GT(serial, previous);
      }
      previous = serial;
    }
    char kept[16];
    std::snprintf(kept, sizeof kept, "%08X\r\n", previous);
    EXPECT_EQ(fixtures::ReadBytes(kMsgidStateFile), kept);
    if (round == 0) std::filesystem::remove(kMsgidStateFile);            // lost
    if (round == 1) fixtures::WriteBytes(kMsgidStateFile, "garbage\r\n");  // damaged
  }

  // A clock set back far: the serials count on from the kept one.
  char ahead[16];
  std::snprintf(ahead, sizeof ahead, "%08X\r\n", previous + 100000);
  fixtures::WriteBytes(kMsgidStateFile, ahead);
  EXPECT_EQ(TakeMsgidSerial(), previous + 100001);
}

}  // namespace
}  // namespace wirepost
