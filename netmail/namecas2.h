// NAMECAS2: proper case for the names of mail that came in from the Internet,
// so that "john q. public iii" reaches the caller John Q. Public III.
#ifndef WIREPOST_NETMAIL_NAMECAS2_H_
#define WIREPOST_NETMAIL_NAMECAS2_H_

#include <span>
#include <string>
#include <string_view>

namespace wirepost {

// Upper case at the start of each word, lower case inside it. A word starts at
// a letter that follows anything but a letter or digit (or the start); digits
// keep a word going, so "r2d2" becomes "R2d2"; every other byte, bytes from
// 128 up included, ends it. In place, without allocating.
void CapitalizeWords(std::span<char> text);

// CapitalizeWords on a copy, then the suffix rule: a name of three words or
// more ending in " Ii", " Iii" or " Iv" gets that last word in upper case.
// Same length as the argument.
std::string ProperCaseName(std::string_view name);

// REQUIRES: text is not empty.
bool IsLowerInitial(std::string_view text);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_NAMECAS2_H_
