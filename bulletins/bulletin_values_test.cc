/*
 * Checks the derivation of bulletin values through DeriveBulletinValues alone, so the rules are
 * tested together with the order in which they feed each other. Each case starts from the same
 * valid inputs, changes what it is about and compares one text. Separate tests cover the blank tip
 * lines and the error raised for dates that are missing or too short.
 */
#include "bulletins/bulletin_values.h"

#include <functional>

#include <gtest/gtest.h>

#include "host/fatal_error.h"

namespace wirepost {
namespace {

// A complete set of inputs that derives without error, so a case states only its difference.
// Changing a default here also changes the expected texts of the cases that leave it alone.
struct Inputs {
  // The address is given in the order zone, net, node, point, which is why the plain case expects
  // "@f12.n250.z2". The derivation reads these numbers and not the address text beside them.
  BulletinGatewayLines gateway{.bbsName = "The Sample Board BBS",
                               .conference = 7,
                               .ownAddressText = "2:250/12",
                               .ownAddress = {2, 250, 12, 0}};
  BulletinConfig config{.activityName = "C:\\SF\\BULLETIN\\INETMAIL",
                        .tipsName = "C:\\SF\\BULLETIN\\INETTIPS",
                        .addressSuffix = "fidonet.org"};
  LogTotals totals{.startDateText = "03-05-95", .endDateText = "12-21-95", .sent = 19, .received = 1234};
};

std::string Blanks(std::size_t n) { return std::string(n, ' '); }

// Table of single changes and the exact text each must give, blanks included. The blank counts
// follow from the field widths: "@f12.n250.z2.fidonet.org" has 24 characters, so 33 blanks fill
// the field of 57.
TEST(BulletinValuesTest, EachValueByItsRule) {
  const std::string longName = "The Sample Board BBS of Springfield, Where The Modems Hum!!!";
  // Stops the test if the sample name is edited to another length. With 57 characters or fewer,
  // the case for cutting would pass without anything being cut.
  ASSERT_EQ(longName.size(), 60u);
  // The derived address and its dot take 13 characters, so 44 of these 60 fit into the field of
  // 57.
  const std::string domain60 = std::string(60, 'd');

  using Field = std::function<std::string(const BulletinValues&)>;
  // Each reader below picks one text out of the result, which lets a case compare a single value
  // and ignore the rest.
  const Field bbsName = [](auto& v) { return v.bbsName; };
  const Field bbsNameTrimmed = [](auto& v) { return v.bbsNameTrimmed; };
  const Field label = [](auto& v) { return v.conferenceLabel; };
  const Field address = [](auto& v) { return v.internetAddress; };
  const Field heading = [](auto& v) { return v.tipsHeading; };
  const Field sent = [](auto& v) { return v.sentTotal; };
  const Field received = [](auto& v) { return v.receivedTotal; };
  // Both dates are joined with a bar so that one case can check the pair and would notice if they
  // were swapped.
  const Field dates = [](auto& v) { return v.startDate + "|" + v.endDate; };
  // Joined for the same reason: cutting one name at its dot must leave the other as it was.
  const Field bases = [](auto& v) { return v.activityBase + "|" + v.tipsBase; };
  // The flag becomes a word so that it fits the same string comparison as the other values.
  const Field welcome = [](auto& v) { return std::string(v.welcomeMode ? "welcome" : "plain"); };

  struct Case {
    const char* what;
    // Edits a fresh copy of the inputs. Lambdas that capture by reference use the sample strings
    // above, which live until the test ends.
    std::function<void(Inputs&)> change;
    Field field;
    std::string expected;
  } cases[] = {
      {"a name of 60 is cut to 57", [&](Inputs& in) { in.gateway.bbsName = longName; }, bbsName,
       longName.substr(0, 57)},
      {"a name of 10 is padded to 57", [](Inputs& in) { in.gateway.bbsName = "Ten Chars!"; }, bbsName,
       "Ten Chars!" + Blanks(47)},
      {"leading blanks stay in BbsName", [](Inputs& in) { in.gateway.bbsName = "   Indented"; }, bbsName,
       "   Indented" + Blanks(46)},
      {"and go in BbsNameTrimmed, its padding kept", [](Inputs& in) { in.gateway.bbsName = "   Indented"; },
       bbsNameTrimmed, "Indented" + Blanks(46)},
      {"and in TipsHeading", [](Inputs& in) { in.gateway.bbsName = "   Indented"; }, heading,
       Blanks(26) + "Indented   Conference #7"},
      {"conference 5", [](Inputs& in) { in.gateway.conference = 5; }, label, "  Conference #5"},
      {"conference 12", [](Inputs& in) { in.gateway.conference = 12; }, label, " Conference #12"},
      {"conference 123", [](Inputs& in) { in.gateway.conference = 123; }, label, "Conference #123"},
      {"conference 4567 shows its first three digits", [](Inputs& in) { in.gateway.conference = 4567; }, label,
       "Conference #456"},
      {"a negative conference keeps its sign", [](Inputs& in) { in.gateway.conference = -5; }, label,
       " Conference #-5"},
      {"an address without a point", [](Inputs&) {}, address, "@f12.n250.z2.fidonet.org" + Blanks(33)},
      {"an address with point 3", [](Inputs& in) { in.gateway.ownAddress.point = 3; }, address,
       "@p3.f12.n250.z2.fidonet.org" + Blanks(30)},
      {"point 7 leaves the node as it is", [](Inputs& in) { in.gateway.ownAddress.point = 7; }, address,
       "@p7.f12.n250.z2.fidonet.org" + Blanks(30)},
      {"negative numbers keep their signs", [](Inputs& in) { in.gateway.ownAddress = {-2, 250, -12, 0}; },
       address, "@f-12.n250.z-2.fidonet.org" + Blanks(31)},
      {"line 3 beginning with @ replaces the derived address",
       [](Inputs& in) { in.config.addressSuffix = "@sample.example.com"; }, address,
       "@sample.example.com" + Blanks(38)},
      {"line 3 beginning with % replaces it too", [](Inputs& in) { in.config.addressSuffix = "%gw.example"; },
       address, "%gw.example" + Blanks(46)},
      {"an empty line 3 leaves a trailing dot", [](Inputs& in) { in.config.addressSuffix = ""; }, address,
       "@f12.n250.z2." + Blanks(44)},
      {"a suffix over 57 is cut to 57", [&](Inputs& in) { in.config.addressSuffix = domain60; }, address,
       "@f12.n250.z2." + domain60.substr(0, 44)},
      {"a sum of 19 gets two blanks in front", [](Inputs&) {}, sent, "  19"},
      {"a sum of 0", [](Inputs& in) { in.totals.sent = 0; }, sent, "   0"},
      {"a received sum of 12345 shows its first four digits", [](Inputs& in) { in.totals.received = 12345; },
       received, "1234"},
      {"a sum beyond 32 bits shows its first four digits too",
       [](Inputs& in) { in.totals.received = 5'678'901'234; }, received, "5678"},
      {"dates get their slashes", [](Inputs&) {}, dates, "03/05/95|12/21/95"},
      {"a date text of six or seven characters is kept",
       [](Inputs& in) {
         // Six characters, the shortest text accepted: the second slash replaces the last one. The
         // stop date below has seven, and its single year digit is kept.
         in.totals.startDateText = "03-05-";
         in.totals.endDateText = "12-21-9";
       },
       dates, "03/05/|12/21/9"},
      {"ACTIVITY.TXT is cut before its dot", [](Inputs& in) { in.config.activityName = "ACTIVITY.TXT"; }, bases,
       "ACTIVITY|C:\\SF\\BULLETIN\\INETTIPS"},
      {"a dot in a directory cuts there too", [](Inputs& in) { in.config.tipsName = "C:\\BBS.DIR\\TIPS"; }, bases,
       "C:\\SF\\BULLETIN\\INETMAIL|C:\\BBS"},
      {"an activity name of Welcome2 is WelcomeMode", [](Inputs& in) { in.config.activityName = "Welcome2"; },
       welcome, "welcome"},
      {"WELCOME in any case anywhere", [](Inputs& in) { in.config.activityName = "C:\\SF\\myWeLcOmEbull"; },
       welcome, "welcome"},
      {"but a WELCOME in the tips name is not", [](Inputs& in) { in.config.tipsName = "WELCOME"; }, welcome,
       "plain"},
      {"nor one after the activity name's dot", [](Inputs& in) { in.config.activityName = "NEWS.WELCOME"; },
       welcome, "plain"},
      {"the heading is at least 50 characters", [](Inputs&) {}, heading,
       Blanks(14) + "The Sample Board BBS   Conference #7"},
      {"a long name's heading takes 49 of it, trailing blanks removed",
       [&](Inputs& in) { in.gateway.bbsName = std::string(48, 'N') + "   tail"; }, heading,
       std::string(48, 'N') + "   Conference #7"},
      {"and grows to at most 65", [&](Inputs& in) { in.gateway.bbsName = longName; }, heading,
       longName.substr(0, 49) + "   Conference #7"},
  };
  for (const Case& c : cases) {
    // Made anew in each round, so no case sees the change of an earlier one.
    Inputs in;
    c.change(in);
    // The case's description is printed on failure, since the line number is the same for the
    // whole table.
    EXPECT_EQ(c.field(DeriveBulletinValues(in.gateway, in.config, in.totals)), c.expected) << c.what;
  }
}

// DeriveBulletinValues sets each tip line to a full 40 blanks rather than leaving it empty, so the
// lines have their width even before a tip is filled in.
TEST(BulletinValuesTest, TheTipLinesStartBlank) {
  Inputs in;
  BulletinValues v = DeriveBulletinValues(in.gateway, in.config, in.totals);
  for (const std::string& line : v.tipLines) EXPECT_EQ(line, Blanks(40));
}

// Each case has one date that is too short and one that is valid, so the error can come from
// either the start or the stop check. "12-21" has five characters, one below the minimum.
TEST(BulletinValuesTest, ALogWithoutAStartOrStopDateIsRunTimeErrorFive) {
  struct Case {
    const char* what;
    LogTotals totals;
  } cases[] = {
      {"no start line", {.startDateText = "", .endDateText = "12-21-95"}},
      {"no stop line", {.startDateText = "03-05-95", .endDateText = ""}},
      {"a stop line that ends within its date", {.startDateText = "03-05-95", .endDateText = "12-21"}},
      {"a start line that ends before the second slash", {.startDateText = "03", .endDateText = "12-21-95"}},
  };
  for (const Case& c : cases) {
    Inputs in;
    // Replaces the totals as a whole; the two sums are not named in the cases and are therefore 0,
    // which plays no part in the date checks.
    in.totals = c.totals;
    // Stays 0 when nothing is thrown, so a derivation that wrongly succeeds fails the comparison
    // below.
    int error = 0;
    try {
      DeriveBulletinValues(in.gateway, in.config, in.totals);
    } catch (const FatalError& e) {
      // A fatal error of another kind becomes -1, so its number cannot be mistaken for the
      // expected run-time error.
      error = e.kind() == FatalError::Kind::kRunTime ? e.number() : -1;
    }
    EXPECT_EQ(error, err::kIllegalFunctionCall) << c.what;
  }
}

}  // namespace
}  // namespace wirepost
