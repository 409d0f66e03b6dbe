// HTML mail as plain text for callers who read it on an 80-column screen:
// libxml2's HTML parser builds the tree, and a walk over it keeps what a
// reader needs of the layout (paragraphs, line breaks, lists, quotes, table
// rows, preformatted text) and where each link points.
//
//   p h1-h6 ul ol dl pre blockquote hr   a blank line before and after
//   div li tr dt dd table and the like   a line of their own
//   br                                   ends the line; two make a blank one
//   td th                                a blank between cells
//   li                                   "- ", or "1. " in an ol (its start
//                                        counts); continued lines indented
//   blockquote                           each line begins "> "
//   a                                    "text <url>"; the url alone when it
//                                        is the text; nothing for "#...",
//                                        javascript:, vbscript: and data:
//   img                                  "[alt]" when it has an alt text
//   script style head title template    nothing, and no comment either
#ifndef WIREPOST_INTERNET_HTML_TEXT_H_
#define WIREPOST_INTERNET_HTML_TEXT_H_

#include <string>
#include <string_view>

namespace wirepost {

// The last line of a text whose document the parser gave up on before its
// end (libxml2 stops at 256 nested elements and at a text run over its limit
// of ten million bytes): the reader learns that something is missing.
inline constexpr std::string_view kHtmlCutNote = "[The rest of this message could not be read.]";

// REQUIRES: html is UTF-8 (the caller has undone the transfer encoding and
// converted the charset); a charset that the document itself declares is
// ignored. Invalid UTF-8 survives as U+FFFD.
// Returns UTF-8 text, lines ended by "\n" and not wrapped, with no blank
// line at either end and never two in a row. Whitespace is collapsed outside
// preformatted text; a tab becomes a blank and no other control character
// gets through (code points 128 to 159, which old Windows mail writes for
// its quotes and dashes, become the Windows-1252 characters they stand for).
// Quote marks and list indents show eight levels deep at most.
std::string HtmlToText(std::string_view html);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_HTML_TEXT_H_
