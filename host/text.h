// Byte-string helpers for code page 437 text. Only the ASCII letters have a
// case: the system never changes any other byte.
#ifndef WIREPOST_HOST_TEXT_H_
#define WIREPOST_HOST_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>

namespace wirepost {

constexpr bool IsAsciiLower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool IsAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool IsAsciiLetter(char c) { return IsAsciiLower(c) || IsAsciiUpper(c); }
constexpr bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }
constexpr char AsciiUpper(char c) { return IsAsciiLower(c) ? char(c - 'a' + 'A') : c; }
constexpr char AsciiLower(char c) { return IsAsciiUpper(c) ? char(c - 'A' + 'a') : c; }

std::string AsciiUpper(std::string_view text);
std::string AsciiLower(std::string_view text);

// Removes trailing blanks (byte 32 only); leading blanks are kept.
std::string_view TrimTrailingBlanks(std::string_view text);

// Cut to width, or padded with blanks to it.
std::string FixedField(std::string_view text, std::size_t width);

// An integer as a screen or log item: one leading blank, or a minus sign.
std::string NumberItem(long long value);

}  // namespace wirepost

#endif  // WIREPOST_HOST_TEXT_H_
