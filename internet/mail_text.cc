#include "internet/mail_text.h"

#include <glib.h>
#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <set>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr char kEscape = '\x1b';
constexpr char kTab = '\t';
constexpr char kDelete = '\x7f';

bool IsControl(char c) { return static_cast<unsigned char>(c) < 32 || c == kDelete; }

// The length of the escape sequence at text[at] (an ESC): ESC "[" with its
// parameters up to the final byte, or ESC and one more byte.
std::size_t EscapeLength(std::string_view text, std::size_t at) {
  if (at + 1 >= text.size()) return 1;
  if (text[at + 1] != '[') return 2;
  std::size_t i = at + 2;
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20 &&
         static_cast<unsigned char>(text[i]) <= 0x3f) {
    ++i;  // parameter and intermediate bytes
  }
  if (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x40 &&
      static_cast<unsigned char>(text[i]) <= 0x7e) {
    ++i;  // the final byte
  }
  return i - at;
}

// Code page 437 bytes 128 to 165 and 225 in ASCII letters, from the chart.
constexpr std::array<const char*, 38> kLettersFrom128 = {
    "C",  "u", "e", "a", "a", "a", "a", "c", "e",  "e", "e", "i", "i", "i", "A", "A", "E", "ae", "AE",
    "o",  "o", "o", "u", "u", "y", "O", "U", "",   "",  "",  "",  "f", "a", "i", "o", "u", "n",  "N"};
constexpr unsigned char kFirstLetter = 128;
constexpr unsigned char kSharpS = 225;

// The characters of a dot-atom besides letters and digits (RFC 5322 atext).
bool IsAtomSymbol(char c) { return std::string_view("!#$%&'*+-/=?^_`{|}~").find(c) != std::string_view::npos; }

constexpr const char* kReplacement = "\xEF\xBF\xBD";  // U+FFFD

bool IsValidUtf8(std::string_view bytes) {
  iconv_t cd = ::iconv_open("UTF-8", "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  char buffer[4096];
  bool valid = true;
  while (inLeft > 0 && valid) {
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    if (::iconv(cd, &in, &inLeft, &to, &toLeft) == static_cast<std::size_t>(-1) && errno != E2BIG) valid = false;
  }
  ::iconv_close(cd);
  return valid;
}

// bytes from one charset to another through iconv; a sequence that cannot
// be read is replaced and the reading goes on after its first byte. Nothing
// when iconv knows either charset not.
std::optional<std::string> Converted(std::string_view bytes, const char* from, const char* to,
                                     const char* replacement) {
  iconv_t cd = ::iconv_open(to, from);
  if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
  std::string out;
  out.reserve(bytes.size());
  char buffer[4096];
  char* in = const_cast<char*>(bytes.data());
  std::size_t inLeft = bytes.size();
  while (inLeft > 0) {
    char* next = buffer;
    std::size_t nextLeft = sizeof buffer;
    std::size_t result = ::iconv(cd, &in, &inLeft, &next, &nextLeft);
    out.append(buffer, static_cast<std::size_t>(next - buffer));
    if (result != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
    // EILSEQ or EINVAL: a byte that is not of the charset, or a sequence
    // cut short at the end.
    out += replacement;
    ++in;
    --inLeft;
    ::iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  // Whatever a stateful charset still holds.
  char* next = buffer;
  std::size_t nextLeft = sizeof buffer;
  ::iconv(cd, nullptr, nullptr, &next, &nextLeft);
  out.append(buffer, static_cast<std::size_t>(next - buffer));
  ::iconv_close(cd);
  return out;
}

bool IsAscii(std::string_view bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 128; });
}

// The characters from 128 up that code page 437 has.
bool Cp437Has(gunichar c) {
  static const std::set<gunichar> characters = [] {
    std::set<gunichar> set;
    for (int b = 128; b < 256; ++b) set.insert(Cp437ToUnicode(static_cast<unsigned char>(b)));
    return set;
  }();
  return characters.contains(c);
}

// UTF-8 with each character that code page 437 lacks and that is a letter
// with marks in Unicode's canonical decomposition replaced by that letter,
// when code page 437 has it. Anything else, and bytes that are not UTF-8,
// stay as they are.
std::string WithoutAccentsCp437Lacks(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) {
    if (static_cast<unsigned char>(utf8[i]) < 128) {
      out += utf8[i++];
      continue;
    }
    const gchar* at = utf8.data() + i;
    const gunichar c = g_utf8_get_char_validated(at, static_cast<gssize>(utf8.size() - i));
    if (c == static_cast<gunichar>(-1) || c == static_cast<gunichar>(-2)) {
      out += utf8[i++];
      continue;
    }
    const std::size_t length = static_cast<std::size_t>(g_utf8_next_char(at) - at);
    gunichar parts[G_UNICHAR_MAX_DECOMPOSITION_LENGTH];
    const gsize count = Cp437Has(c) ? 0 : g_unichar_fully_decompose(c, FALSE, parts, G_N_ELEMENTS(parts));
    if (count > 1 && parts[0] != c && (parts[0] < 128 || Cp437Has(parts[0]))) {
      out += Utf8(parts[0]);
    } else {
      out.append(at, length);
    }
    i += length;
  }
  return out;
}

}  // namespace

