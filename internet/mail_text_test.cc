/*
 * Checks the conversions of mail text against tables of inputs and the exact bytes they must give,
 * in both directions between code page 437 and UTF-8, then the wrapping and joining of lines. Code
 * page bytes are written as hex escapes and UTF-8 mostly as plain characters, so this source has
 * to stay UTF-8. The tests share no state, and a row that fails does not stop the rows after it.
 */
#include "internet/mail_text.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace wirepost {
namespace {

// A hex escape swallows every hex digit that follows it, so a code page byte before a letter such
// as "e" or "c" has to end its literal: "\xe1" "e" is two bytes, while "\xe1e" would be one escape
// too large for a char.
TEST(MailTextTest, NetmailTextBecomesUtf8WithoutControlsOrAnsi) {
  struct Case {
    std::string cp437, utf8;
  } cases[] = {
      {"plain text", "plain text"},
      {"\xc9\xcd\xbb \xb0\xb1\xb2", "╔═╗ ░▒▓"},               // box drawing and shades
      {"Gr\x81\xe1" "e, caf\x82, \x9c" "5", "Grüße, café, £5"},  // letters and signs
      {"\x1b[1;31mred\x1b[0m and \x1b" "cdone", "red and done"},  // SGR, then a two-byte escape
      {"a\tb", "a\tb"},                                          // a tab stays
      {std::string("n\0u\x01l\x7fl\r\n\x1a", 9), "null"},       // every other control byte goes
      {"cut \x1b[", "cut "},                                     // an escape cut short
  };
  for (const Case& c : cases) EXPECT_EQ(MailTextFromCp437(c.cp437), c.utf8) << c.utf8;
}

// A dot is added only after something other than a dot, and dots at the end are popped: "Mike
// Waters " gives "Mike." at the first blank, nothing at the second, and loses the last dot.
TEST(MailTextTest, CallersNamesBecomeMailboxNames) {
  struct Case {
    std::string name, local;
  } cases[] = {
      {"Mike Waters", "Mike.Waters"},
      {"Mike  Waters ", "Mike.Waters"},            // blanks in a row, and at the end
      {" J. R. Ewing", "J.R.Ewing"},               // the name's own dots
      {"J\x81rgen M\x81ller", "Jurgen.Muller"},    // ü
      {"\x8e" "rger \xe1tte", "Arger.sstte"},      // Ä, ß
      {"\x91sop \x92on", "aesop.AEon"},            // æ, Æ
      {"Pat O'Brien-Smith", "Pat.O'Brien-Smith"},  // atom characters stay
      {"Bob (the sysop) <b>", "Bob.the.sysop.b"},  // what no mailbox name holds goes
      {"...", ""},
      {"\xb0\xb1\xb2 \xc9\xcd", ""},               // nothing but graphics
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(LocalPartFromName(c.name), c.local) << c.name;
}

// The letter Ş decomposes to S and a cedilla and becomes S, while ç is in code page 437 and stays
// as 0x87. The spellings "EUR" and "Privet" come from iconv in the C locale; a test program that
// sets another locale may get others.
TEST(MailTextTest, Utf8BecomesCodePage437WithTransliteration) {
  struct Case {
    std::string utf8, cp437;
  } cases[] = {
      {"plain", "plain"},
      {"Grüße, café ╔═╗", "Gr\x81\xe1" "e, caf\x82 \xc9\xcd\xbb"},
      {"5 €", "5 EUR"},
      {"“quoted” — dash", "\"quoted\" -- dash"},
      {"Привет", "Privet"},
      {"À la façon de Ş", "A la fa\x87on de S"},  // letters code page 437 lacks lose their accents
      {"日本", "??"},
      {"bad \xff\xfe byte", "bad ?? byte"},
      {"cut \xc3", "cut ?"},
  };
  for (const Case& c : cases) EXPECT_EQ(Cp437FromUtf8(c.utf8), c.cp437) << c.utf8;
  // The length 9 is needed because a string made from the bare literal would end at its zero byte.
  // ESC goes as a single byte here, with no escape sequence read after it.
  EXPECT_EQ(WithoutControls(std::string("a\tb\0c\x01\x1b\x7f" "d", 9)), "a bcd");
}

// A charset that iconv knows is kept to even when a byte does not fit, hence U+FFFD for 0xff under
// utf-8. Only an unknown or absent one is guessed: 0xe9 at the end of "caf" is no complete UTF-8
// sequence, so Windows-1252 reads it as é.
TEST(MailTextTest, CharsetsAreReadIntoUtf8) {
  struct Case {
    std::string bytes, charset, utf8;
  } cases[] = {
      {"caf\xe9", "ISO-8859-1", "café"},
      {"\x93quoted\x94", "windows-1252", "“quoted”"},
      {"\xf0\xd2\xc9\xd7\xc5\xd4", "koi8-r", "Привет"},
      {"café", "utf-8", "café"},
      {"bad \xff", "utf-8", "bad \xEF\xBF\xBD"},
      {"caf\xe9", "x-no-such-charset", "café"},       // unknown: Windows-1252
      {"café", "x-no-such-charset", "café"},          // unknown, but UTF-8
      {"plain", "", "plain"},
      {"caf\xe9", "", "café"},                      // unlabelled 8-bit text: Windows-1252
      {"caf\xe9", "US-ASCII", "café"},
      {"café", "", "café"},                          // unlabelled, but UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(TextToUtf8(c.bytes, c.charset), c.utf8) << c.charset << " " << c.utf8;
}

TEST(MailTextTest, LinesWrapAtBlanksAndFlowedTextJoins) {
  using Lines = std::vector<std::string>;
  EXPECT_EQ(WrapLine("short", 10), Lines{"short"});
  // An empty line still gives one line, so blank lines of a text survive wrapping.
  EXPECT_EQ(WrapLine("", 10), Lines{""});
  // The last blank at or before index 9 is at 7, which leaves "three four", ten characters, to be
  // cut again. The extra parentheses keep the macro from splitting its arguments at the commas in
  // the braces.
  EXPECT_EQ(WrapLine("one two three four", 9), (Lines{"one two", "three", "four"}));
  EXPECT_EQ(WrapLine("abcdefghijklmn", 5), (Lines{"abcde", "fghij", "klmn"}));  // no blank to cut at
  // 25 full lines take 1975 characters and the other 25 make the 26th.
  EXPECT_EQ(WrapLine(std::string(2000, 'x'), 79).size(), 26u);

  // Stuffing is one blank only, so "  From me" keeps its second.
  struct Case {
    const char* what;
    Lines flowed;
    bool delSp;
    Lines joined;
  } cases[] = {
      {"soft breaks join", {"one ", "two ", "three", "four"}, false, {"one two three", "four"}},
      {"DelSp removes the blank", {"super", "cali "}, true, {"super", "cali"}},
      {"DelSp joins words", {"super", "cali", "fragi "}, true, {"super", "cali", "fragi"}},
      {"stuffing goes", {"  From me"}, false, {" From me"}},
      {"quote depths stay apart", {"> quoted ", ">> deeper", "back"}, false, {"> quoted ", ">> deeper", "back"}},
      {"quoted lines join", {"> a ", "> b"}, false, {"> a b"}},
      {"the signature separator stays", {"text ", "-- ", "Bob"}, false, {"text ", "-- ", "Bob"}},
  };
  for (const Case& c : cases) EXPECT_EQ(UnflowLines(c.flowed, c.delSp), c.joined) << c.what;
}

}  // namespace
}  // namespace wirepost
