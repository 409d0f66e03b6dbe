/*
 * Checks DecodeNetmail on hand-built messages: Header lays the same names and addresses into a
 * header with the case's attribute word, the case adds a text, and the loop looks for each
 * expected line anywhere in the result. The order of the lines and any extra ones are therefore
 * not checked.
 */
#include "netmail/readable_message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "netmail/stored_message.h"

namespace wirepost {
namespace {

// The zone and point words stay 0, so a zone or point in the output can come only from the kludge
// lines.
std::string Header(std::uint16_t attribute) {
  std::string m(kNetmailHeaderSize, '\0');
  // Low byte first: 567 is 0x0237 and is stored as 37 02.
  auto word = [&](std::size_t at, unsigned v) {
    m[at] = static_cast<char>(v & 0xFF);
    m[at + 1] = static_cast<char>(v >> 8);
  };
  // Each count equals the length of its text, so replace overwrites in place and the later offsets
  // still hold.
  m.replace(kFromUserNameOffset, 5, "Mike\x8e");  // code page 437 "Ä"
  m.replace(kToUserNameOffset, 4, "UUCP");
  m.replace(kNetmailSubjectOffset, 2, "Hi");
  word(kOrigNetOffset, 234);
  word(kOrigNodeOffset, 567);
  word(kDestNetOffset, 1);
  word(kDestNodeOffset, 31);
  word(kAttributeOffset, attribute);
  return m;
}

TEST(NetmailDecodeTest, NamesFieldsAttributesAndFullAddresses) {
  struct Case {
    const char* name;
    std::string message;
    std::vector<std::string> shown;
  } cases[] = {
      {"no kludges: net/node from the header",
       Header(kAttrPrivate | kAttrCrash) + "Hello\r",
       {"From:       MikeÄ, 234/567\n", "To:         UUCP, 1/31\n", "Subject:    Hi\n",
        "Attributes: Private Crash (0x0003)\n", "  | Hello\n"}},
      {"INTL, FMPT and TOPT give zones and points",
       Header(kAttrKillSent | kAttrLocal | kAttrHold) + "\x01INTL 1:1/31 1:234/567\r\x01" "FMPT 8\r\x01TOPT 2\rBody\r",
       {"From:       MikeÄ, 1:234/567.8\n", "To:         UUCP, 1:1/31.2\n",
        "Attributes: KillSent Local HoldForPickup (0x0380)\n", "  | ^AINTL 1:1/31 1:234/567\n", "  | Body\n"}},
      {"every other bit by name", Header(0x0004 | 0x0008 | 0x0010 | 0x8000),
       {"Attributes: Recd Sent FileAttached FileUpdateReq (0x801C)\n"}},
  };
  for (const Case& c : cases) {
    std::optional<std::string> shown = DecodeNetmail(c.message);
    ASSERT_TRUE(shown) << c.name;
    for (const std::string& line : c.shown) EXPECT_NE(shown->find(line), std::string::npos) << c.name << ": " << line << *shown;
  }
  // At 189 bytes the last header word is cut in half.
  EXPECT_FALSE(DecodeNetmail(std::string(kNetmailHeaderSize - 1, '\0')));
}

}  // namespace
}  // namespace wirepost
