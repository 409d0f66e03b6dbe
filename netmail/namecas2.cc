/*
 * Puts names into proper case byte by byte, then corrects a Roman numeral at the end of a longer
 * name.
 */
#include "netmail/namecas2.h"

#include "host/text.h"

namespace wirepost {

void CapitalizeWords(std::span<char> text) {
  bool insideWord = false;
  for (char& c : text) {
    if (IsAsciiLetter(c)) {
      c = insideWord ? AsciiLower(c) : AsciiUpper(c);
      insideWord = true;
    } else {
      // A digit counts as the inside of a word even at its start, so "3rd" stays "3rd".
      insideWord = IsAsciiDigit(c);
    }
  }
}

std::string ProperCaseName(std::string_view name) {
  std::string t(name);
  CapitalizeWords(t);
  std::string_view view(t);
  // The suffixes are spelled as CapitalizeWords leaves them, so this test must come after it.
  bool numeralSuffix = view.ends_with(" Ii") || view.ends_with(" Iii") || view.ends_with(" Iv");
  std::size_t firstBlank = view.find(' ');
  bool twoBlanks = firstBlank != std::string_view::npos &&
                   view.find(' ', firstBlank + 1) != std::string_view::npos;
  if (numeralSuffix && twoBlanks) {
    for (std::size_t i = view.rfind(' ') + 1; i < t.size(); ++i) t[i] = AsciiUpper(t[i]);
  }
  return t;
}

bool IsLowerInitial(std::string_view text) { return IsAsciiLower(text.front()); }

}  // namespace wirepost
