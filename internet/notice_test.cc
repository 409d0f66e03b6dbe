/*
 * Builds notices from made-up headers and checks who gets them and what they say. One test
 * compares a complete text, so a change to the wording, the wrapping or the number of quoted lines
 * shows there; the other covers senders who cannot be answered.
 */
#include "internet/notice.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

TEST(NoticeTest, TheCallerHearsWhyWithTheAddressAndTheFirstLines) {
  StoredMessageHeader header{.fromUserName = "Mike Waters", .subject = "Lunch"};
  std::vector<std::string> body;
  // Two lines more than the ten that are quoted, so the cut is tested as well.
  for (int i = 1; i <= 12; ++i) body.push_back("line " + std::to_string(i));
  BbsNetmail n = NoticeFor(header, "jdoe at example", body, NoMailbox("jdoe at example"), "Sam Sysop",
                           {2026, 12, 24, 1, 2, 3});
  EXPECT_EQ(n.fromUserName, "Sam Sysop");
  EXPECT_EQ(n.toUserName, "Mike Waters");
  EXPECT_EQ(n.subject, "Not sent: Lunch");
  EXPECT_EQ(n.replyAddress, "");
  EXPECT_EQ(n.text,
            "Your message to jdoe at example could not be sent.\r\r"
            "\"jdoe at example\" is not an Internet mail address. An address has a name, \"@\"\r"
            "and a domain, such as jdoe@example.com.\r\r"
            "The message began:\r> line 1\r> line 2\r> line 3\r> line 4\r> line 5\r> line 6\r> line 7\r"
            "> line 8\r> line 9\r> line 10\r\r-- Sam Sysop, for the Internet gateway\r");
  // Without the cast, bytes from 128 up would be negative where char is signed and fail the check.
  for (char c : n.text) EXPECT_TRUE(c == '\r' || static_cast<unsigned char>(c) >= 32) << int(c);
}

TEST(NoticeTest, AMessageWithoutAUsableSenderNameGoesToTheSysop) {
  // The second name is empty once its controls are stripped, and the third holds an "@".
  for (const char* name : {"", "\x01\x02", "jdoe@example.com"}) {
    BbsNetmail n = NoticeFor({.fromUserName = name, .subject = "x\r\x01y"}, "", {}, BrokenFile("no To: line"),
                             "Sysop", {});
    EXPECT_EQ(n.toUserName, "Sysop") << name;
    EXPECT_EQ(n.subject, "Not sent: xy");
    EXPECT_NE(n.text.find("The message file is damaged (no To: line)"), std::string::npos) << n.text;
  }
}

}  // namespace
}  // namespace wirepost
