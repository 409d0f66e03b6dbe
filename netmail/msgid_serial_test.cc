#include "netmail/msgid_serial.h"

#include <filesystem>
#include <cstdio>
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

// The Internet gateway's serials run ahead of the clock in a burst, by a
// minute at most, and a lost state starts past any serial of that minute.
TEST(MsgidSerialTest, TheGatewaysSerialsMayLeadTheClockByAMinute) {
  testing::TempDir dir;
  testing::ScopedChdir cd(dir.path());
  const std::uint32_t lead = kGatewayMostLead;
  auto keep = [](std::uint32_t serial) {
    char kept[16];
    std::snprintf(kept, sizeof kept, "%08X\r\n", serial);
    fixtures::WriteBytes(kGatewayMsgidStateFile, kept);
  };
  std::uint32_t clock = SerialClock(host::UnixTimeMilliseconds());
  keep(clock - 10);
  std::uint32_t first = TakeMsgidSerials(kGatewayMsgidStateFile, 1000, lead);  // a burst: no waiting
  EXPECT_GE(first, clock);
  EXPECT_LE(first + 999 - SerialClock(host::UnixTimeMilliseconds()), lead);
  EXPECT_EQ(TakeMsgidSerials(kGatewayMsgidStateFile, 1, lead), first + 1000);
  char kept[16];
  std::snprintf(kept, sizeof kept, "%08X\r\n", first + 1000);
  EXPECT_EQ(fixtures::ReadBytes(kGatewayMsgidStateFile), kept);

  // Lost: past anything a minute ahead of the clock could have given.
  std::filesystem::remove(kGatewayMsgidStateFile);
  clock = SerialClock(host::UnixTimeMilliseconds());
  std::uint32_t afterLoss = TakeMsgidSerials(kGatewayMsgidStateFile, 1, lead);
  EXPECT_GT(afterLoss, clock + lead);
  EXPECT_LE(afterLoss - SerialClock(host::UnixTimeMilliseconds()), lead);
  // wirepost's own serials stay in their own file, never ahead of the clock.
  EXPECT_FALSE(std::filesystem::exists(kMsgidStateFile));
}

}  // namespace
}  // namespace wirepost
