/*
 * Builds each result as a new string or a shorter view, so the caller's text is never changed; a
 * trimmed view stays valid just as long as that text.
 */
#include "host/text.h"

namespace wirepost {

std::string AsciiUpper(std::string_view text) {
  std::string out(text);
  // A char argument selects the constexpr overload of the header, so this is no recursion.
  for (char& c : out) c = AsciiUpper(c);
  return out;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = AsciiLower(c);
  return out;
}

std::string_view TrimTrailingBlanks(std::string_view text) {
  // Nothing is found in an empty or all-blank text, and the result is then empty.
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

std::string FixedField(std::string_view text, std::size_t width) {
  // substr stops at the end of a short text: "ab" at width 4 becomes "ab" and two blanks.
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string NumberItem(long long value) {
  return value < 0 ? std::to_string(value) : " " + std::to_string(value);
}

}  // namespace wirepost