std::string MailTextFromCp437(std::string_view cp437) {
  std::string utf8;
  utf8.reserve(cp437.size());
  for (std::size_t i = 0; i < cp437.size();) {
    char c = cp437[i];
    if (c == kEscape) {
      i += EscapeLength(cp437, i);
      continue;
    }
    ++i;
    if (c == kTab) {
      utf8 += c;
    } else if (IsControl(c)) {
      continue;
    } else if (static_cast<unsigned char>(c) < 128) {
      utf8 += c;
    } else {
      utf8 += Utf8(Cp437ToUnicode(static_cast<unsigned char>(c)));
    }
  }
  return utf8;
}

std::string LocalPartFromName(std::string_view cp437Name) {
  std::string local;
  auto dot = [&] {
    if (!local.empty() && local.back() != '.') local += '.';
  };
  for (char c : cp437Name) {
    unsigned char b = static_cast<unsigned char>(c);
    if (IsAsciiLetter(c) || IsAsciiDigit(c) || IsAtomSymbol(c)) {
      local += c;
    } else if (c == ' ' || c == '.') {
      dot();
    } else if (b >= kFirstLetter && b < kFirstLetter + kLettersFrom128.size()) {
      local += kLettersFrom128[b - kFirstLetter];
    } else if (b == kSharpS) {
      local += "ss";
    }
  }
  while (!local.empty() && local.back() == '.') local.pop_back();
  return local;
}

std::string Cp437FromUtf8(std::string_view utf8) {
  // The program never sets a locale, so the transliteration is the C
  // locale's, the same on every host; that knows no letters with accents
  // but those it maps to others, so a letter that code page 437 lacks is
  // first its letter without the accent (À to A, ş to s) where that has one.
  std::optional<std::string> cp437 = Converted(WithoutAccentsCp437Lacks(utf8), "UTF-8", "IBM437//TRANSLIT", "?");
  if (cp437) return *cp437;
  std::string ascii;
  for (char c : utf8) ascii += static_cast<unsigned char>(c) < 128 ? c : '?';
  return ascii;
}

std::string TextToUtf8(std::string_view bytes, std::string_view charset) {
  const std::string name = AsciiLower(charset);
  // No charset, or US-ASCII, says nothing of 8-bit bytes: mail from before
  // MIME, and mailers that never label their text, send them all the same.
  const bool unlabelled = name.empty() || name == "us-ascii";
  std::optional<std::string> text;
  if (!unlabelled) {
    text = Converted(bytes, name == "utf8" ? "UTF-8" : name.c_str(), "UTF-8", kReplacement);
  } else if (IsAscii(bytes)) {
    return std::string(bytes);
  }
  if (text) return *text;
  // A charset iconv does not know, or none.
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Converted(bytes, "WINDOWS-1252", "UTF-8", kReplacement).value_or(std::string());
}

std::string WithoutControls(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  for (char c : cp437) {
    if (c == kTab) {
      out += ' ';
    } else if (!IsControl(c)) {
      out += c;
    }
  }
  return out;
}

std::vector<std::string> WrapLine(std::string_view line, std::size_t width) {
  std::vector<std::string> lines;
  while (line.size() > width) {
    std::size_t cut = line.rfind(' ', width);
    if (cut == std::string_view::npos || cut == 0) {
      lines.emplace_back(line.substr(0, width));
      line.remove_prefix(width);
    } else {
      lines.emplace_back(line.substr(0, cut));
      line.remove_prefix(cut + 1);
    }
  }
  lines.emplace_back(line);
  return lines;
}

std::vector<std::string> UnflowLines(const std::vector<std::string>& lines, bool delSp) {
  auto depth = [](std::string_view line) {
    std::size_t d = 0;
    while (d < line.size() && line[d] == '>') ++d;
    return d;
  };
  std::vector<std::string> joined;
  bool open = false;  // the last joined line goes on
  std::size_t openDepth = 0;
  for (const std::string& raw : lines) {
    std::size_t d = depth(raw);
    std::string_view content = std::string_view(raw).substr(d);
    if (content.starts_with(' ')) content.remove_prefix(1);  // stuffing
    const bool signature = content == "-- ";
    const bool flowed = !signature && content.ends_with(' ');
    if (open && d == openDepth && !signature) {
      joined.back() += content;
    } else {
      joined.push_back(std::string(d, '>') + (d > 0 ? " " : "") + std::string(content));
    }
    if (flowed && delSp) joined.back().pop_back();
    open = flowed;
    openDepth = d;
  }
  return joined;
}

}  // namespace wirepost
