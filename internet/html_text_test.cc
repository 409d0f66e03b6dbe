/*
 * Pins down the exact text HtmlToText returns, blank lines and final line end included. Most tests
 * hand a table of inputs and wanted outputs to ExpectCases, which converts each and compares it
 * whole. The two tests on megabytes of text call HtmlToText themselves, because they build their
 * input in pieces and one of them can check its result only as a prefix. The tests share constants
 * but no changing state, so their order does not matter.
 */
#include "internet/html_text.h"

#include <gtest/gtest.h>

#include <string>

namespace wirepost {
namespace {

// Puts no separator between the copies, so a piece brings its own blank: "> " eight times is 16
// bytes. Zero times gives an empty string.
std::string Repeated(std::string_view piece, std::size_t times) {
  std::string out;
  out.reserve(piece.size() * times);
  for (std::size_t i = 0; i < times; ++i) out += piece;
  return out;
}

// The note as a whole output line. It is made a std::string so that it can be joined to other text
// with +.
const std::string kCut = std::string(kHtmlCutNote) + "\n";

struct Case {
  // Not owned, so it has to outlive the case; the string literals used here do.
  const char* what;
  // A std::string and not a C string, because one case holds a NUL byte that would otherwise end
  // the input early.
  std::string html;
  std::string text;
};

// EXPECT_EQ lets the remaining cases run after a mismatch. Every failure is reported at the same
// source line, so the label is what tells the cases apart.
void ExpectCases(const std::vector<Case>& cases) {
  for (const Case& c : cases) EXPECT_EQ(HtmlToText(c.html), c.text) << c.what;
}

// A break ends the current line, and a block that follows finds it already ended: hence
// "one<br></p>" adds no extra line. In "<div><br></div>" the line is still empty when the break
// comes, which makes the blank line. Four breaks in a row would leave three blank lines, and one
// stays.
TEST(HtmlTextTest, ParagraphsAndLineBreaks) {
  ExpectCases({
      {"nothing", "", ""},
      {"only blanks", " \n\t ", ""},
      {"empty paragraphs", "<p></p><p> </p><div><br></div>", ""},
      {"a bare text", "Hello", "Hello\n"},
      {"paragraphs", "<p>One</p><p>Two</p>", "One\n\nTwo\n"},
      {"unclosed paragraphs", "<p>One<p>Two", "One\n\nTwo\n"},
      {"whitespace collapsed", "<p>  a \r\n\t b  </p>\n\n<p>\n c</p>", "a b\n\nc\n"},
      {"across elements", "<b>bold</b> <i>italic</i><span> </span>plain", "bold italic plain\n"},
      {"br", "one<br>two<br/>three", "one\ntwo\nthree\n"},
      {"two br make one blank line", "one<br><br>two", "one\n\ntwo\n"},
      {"never two blank lines", "one<br><br><br><br>two<p></p><p></p><hr><p>three</p>",
       "one\n\ntwo\n\nthree\n"},
      {"a br ending a block adds nothing", "<p>one<br></p><p>two</p><div>three<br></div>four",
       "one\n\ntwo\n\nthree\nfour\n"},
      // How Gmail and Outlook write lines and empty lines.
      {"div lines", "<div>Hello,</div><div><br></div><div>see you.</div>",
       "Hello,\n\nsee you.\n"},
      {"no blank line at either end", "<br><br><p>text</p><br><br><div></div>", "text\n"},
      {"headings", "<h1>Title</h1>Body<h2>Part</h2>More", "Title\n\nBody\n\nPart\n\nMore\n"},
      {"hr", "above<hr>below", "above\n\nbelow\n"},
      {"blanks before a break go", "a   <br>   b", "a\nb\n"},
      {"definition lists", "<dl><dt>Term</dt><dd>What it means</dd></dl>after",
       "Term\nWhat it means\n\nafter\n"},
  });
}

// A continued line is indented by the width of the markers it stands under: "more" has five
// blanks, two for "- " and three for "2. ". A marker waits for content, so an empty item leaves no
// trace and an item's first paragraph starts on the marker's own line. A start too large to hold
// is capped at 1000000000.
TEST(HtmlTextTest, Lists) {
  ExpectCases({
      {"bullets", "<ul><li>one</li><li>two</li></ul>", "- one\n- two\n"},
      {"numbers", "<ol><li>one<li>two</ol>", "1. one\n2. two\n"},
      {"start", "<ol start=\"9\"><li>nine<li>ten</ol>", "9. nine\n10. ten\n"},
      {"a start that is no number", "<ol start=\"x\"><li>one</ol>", "1. one\n"},
      {"a huge start", "<ol start=\"99999999999999999999999\"><li>a</ol>", "1000000000. a\n"},
      {"a paragraph around it", "<p>Intro</p><ul><li>x</li></ul><p>End</p>", "Intro\n\n- x\n\nEnd\n"},
      {"text right before", "Intro<ul><li>x</li></ul>End", "Intro\n\n- x\n\nEnd\n"},
      {"nested, continued lines indented",
       "<ul><li>a<ol><li>b</li><li>c<br>more</li></ol></li><li>d</li></ul>",
       "- a\n  1. b\n  2. c\n     more\n- d\n"},
      {"an item of paragraphs", "<ul><li><p>first</p><p>second</p></li><li>next</li></ul>",
       "- first\n\n  second\n\n- next\n"},
      {"an item outside a list", "<li>stray</li>", "- stray\n"},
      {"an empty item shows nothing", "<ul><li></li><li>b</li></ul>", "- b\n"},
  });
}

// The scheme is recognised despite leading blanks, capitals or a tab inside it. The target is left
// out only when the link's whole text equals it: "one<br>u" pointing to "u" still shows "<u>",
// although its last line reads the same. For mailto: the comparison is with the address after the
// scheme.
TEST(HtmlTextTest, Links) {
  ExpectCases({
      {"text and target", "See <a href=\"http://example.org/a\">the site</a>.",
       "See the site <http://example.org/a>.\n"},
      {"the target is the text", "<a href=\"http://example.org/\">http://example.org/</a>",
       "http://example.org/\n"},
      {"a mail address", "<a href=\"mailto:bob@example.org\">bob@example.org</a>",
       "bob@example.org\n"},
      {"another mail address", "<a href=\"mailto:bob@example.org\">Bob</a>",
       "Bob <mailto:bob@example.org>\n"},
      {"an anchor", "<a href=\"#top\">Back to top</a>", "Back to top\n"},
      {"script", "<a href=\" JavaScript:go()\">Go</a>", "Go\n"},
      {"script split by a tab", "<a href=\"java&#9;script:go()\">Go</a>", "Go\n"},
      {"data", "<a href=\"data:text/html,hi\">Hi</a>", "Hi\n"},
      {"no target", "<a name=\"x\">Here</a> and <a href=\"\">there</a>", "Here and there\n"},
      {"entities in the target", "<a href=\"http://x.org/?a=1&amp;b=2\">q</a>",
       "q <http://x.org/?a=1&b=2>\n"},
      {"line ends inside a target", "<a href=\"http://x.org/\n  long\">q</a>",
       "q <http://x.org/  long>\n"},
      {"no text", "<a href=\"http://x.org/\"><img src=\"logo.png\"></a>", "<http://x.org/>\n"},
      {"an image as the text", "<a href=\"http://x.org/\"><img alt=\"Logo\"></a>",
       "[Logo] <http://x.org/>\n"},
      {"the blank after the text follows the target", "<a href=\"u\">x </a>y <a href=\"v\">z</a>",
       "x <u> y z <v>\n"},
      {"the text over two lines", "<a href=\"u\">one<br>u</a>", "one\nu <u>\n"},
  });
}

// Some literals are split after a hex escape because the escape takes in every hex digit that
// follows: "\x01" "b" unsplit would be the single character 0x1b. In "\xc3(" the broken lead byte
// becomes one U+FFFD and the parenthesis survives. Reference 147 maps to a curly quote, while 129
// has no Windows-1252 character and vanishes.
TEST(HtmlTextTest, ImagesEntitiesAndControlCharacters) {
  ExpectCases({
      {"alt text", "a<img src=\"x.png\" alt=\"  A\n  logo \">b", "a[A logo]b\n"},
      {"no alt text", "a <img src=\"x.png\"> <img alt=\"\" src=\"y\"> b", "a b\n"},
      {"entities", "&lt;tag&gt; &amp; &eacute;&#233;&#x20AC; &quot;q&quot;",
       "<tag> & \u00e9\u00e9\u20ac \"q\"\n"},
      {"an unknown or unended entity stays", "&bogus; &amp", "&bogus; &amp\n"},
      {"no-break spaces are blanks", "a&nbsp;&nbsp;b&nbsp;", "a b\n"},
      {"Windows quotes and dashes", "&#147;quoted&#148; &#150; it&#146;s",
       "\u201cquoted\u201d \u2013 it\u2019s\n"},
      {"C1 controls without a Windows character", "a&#129;b\xc2\x8d" "c", "abc\n"},
      {"control bytes", "a\x01" "b\x1b" "c\x7f" "d\te\x0b" "f", "abcd ef\n"},
      {"control character references", "a&#1;b&#x7f;c&#27;d", "abcd\n"},
      {"NUL is read as a blank", std::string("a\0b", 3), "a b\n"},
      // The parser itself drops a surrogate's bytes.
      {"invalid UTF-8", "caf\xc3\xa9 \xff\xfe x\xc3( \xed\xa0\x80 y \xc0\xaf",
       "caf\u00e9 \ufffd\ufffd x\ufffd( y \ufffd\ufffd\n"},
      {"a declared charset is ignored", "<meta charset=\"iso-8859-1\"><p>caf\xc3\xa9</p>",
       "caf\u00e9\n"},
      {"an old-style declaration too",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-r\">caf\xc3\xa9",
       "caf\u00e9\n"},
  });
}

// Blanks are kept at the start and in the middle of a line but not at its end, so a line of three
// blanks counts as empty and merges with its neighbours. In a quote the mark comes first and the
// line's own two blanks follow, giving ">   b".
TEST(HtmlTextTest, PreformattedText) {
  ExpectCases({
      {"blanks and lines kept", "<pre>  a  b\n   c</pre>", "  a  b\n   c\n"},
      {"the line end after <pre> belongs to it", "<pre>\nfirst\n</pre>", "first\n"},
      {"CR LF and CR", "<pre>\r\none\r\ntwo\rthree</pre>", "one\ntwo\nthree\n"},
      {"blank lines still collapse", "<pre>a\n\n\n\n   \nb   \n</pre>", "a\n\nb\n"},
      {"a tab is a blank", "<pre>a\tb</pre>", "a b\n"},
      {"markup inside", "<pre><b>bold</b>  <i>x</i>\n y</pre>", "bold  x\n y\n"},
      {"a paragraph around it", "before<pre>code</pre>after", "before\n\ncode\n\nafter\n"},
      {"in a quote", "<blockquote><pre>a\n  b</pre></blockquote>", "> a\n>   b\n"},
  });
}

// What is dropped leaves neither a blank nor a line break behind, so the letters on both sides
// join to "ab".
TEST(HtmlTextTest, WhatShowsNothing) {
  ExpectCases({
      {"head, script, style, template, comments",
       "<html><head><title>T</title><style>p{color:red}</style><script>x()</script></head>"
       "<body>a<script>document.write('s')</script><!-- note -->b"
       "<style>.c{}</style><template><p>t</p></template></body></html>",
       "ab\n"},
      {"a processing instruction", "a<?php echo 1 ?>b", "ab\n"},
  });
}

// A blank line inside a quote carries the mark without its trailing blank, ">". Between two quotes
// it belongs to neither and stays bare. Nested tables start and end lines at the same places,
// which adds no empty lines, and a row holding only a blank shows nothing.
TEST(HtmlTextTest, TablesAndQuotes) {
  ExpectCases({
      {"a table a row a line",
       "<table><tr><th>Name</th><th>Qty</th></tr><tr><td>Tea</td><td>2</td></tr></table>",
       "Name Qty\nTea 2\n"},
      {"layout tables in layout tables",
       "<table><tr><td><table><tr><td>Hello</td></tr></table></td></tr>"
       "<tr><td> </td></tr><tr><td>Bye</td></tr></table>",
       "Hello\nBye\n"},
      {"a quote",
       "<p>Hi</p><blockquote><p>a</p><p>b<br>c</p><blockquote>d</blockquote></blockquote><p>e</p>",
       "Hi\n\n> a\n>\n> b\n> c\n>\n> > d\n\ne\n"},
      {"two quotes are apart", "<blockquote>a</blockquote><blockquote>b</blockquote>",
       "> a\n\n> b\n"},
      {"a quote in an item", "<ul><li>x<blockquote>q<br><br>r</blockquote>y</li></ul>",
       "- x\n\n  > q\n  >\n  > r\n\n  y\n"},
      {"an item in a quote", "<blockquote><ul><li>x</li></ul></blockquote>", "> - x\n"},
  });
}

// The 200 quotes and the 100 lists of one item each stay below the parser's limit of 256, so these
// cases test the cap on marks and not the cut. The thousand unclosed links must not nest: each new
// one ends the one before, and each shows its own target.
TEST(HtmlTextTest, HostileDocuments) {
  const std::string eightQuotes = Repeated("> ", 8);
  ExpectCases({
      // libxml2 gives up at 256 open elements: what came before stays, and
      // the reader is told that the rest is missing.
      {"100,000 nested divs", "<p>before</p>" + Repeated("<div>", 100000) + "deep" +
                                  Repeated("</div>", 100000) + "<p>after</p>",
       "before\n\n" + kCut},
      {"within the parser's depth, quotes show eight deep",
       Repeated("<blockquote>", 200) + "x<br>y" + Repeated("</blockquote>", 200) + "z",
       eightQuotes + "x\n" + eightQuotes + "y\n\nz\n"},
      {"lists too", Repeated("<ul><li>", 100) + "x<br>y",
       Repeated("- ", 8) + "x\n" + Repeated("  ", 8) + "y\n"},
      {"end tags that match nothing", "a" + Repeated("</div></b></ul></li></blockquote>", 20000) + "b",
       "ab\n"},
      {"unclosed links", Repeated("<a href=\"u\">x ", 1000), Repeated("x <u> ", 999) + "x <u>\n"},
  });
}

TEST(HtmlTextTest, ATextRunBeyondTheParsersLimitEndsWithTheNote) {
  // Six bytes times 2,097,152 is 12,582,912, past the limit of ten million for a single text run.
  const std::string words = Repeated("word\n ", 2 * 1024 * 1024);  // 12 MiB
  std::string text = HtmlToText("<p>" + words + "</p><p>after</p>");
  // Has to be an ASSERT: on a text shorter than the note, the subtraction below would wrap around.
  ASSERT_TRUE(text.ends_with("\n\n" + kCut));
  // The 2 takes off the line end of the kept text and the blank line before the note. Each six
  // bytes read become five, as "\n " collapses to one blank, so ten million bytes give about 8.3
  // million; the bound below leaves some slack.
  std::string kept = text.substr(0, text.size() - kCut.size() - 2);
  // What stays is the run's beginning as text, cut somewhere in it.
  EXPECT_GT(kept.size(), std::size_t{8'000'000});
  // A prefix test holds wherever the parser cuts, even in the middle of a word, and it also shows
  // that "after" did not slip in.
  EXPECT_TRUE(Repeated("word ", 2 * 1024 * 1024).starts_with(kept));
}

// Each paragraph is a run of its own of 2,048 bytes, far from the limit on one run.
TEST(HtmlTextTest, MegabytesOfTextWithinTheLimitArriveWhole) {
  // Eight MiB of text in 4,096 paragraphs: every word arrives.
  const std::string line = Repeated("x ", 1024);
  std::string html;
  std::string expected;
  for (int i = 0; i < 4096; ++i) {
    html += "<p>" + line + "</p>";
    // The paragraph's last blank goes, so 2,047 characters and a line end remain.
    expected += line.substr(0, line.size() - 1) + "\n";
    // Blank lines stand between paragraphs only, none after the last.
    if (i + 1 < 4096) expected += "\n";
  }
  EXPECT_EQ(HtmlToText(html), expected);
}

}  // namespace
}  // namespace wirepost
