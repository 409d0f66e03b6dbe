/*
 * Pins the stored message's layout from both sides: bytes typed by hand are read into fields and
 * built back, and texts are split into kludges and lines. The sample header is typed rather than
 * built, so a mistake shared by reader and builder still shows.
 */
#include "netmail/stored_message.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testing/bytes.h"

namespace wirepost {
namespace {

std::string Nul(std::size_t n) { return std::string(n, '\0'); }

// The header of a message from another program, typed from the layout
// table: every word differs, so a field read from the wrong offset shows.
TEST(StoredMessageTest, TheHeaderIsReadFieldByFieldAndBuiltBackByteForByte) {
  // The texts fill their fields with 16 + 20, 11 + 25, 9 + 63 and 19 + 1 bytes; 13 words follow,
  // 190 bytes in all. The words need the explicit count of 26, as a plain literal would end at its
  // first NUL.
  std::string bytes = "jdoe@example.com" + Nul(20) + "Mike Waters" + Nul(25) + "Re: Lunch" + Nul(63) +
                      "21 Dec 95  10:11:12" + Nul(1) +
                      std::string("\x01\x00" "\x02\x00" "\x03\x00" "\x04\x00" "\x05\x00" "\x06\x00"
                                  "\x07\x00" "\x08\x00" "\x09\x00" "\x0a\x00" "\x0b\x00" "\x01\x81" "\x0d\x00",
                                  26);
  ASSERT_EQ(bytes.size(), kNetmailHeaderSize);
  std::optional<StoredMessageHeader> h = ReadStoredMessageHeader(bytes + "text");
  ASSERT_TRUE(h);
  EXPECT_EQ(h->fromUserName, "jdoe@example.com");
  EXPECT_EQ(h->toUserName, "Mike Waters");
  EXPECT_EQ(h->subject, "Re: Lunch");
  EXPECT_EQ(h->dateTime, "21 Dec 95  10:11:12");
  const std::uint16_t words[] = {h->timesRead, h->destNode, h->origNode, h->cost,      h->origNet,
                                 h->destNet,   h->destZone, h->origZone, h->destPoint, h->origPoint,
                                 h->replyTo};
  // These words hold 1 to 11 in file order, so a wrong value tells which word was read instead.
  for (std::size_t i = 0; i < std::size(words); ++i) EXPECT_EQ(words[i], i + 1) << "word " << i;
  EXPECT_EQ(h->attribute, 0x8101);
  EXPECT_EQ(h->nextReply, 13);
  EXPECT_EQ(testing::HexDiff(bytes, BuildStoredMessageHeader(*h)), "");

  EXPECT_FALSE(ReadStoredMessageHeader(bytes.substr(0, kNetmailHeaderSize - 1)));
  // A name of the full width has no NUL; one longer is cut.
  StoredMessageHeader wide;
  // Byte 36 is the first of toUserName: a NUL there shows that the four extra characters did not
  // run into the next field.
  wide.fromUserName = std::string(40, 'n');
  EXPECT_EQ(BuildStoredMessageHeader(wide).substr(0, 37), std::string(36, 'n') + '\0');
  EXPECT_EQ(ReadStoredMessageHeader(BuildStoredMessageHeader(wide))->fromUserName, std::string(36, 'n'));
}

TEST(StoredMessageTest, TheTextSplitsIntoKludgesAndLines) {
  // "\x01" and "FMPT" are separate literals because F is a hex digit and would join the escape.
  // The NUL case gives its length of 14 so that the bytes after the NUL reach SplitMessageText.
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> kludges, lines;
  } cases[] = {
      {"the gateway's own", "\x01INTL 1:1/31 1:234/567\r\x01" "FMPT 8\rTo: a@b\r\rHi\r\r * Sent via Wirepost\r\n",
       {"INTL 1:1/31 1:234/567", "FMPT 8"}, {"To: a@b", "", "Hi", "", " * Sent via Wirepost"}},
      {"a signature with host line ends", "Hi\r-- \nBob\n", {}, {"Hi", "-- ", "Bob"}},
      {"a kludge after the body", "Hi\r\x01Via 1:1/31\r", {"Via 1:1/31"}, {"Hi"}},
      {"the text ends at a NUL", std::string("Hi\rthere\0junk\r", 14), {}, {"Hi", "there"}},
      {"an empty text", "", {}, {}},
      {"a last line without its end", "a\rb", {}, {"a", "b"}},
  };
  for (const Case& c : cases) {
    MessageText split = SplitMessageText(c.text);
    EXPECT_EQ(split.kludges, c.kludges) << c.what;
    EXPECT_EQ(split.lines, c.lines) << c.what;
  }
}

}  // namespace
}  // namespace wirepost
