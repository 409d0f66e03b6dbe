/*
 * Checks the choice of a tip, from the index formula up to whole files. TipIndex is tried alone
 * with given fractions, and ClockSeededRandom for its range and for how it follows the clock. The
 * tests of ChooseTip go through Chosen, which writes MAILTIPS.TXT in a temporary directory and
 * passes a FixedRandom, so that the test and not the clock decides which tip comes up.
 */
#include "bulletins/mail_tips.h"

#include <functional>
#include <set>

#include <gtest/gtest.h>

#include "host/fatal_error.h"
#include "testing/fatal_errors.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost {
namespace {

using testing::ErrorOf;

using Lines = std::vector<std::string>;

class FixedRandom final : public RandomSource {
 public:
  explicit FixedRandom(double r) : r_(r) {}
  double Next() override { return r_; }

 private:
  double r_;
};

// Expected lines need the full field width, because ChooseTip returns its lines filled up with
// blanks.
std::string Padded(std::string text) {
  text.resize(kTipLineWidth, ' ');
  return text;
}

// A line the tip does not use is a full row of blanks, not an empty string.
const std::string kBlank(kTipLineWidth, ' ');

// The eighths are exact in binary, so they hit the halves exactly. With four tips, 0.375 gives
// |1.5 - 1| = 0.5, which goes to the even 0; 0.625 gives 1.5 and goes to 2; 0.875 gives 2.5 and
// goes to 2 as well. An r of 0 gives |-1| = 1.
TEST(TipIndexTest, FavoursTheSecondTipAndDisfavoursTheLast) {
  struct Case {
    double r;
    std::uint64_t count, index;
  } cases[] = {
      // Four tips: [0, 0.125) and (0.375, 0.625) give 1, [0.125, 0.375] gives 0,
      // [0.625, 0.875] gives 2 and (0.875, 1) gives 3; halves go to even.
      {0.0, 4, 1},   {0.1249, 4, 1}, {0.125, 4, 0}, {0.25, 4, 0},  {0.375, 4, 0},
      {0.3751, 4, 1}, {0.5, 4, 1},   {0.6249, 4, 1}, {0.625, 4, 2}, {0.75, 4, 2},
      {0.875, 4, 2}, {0.8751, 4, 3}, {0.9999, 4, 3},
      // One tip: below 0.5 the index is 1, where no marker is.
      {0.0, 1, 1},   {0.4999, 1, 1}, {0.5, 1, 0},   {0.9999, 1, 0},
      // No tip at all: always 1.
      {0.0, 0, 1},   {0.9999, 0, 1},
      // Beyond the old fixed table of 5001 entries.
      {0.9999, 20000, 19997},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TipIndex(c.r, c.count), c.index) << "r " << c.r << ", " << c.count << " tips";
  }
}

TEST(TipIndexTest, EveryIndexOfTwoOrMoreTipsIsATip) {
  for (std::uint64_t count : {2u, 3u, 7u, 5001u, 70000u}) {
    // A step of 1/4096 adds up without rounding error, so the last r is exactly 4095/4096, close
    // below 1, where the index is at its highest.
    for (double r = 0; r < 1; r += 1.0 / 4096) {
      EXPECT_LT(TipIndex(r, count), count) << "r " << r << ", " << count << " tips";
    }
  }
}

TEST(ClockSeededRandomTest, GivesValuesBelowOneThatFollowTheClock) {
  DateTime night{1995, 3, 5, 4, 0, 1};
  // Two generators from the same clock must stay in step through all the draws, not only agree on
  // the first.
  ClockSeededRandom a(night), b(night);
  std::set<double> seen;
  for (int i = 0; i < 1000; ++i) {
    double r = a.Next();
    EXPECT_GE(r, 0.0);
    EXPECT_LT(r, 1.0);
    EXPECT_EQ(r, b.Next()) << "the same clock, the same values";
    seen.insert(r);
  }
  EXPECT_GT(seen.size(), 990u);

  // The seed has two words, one from the time of day and one from the date. Each of these clocks
  // changes just one of them.
  DateTime secondLater = night, nextNight = night;
  secondLater.second += 1;
  nextNight.day += 1;
  double first = ClockSeededRandom(night).Next();
  EXPECT_NE(ClockSeededRandom(secondLater).Next(), first);
  EXPECT_NE(ClockSeededRandom(nextNight).Next(), first) << "an event at the same time each night";
}

class MailTipsTest : public ::testing::Test {
 protected:
  TipLines Chosen(const Lines& file, double r) {
    fixtures::WriteTextFile("MAILTIPS.TXT", file);
    FixedRandom random(r);
    return ChooseTip(random);
  }
  testing::TempDir dir_;
  testing::ScopedChdir cd_{dir_.path()};
};

