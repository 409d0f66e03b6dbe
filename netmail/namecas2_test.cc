/*
 * Checks the capitalisation of words and the suffix rule on whole names, and the test for a
 * lower-case first letter.
 */
#include "netmail/namecas2.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

// "viii" and "vi" show that just the three listed numerals are raised. In "a  b ii" the double
// blank already supplies two blanks, since blanks are counted and not words.
TEST(NameCaseTest, ProperCaseNames) {
  struct Case {
    const char* name;
    const char* proper;
  } cases[] = {
      {"john smith", "John Smith"},
      {"john q. public iii", "John Q. Public III"},
      {"henry smith ii", "Henry Smith II"},
      {"louis smith iv", "Louis Smith IV"},
      {"smith iii", "Smith Iii"},  // two words: the suffix rule needs two blanks
      {"henry smith viii", "Henry Smith Viii"},
      {"henry smith vi", "Henry Smith Vi"},
      {"o'brien", "O'Brien"},
      {"mary-jane", "Mary-Jane"},
      {"john.smith", "John.Smith"},
      {"r2d2", "R2d2"},
      {"3rd", "3rd"},
      {"jOHN SMITH", "John Smith"},
      {"garc\xa1" "a", "Garc\xa1" "A"},  // an accented letter ends a word
      {"a  b ii", "A  B II"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(ProperCaseName(c.name), c.proper) << c.name;
}

// A digit or a byte from 128 up is not a lower-case letter. The last literal is split because "b"
// and "e" would otherwise be read as part of the hex escape.
TEST(NameCaseTest, LowerInitial) {
  EXPECT_TRUE(IsLowerInitial("john"));
  EXPECT_TRUE(IsLowerInitial("z"));
  EXPECT_FALSE(IsLowerInitial("John"));
  EXPECT_FALSE(IsLowerInitial("1john"));
  EXPECT_FALSE(IsLowerInitial("\x81" "ber"));
}

}  // namespace
}  // namespace wirepost
