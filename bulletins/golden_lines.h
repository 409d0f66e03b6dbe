// Test helpers for the bulletins: a set of values with every field told
// apart, and the notation in which the tests type the format tables' rows.
//
//   {26×─}                      26 of the glyph
//   {23 blanks}                 23 blanks
//   {ESC} {FF} {STX} {SYN} ...  that control byte (ACK, EM, DLE too)
//   {StartDate}                 a value at its full width
//   {BbsName cut to 46}         its first 46 characters
//   {InternetAddress trimmed}   without its trailing blanks
//   {copyright}                 the copyright field (31); {copyright 1 to 20}
//                               its characters 1 to 20; {notice} the notice
//   {TipLines 3}                tip line 3
//
// Everything else is text, written in UTF-8 and compared as code page 437.
#ifndef WIREPOST_BULLETINS_GOLDEN_LINES_H_
#define WIREPOST_BULLETINS_GOLDEN_LINES_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "bulletins/bulletin_values.h"

namespace wirepost::testing {

// One row of a format table: its length column (kVaries where the table says
// "varies"), its contents, and how many equal lines it stands for.
struct GoldenLine {
  std::size_t length;
  std::string contents;
  std::size_t times = 1;
};
inline constexpr std::size_t kVaries = 0;

// Values whose every field differs from every other, with the BBS's name
// indented so that BbsName and BbsNameTrimmed differ too.
BulletinValues SampleValues();

std::string Expand(std::string_view notation, const BulletinValues& values);

// The file the rows make: each expanded row and CR LF, row.times times.
std::string GoldenFile(const std::vector<GoldenLine>& rows, const BulletinValues& values);

// Success when every row's expansion has the length its table gives, and
// actual is the golden file followed by ending. On a mismatch it names the
// first differing line, its offset in the file, and shows a hex diff of it.
::testing::AssertionResult MatchesGolden(std::string_view actual, const std::vector<GoldenLine>& rows,
                                         const BulletinValues& values, std::string_view ending = {});

}  // namespace wirepost::testing

#endif  // WIREPOST_BULLETINS_GOLDEN_LINES_H_
