// Text between the two worlds: code page 437 netmail and UTF-8 Internet
// mail. Every byte that crosses goes through here, so that what reaches a
// mail header or a FidoNet field is converted and stripped in one place.
#ifndef WIREPOST_INTERNET_MAIL_TEXT_H_
#define WIREPOST_INTERNET_MAIL_TEXT_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wirepost {

// A netmail text (one line, or a name or subject) in UTF-8 for a mail:
// ANSI escape sequences and control bytes other than tab removed, every
// other byte by its code page 437 character.
std::string MailTextFromCp437(std::string_view cp437);

// The mailbox name for a caller's BBS name: blanks become dots, letters with
// accents lose them (ß becomes ss), and whatever else a mailbox name cannot
// hold is dropped; no dot at either end or twice in a row. Empty when
// nothing is left.
std::string LocalPartFromName(std::string_view cp437Name);

// UTF-8 in code page 437 for the BBS: characters that code page 437 lacks
// are transliterated where they can be (€ to EUR), letters with accents
// that it lacks lose them (À to A), else "?"; bytes that are not UTF-8
// become "?". Control bytes are kept: the caller strips them for its field.
std::string Cp437FromUtf8(std::string_view utf8);

// Text of a mail part in its charset as UTF-8: a charset that iconv does not
// know, and none or US-ASCII for a text of 8-bit bytes, is read as UTF-8
// when the text is that, else as Windows-1252 (what unlabelled 8-bit mail
// mostly is); bytes that the charset does not have become U+FFFD.
std::string TextToUtf8(std::string_view bytes, std::string_view charset);

// Code page 437 text without control bytes: tab becomes a blank, every other
// byte below 32 and 127 is removed.
std::string WithoutControls(std::string_view cp437);

// The line cut into lines of at most width characters, at blanks where it
// can be (the blank at a cut is dropped), else in the middle of a word.
std::vector<std::string> WrapLine(std::string_view line, std::size_t width);

// The lines of a format=flowed text joined into its paragraphs: a line that
// ends with a blank goes on in the next one (with the blank removed under
// DelSp=yes) unless their quote depths differ; a leading blank that stuffs a
// line is removed. The signature separator "-- " stays a line of its own.
std::vector<std::string> UnflowLines(const std::vector<std::string>& lines, bool delSp);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_MAIL_TEXT_H_
