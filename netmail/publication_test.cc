#include "netmail/publication.h"

#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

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

TEST(NetmailSettingsTest, TheSearchCanStartAboveOne) {
  EXPECT_EQ(FreeMessageNumber({}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"1.MSG"}, 2), 2u);
  EXPECT_EQ(FreeMessageNumber({"2.MSG", "3.MSG"}, 2), 4u);
}

}  // namespace
}  // namespace wirepost
