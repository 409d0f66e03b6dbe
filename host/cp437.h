// Code page 437, the character set of every text the system writes. Strings
// stay code page 437 bytes inside the programs; the source writes glyphs as
// UTF-8 for readability (Cp437(" ■ Started")), and only the terminal and the
// human-facing tools turn bytes back into UTF-8.
#ifndef WIREPOST_HOST_CP437_H_
#define WIREPOST_HOST_CP437_H_

#include <string>
#include <string_view>

namespace wirepost {

// The Unicode character shown for each byte (the control bytes as their
// display glyphs, 0 as a blank).
char32_t Cp437ToUnicode(unsigned char byte);

// UTF-8 text to code page 437 bytes. REQUIRES: every character of utf8 is one
// that code page 437 has (anything else is a programming error and throws
// std::invalid_argument).
std::string Cp437(std::string_view utf8);

// One character in UTF-8.
std::string Utf8(char32_t c);

// Code page 437 bytes to UTF-8, every byte by its glyph.
std::string Cp437ToUtf8(std::string_view bytes);

}  // namespace wirepost

#endif  // WIREPOST_HOST_CP437_H_
