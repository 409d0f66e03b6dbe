/*
 * Converts between UTF-8 and code page 437 by way of Unicode code points. Two tables give each
 * byte outside printable ASCII its glyph; Cp437ToUnicode reads them forwards, and Cp437 searches
 * them backwards through that same function, so both directions share one source.
 */
#include "host/cp437.h"

#include <array>
#include <stdexcept>

namespace wirepost {
namespace {

// Bytes 0-31 and 127-255; 32-126 are ASCII.
constexpr char32_t kLow[32] = {
    U' ', U'☺', U'☻', U'♥', U'♦', U'♣', U'♠', U'•', U'◘', U'○', U'◙', U'♂', U'♀', U'♪', U'♫', U'☼',
    U'►', U'◄', U'↕', U'‼', U'¶', U'§', U'▬', U'↨', U'↑', U'↓', U'→', U'←', U'∟', U'↔', U'▲', U'▼'};
// Index 0 is byte 127, so byte b is found at b - 127 and 255 at the last place, 128.
constexpr char32_t kHigh[129] = {
    U'⌂',
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç', U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù', U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º', U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖', U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟', U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫', U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ', U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈', U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

}  // namespace

// Writes at most three bytes, enough for code points below 10000 hex, which covers both tables: ■,
// 25A0 hex, becomes E2 96 A0.
std::string Utf8(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
  return out;
}

char32_t Cp437ToUnicode(unsigned char byte) {
  if (byte < 32) return kLow[byte];
  if (byte < 127) return byte;
  return kHigh[byte - 127];
}

std::string Cp437(std::string_view utf8) {
  std::string out;
  for (std::size_t i = 0; i < utf8.size();) {
    unsigned char b = static_cast<unsigned char>(utf8[i]);
    char32_t c;
    std::size_t len = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
    // Comes before the continuation bytes are read, which would otherwise run past the end of the
    // text.
    if (i + len > utf8.size()) throw std::invalid_argument("truncated UTF-8");
    if (len == 1) {
      c = b;
    } else {
      // Keeps the lead byte's payload bits: for three bytes the mask is 0F, so E2 gives 2, and 96
      // and A0 then build 25A0 hex.
      c = b & (0xFF >> (len + 1));
      for (std::size_t k = 1; k < len; ++k) c = (c << 6) | (utf8[i + k] & 0x3F);
    }
    i += len;
    if (c >= 32 && c < 127) {
      out += char(c);
      continue;
    }
    int found = -1;
    // Control characters find no match and throw, a line feed too, since bytes 0 to 31 stand for
    // glyphs here.
    for (int byte = 0; byte < 256 && found < 0; ++byte) {
      if ((byte < 32 || byte >= 127) && Cp437ToUnicode(byte) == c) found = byte;
    }
    if (found < 0) throw std::invalid_argument("character not in code page 437");
    out += char(found);
  }
  return out;
}

std::string Cp437ToUtf8(std::string_view bytes) {
  std::string out;
  for (char b : bytes) out += Utf8(Cp437ToUnicode(static_cast<unsigned char>(b)));
  return out;
}

}  // namespace wirepost