TEST_F(MailTipsTest, TheChosenTipInSixLinesOfForty) {
  // The line is first cut to 40 characters, backslash included. When the backslash then goes, 39
  // characters of text are left and a blank fills the last place.
  const std::string fifty = "\\A marker line of fifty characters, so it gets cut";
  ASSERT_EQ(fifty.size(), 50u);
  const Lines tips = {
      "Tips for the bulletin; this heading is never shown.",
      "\\First tip, line one",                           // line 1, tip 0
      "first tip, line two",
      "\\Second tip of three lines",                     // line 3, tip 1
      "second, two",
      "second, three",
      "\\Third tip of eight lines",                      // line 6, tip 2
      "3-2", "3-3", "3-4", "3-5", "3-6", "3-7", "3-8",
      fifty,                                             // line 14, tip 3
      "and a line of exactly forty characters!!",
      "\\",                                              // line 16, tip 4
      "tip five begins on the second line",
      "\\Last tip, line one",                            // line 18, tip 5
      "last tip, line two",
  };
  // With six tips, index = round(|6r - 1|): r = (index + 1) / 6 picks index.
  auto r = [](int index) { return (index + 1) / 6.0; };
  struct Case {
    const char* what;
    int index;
    TipLines expected;
  } cases[] = {
      {"a tip of three lines before a marker", 1,
       {Padded("Second tip of three lines"), Padded("second, two"), Padded("second, three"), kBlank, kBlank,
        kBlank}},
      {"a tip of eight lines shows six", 2,
       {Padded("Third tip of eight lines"), Padded("3-2"), Padded("3-3"), Padded("3-4"), Padded("3-5"),
        Padded("3-6")}},
      {"a marker of fifty shows its characters 2 to 40 and a blank", 3,
       {fifty.substr(1, 39) + " ", "and a line of exactly forty characters!!", kBlank, kBlank, kBlank,
        kBlank}},
      {"an empty marker line", 4, {kBlank, Padded("tip five begins on the second line"), kBlank, kBlank,
                                   kBlank, kBlank}},
      {"the last tip ends with the file", 5,
       {Padded("Last tip, line one"), Padded("last tip, line two"), kBlank, kBlank, kBlank, kBlank}},
      {"the first tip; the heading is not shown", 0,
       {Padded("First tip, line one"), Padded("first tip, line two"), kBlank, kBlank, kBlank, kBlank}},
  };
  for (const Case& c : cases) {
    TipLines got = Chosen(tips, r(c.index));
    for (std::size_t k = 0; k < kTipLineCount; ++k) {
      EXPECT_EQ(got[k], c.expected[k]) << c.what << ", TipLines " << k + 1;
    }
  }
}

TEST_F(MailTipsTest, WithOneTipOrNoneTheFileIsShownFromItsFirstLine) {
  const Lines oneTip = {"Heading line", "\\The only tip", "its second line"};
  // |0.25 * 1 - 1| is 0.75 and rounds to 1. ChooseTip drops the first character of the line it
  // starts at without looking at it, so the heading loses its H.
  TipLines low = Chosen(oneTip, 0.25);  // index 1: no marker there, so line 0
  EXPECT_EQ(low[0], Padded("eading line"));
  EXPECT_EQ(low[1], kBlank) << "the tip's marker line ends the text";
  // |0.75 * 1 - 1| is 0.25 and rounds to 0.
  TipLines high = Chosen(oneTip, 0.75);  // index 0: the tip itself
  EXPECT_EQ(high[0], Padded("The only tip"));
  EXPECT_EQ(high[1], Padded("its second line"));

  TipLines none = Chosen({"No markers here", "two", "three", "four", "five", "six", "seven"}, 0.5);
  EXPECT_EQ(none[0], Padded("o markers here"));
  EXPECT_EQ(none[5], Padded("six"));
}

TEST_F(MailTipsTest, MoreTipsThanTheOldTableHeld) {
  Lines file;
  const std::uint64_t count = 6000;
  for (std::uint64_t i = 0; i < count; ++i) {
    file.push_back("\\Tip number " + std::to_string(i));
    file.push_back("second line of tip " + std::to_string(i));
  }
  TipLines got = Chosen(file, 5501.0 / count);  // index 5500
  EXPECT_EQ(got[0], Padded("Tip number 5500"));
  EXPECT_EQ(got[1], Padded("second line of tip 5500"));
  // The marker of tip 5501 follows here, and blanks the line it is on and the rest.
  EXPECT_EQ(got[2], kBlank);
}

TEST_F(MailTipsTest, AMissingFileIsAConfigurationErrorAndAnEmptyOneErrorSixtyTwo) {
  // The value plays no part: both errors end ChooseTip before it asks for a random number.
  FixedRandom random(0.5);
  EXPECT_EQ(ErrorOf([&] { ChooseTip(random); }), "MAILTIPS.TXT is missing!");
  fixtures::WriteBytes("MAILTIPS.TXT", "");
  EXPECT_EQ(ErrorOf([&] { ChooseTip(random); }), "#62");
}

}  // namespace
}  // namespace wirepost
