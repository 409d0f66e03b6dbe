/*
 * Writes WIREPOST.CFG files and compares what the two loaders return, or the error they end with,
 * against the expected value. Cases for the gateway's nine lines are built from kValid by changing
 * a line, so that a failure points at the rule of that line. The loaders take no path and look in
 * the working directory, so the fixture moves into a temporary one before a test body runs.
 */
#include "netmail/gateway_config.h"

#include <functional>

#include <gtest/gtest.h>

#include "host/fatal_error.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/spitfire_fixture.h"

namespace wirepost {
namespace {

using testing::ErrorOf;

using Lines = std::vector<std::string>;

const Lines kValid = {"The Sample Board BBS", "C:\\SF\\", "7", "1:234/567", "1:1/31",
                      "crash", "yes", "C:\\FD\\NETMAIL", "ActUp"};

// The line number counts from 1, as in the table of the header, so With(4, ...) changes lines[3].
// Numbers outside 1 to 9 index past the vector, which operator[] does not check.
Lines With(std::size_t line, std::string text) {
  Lines lines = kValid;
  lines[line - 1] = std::move(text);
  return lines;
}

class GatewayConfigTest : public ::testing::Test {
 protected:
  GatewayConfig Load(const Lines& lines) {
    fixtures::WriteTextFile("WIREPOST.CFG", lines);
    return LoadGatewayConfig();
  }
  // Must stay above cd_: members are initialised in the order of their declaration, and cd_ needs
  // the path of dir_.
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(GatewayConfigTest, ReadsTheNineLines) {
  GatewayConfig c = Load(kValid);
  EXPECT_EQ(c.bbsName, "The Sample Board BBS");
  EXPECT_EQ(c.spitfireDir, "C:\\SF");
  EXPECT_EQ(c.conference, "07");
  EXPECT_EQ(c.ownAddressText, "1:234/567");
  EXPECT_EQ(c.ownAddress, (FidoAddress{1, 234, 567, 0}));
  EXPECT_EQ(c.gatewayAddressText, "1:1/31");
  EXPECT_EQ(c.gatewayAddress, (FidoAddress{1, 1, 31, 0}));
  EXPECT_EQ(c.flavour, "CRASH");
  EXPECT_TRUE(c.setSecondFlag);
  EXPECT_EQ(c.netmailDir, "C:\\FD\\NETMAIL");
  EXPECT_TRUE(c.actup);
}

TEST_F(GatewayConfigTest, EachLineIsTakenByItsRule) {
  std::string fifty = "A Board Whose Name Runs On Past Forty Characters!!";
  ASSERT_EQ(fifty.size(), 50u);
  struct Case {
    Lines lines;
    // Picks the field to compare. The booleans are turned into "T" or "F" so that one table of
    // strings serves all the fields.
    std::function<std::string(const GatewayConfig&)> field;
    std::string expected;
  } cases[] = {
      {With(1, fifty), [](auto& c) { return c.bbsName; }, fifty.substr(0, 40)},
      {With(1, "Board" + std::string(35, ' ') + "X"), [](auto& c) { return c.bbsName; }, "Board"},
      {With(1, "  Board   "), [](auto& c) { return c.bbsName; }, "  Board"},
      {With(2, "C:\\SF"), [](auto& c) { return c.spitfireDir; }, "C:\\SF"},
      {With(2, "C:\\SF\\   "), [](auto& c) { return c.spitfireDir; }, "C:\\SF"},
      {With(2, "C:\\SF\\\\"), [](auto& c) { return c.spitfireDir; }, "C:\\SF\\"},
      {With(2, "\\"), [](auto& c) { return c.spitfireDir; }, ""},
      {With(6, "Hold "), [](auto& c) { return c.flavour; }, "HOLD"},
      {With(6, " crash"), [](auto& c) { return c.flavour; }, " CRASH"},
      {With(7, "YES"), [](auto& c) { return std::string(c.setSecondFlag ? "T" : "F"); }, "T"},
      {With(7, " YES"), [](auto& c) { return std::string(c.setSecondFlag ? "T" : "F"); }, "F"},
      {With(7, "YESS"), [](auto& c) { return std::string(c.setSecondFlag ? "T" : "F"); }, "F"},
      {With(8, "C:\\FD\\NETMAIL\\"), [](auto& c) { return c.netmailDir; }, "C:\\FD\\NETMAIL"},
      {With(8, "D:"), [](auto& c) { return c.netmailDir; }, "D:"},
      {With(9, "actup"), [](auto& c) { return std::string(c.actup ? "T" : "F"); }, "T"},
      {With(9, "UUCP"), [](auto& c) { return std::string(c.actup ? "T" : "F"); }, "F"},
      {With(5, "2:345/67.8"), [](auto& c) { return c.gatewayAddressText; }, "2:345/67.8"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.field(Load(c.lines)), c.expected) << ::testing::PrintToString(c.lines);
  }
}

TEST_F(GatewayConfigTest, TheConferenceNumberIsWrittenBackWithTwoCharactersAtLeast) {
  struct Case {
    const char* line;
    const char* text;
  } cases[] = {
      {"7", "07"},   {"12", "12"},   {"123", "123"}, {"", "00"},     {"  7", "07"},
      {"007", "07"}, {"+7", "07"},   {"-3", "-3"},   {"7.5", "7.5"}, {"7.0", "07"},
      {"7 cats", "07"}, {"cats", "00"}, {"-0", "00"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ConferenceText(c.line), c.text) << c.line;
    EXPECT_EQ(Load(With(3, c.line)).conference, c.text) << c.line;
  }
}

TEST_F(GatewayConfigTest, ErrorsComeInTheirOrder) {
  struct Case {
    const char* what;
    std::function<void()> prepare;
    // "#62" stands for run-time error 62, and an empty text for a load that ends without an error.
    std::string error;
  } cases[] = {
      {"no file", [] {}, "WIREPOST.CFG is missing!"},
      {"eight lines", [] { fixtures::WriteTextFile("WIREPOST.CFG", Lines(kValid.begin(), kValid.end() - 1)); }, "#62"},
      {"empty file", [] { fixtures::WriteBytes("WIREPOST.CFG", ""); }, "#62"},
      {"line 4 bad", [] { fixtures::WriteTextFile("WIREPOST.CFG", With(4, "1:234")); }, kIllegalAddressLine4},
      {"line 5 bad", [] { fixtures::WriteTextFile("WIREPOST.CFG", With(5, "1/31")); }, kIllegalAddressLine5},
      {"both bad", [] { Lines l = With(4, ":1/2"); l[4] = "x"; fixtures::WriteTextFile("WIREPOST.CFG", l); }, kIllegalAddressLine4},
      {"lines after the ninth are ignored", [] { Lines l = kValid; l.push_back("junk"); fixtures::WriteTextFile("WIREPOST.CFG", l); }, ""},
  };
  for (const Case& c : cases) {
    // Clears what the previous case left, so that a case sees its own file or none. Removing a
    // file that does not exist is no error for std::filesystem::remove, which the first case
    // relies on.
    std::filesystem::remove("WIREPOST.CFG");
    c.prepare();
    EXPECT_EQ(ErrorOf([] { LoadGatewayConfig(); }), c.error) << c.what;
  }
}

TEST_F(GatewayConfigTest, TheBulletinGeneratorReadsLinesOneToFourWhole) {
  std::string fifty(50, 'N');
  // Four lines are enough here, though LoadGatewayConfig would end with error 62. The 50-character
  // name must come back whole, without its two trailing blanks.
  fixtures::WriteTextFile("WIREPOST.CFG", {fifty + "  ", "unused", "7", "2:345/67.8"});
  BulletinGatewayLines b = LoadBulletinGatewayLines();
  EXPECT_EQ(b.bbsName, fifty);
  EXPECT_EQ(b.conference, 7);
  EXPECT_EQ(b.ownAddress, (FidoAddress{2, 345, 67, 8}));

  struct Case {
    const char* line3;
    // The marker lies outside the 16-bit range, so it cannot be mistaken for a conference number.
    // 2.5 and 3.5 go to the even neighbours 2 and 4, and 32767 is the last value that fits.
    int conference;  // -99999: run-time error 6
  } cases[] = {{"2.5", 2}, {"3.5", 4}, {"-7", -7}, {"", 0}, {"32767", 32767},
               {"32768", -99999}, {"123456789012345678901234567890", -99999}};
  for (const Case& c : cases) {
    fixtures::WriteTextFile("WIREPOST.CFG", {"BBS", "", c.line3, "1:2/3"});
    if (c.conference == -99999) {
      EXPECT_EQ(ErrorOf([] { LoadBulletinGatewayLines(); }), "#6") << c.line3;
    } else {
      EXPECT_EQ(LoadBulletinGatewayLines().conference, c.conference) << c.line3;
    }
  }

  fixtures::WriteTextFile("WIREPOST.CFG", {"BBS", "", "7"});
  EXPECT_EQ(ErrorOf([] { LoadBulletinGatewayLines(); }), "#62");
  // "1:2" has no node part, so the address check fails although there are enough lines.
  fixtures::WriteTextFile("WIREPOST.CFG", {"BBS", "", "7", "1:2", "not read"});
  EXPECT_EQ(ErrorOf([] { LoadBulletinGatewayLines(); }), kIllegalAddressLine4);
  std::filesystem::remove("WIREPOST.CFG");
  EXPECT_EQ(ErrorOf([] { LoadBulletinGatewayLines(); }), kConfigMissing);
}

}  // namespace
}  // namespace wirepost
