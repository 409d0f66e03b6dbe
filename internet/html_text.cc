#include "internet/html_text.h"

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <new>
#include <vector>

namespace wirepost {
namespace {

// Quiet, never on the network, and UTF-8 whatever a <meta> in the document
// says. No XML_PARSE_HUGE: libxml2's limits (256 nested elements, ten million
// bytes of one text run) keep its own work linear, since past them each end
// tag that matches nothing searches the whole stack of open elements. Where
// it gives up, the text says so.
constexpr int kParseOptions = HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR |
                              HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC;

// Deeper quotes and lists show at this depth, so that a line's prefix stays
// short however deep the markup goes and the text grows linearly with it.
constexpr std::size_t kMaxShownNesting = 8;

// How many line ends a block boundary asks for before the next text.
constexpr int kLineEnd = 1;
constexpr int kBlankLine = 2;

constexpr std::string_view kQuoteMark = "> ";
constexpr std::string_view kBulletMark = "- ";
constexpr std::string_view kMailtoScheme = "mailto:";
// Link targets that lead nowhere a reader of the text could go.
constexpr std::string_view kDeadSchemes[] = {"javascript:", "vbscript:", "data:"};
// An ol start beyond this is taken as this (the numbers only label items).
constexpr long long kMaxListNumber = 1000000000;

constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kNoBreakSpace = 0xA0;
constexpr char32_t kFirstC1 = 0x80;
constexpr char32_t kLastC1 = 0x9F;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kFirstSurrogate = 0xD800;
constexpr char32_t kLastSurrogate = 0xDFFF;

// Windows-1252 at 128 to 159, which is what mail that says &#150; or is
// labelled ISO-8859-1 by Windows means there; 0 where that code page has
// nothing either.
constexpr char32_t kWindows1252C1[kLastC1 - kFirstC1 + 1] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

struct Decoded {
  char32_t value;
  std::size_t length;
};

// The code point at the front of text (REQUIRES: text not empty). A byte that
// begins no valid sequence (overlong, a surrogate, beyond U+10FFFF, cut
// short) is U+FFFD on its own: libxml2 hands on invalid input unchanged.
Decoded DecodeUtf8(std::string_view text) {
  const auto byte = [text](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(0);
  if (lead < 0x80) return {lead, 1};
  std::size_t length;
  char32_t value;
  char32_t smallest;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2, value = lead & 0x1F, smallest = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3, value = lead & 0x0F, smallest = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4, value = lead & 0x07, smallest = 0x10000;
  } else {
    return {kReplacementCharacter, 1};
  }
  if (text.size() < length) return {kReplacementCharacter, 1};
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0) != 0x80) return {kReplacementCharacter, 1};
    value = value << 6 | (byte(i) & 0x3F);
  }
  if (value < smallest || value > kLastCodePoint ||
      (value >= kFirstSurrogate && value <= kLastSurrogate)) {
    return {kReplacementCharacter, 1};
  }
  return {value, length};
}

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | c >> 6);
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | c >> 12);
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | c >> 18);
    out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
    out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

enum class Glyph { kText, kBlank, kLineEnd, kNone };

// What a code point of the document is to the text; a C1 control is
// replaced by its Windows-1252 character.
Glyph Sort(char32_t& c) {
  if (c == '\n' || c == '\r') return Glyph::kLineEnd;
  if (c == ' ' || c == '\t' || c == '\f' || c == kNoBreakSpace) return Glyph::kBlank;
  if (c < 0x20 || c == 0x7F) return Glyph::kNone;
  if (c >= kFirstC1 && c <= kLastC1) {
    c = kWindows1252C1[c - kFirstC1];
    return c == 0 ? Glyph::kNone : Glyph::kText;
  }
  return Glyph::kText;
}

// An attribute's text as one line: blanks and line ends collapsed to single
// blanks, none at either end, no control characters.
std::string CollapsedText(std::string_view text) {
  std::string out;
  bool blank = false;
  while (!text.empty()) {
    Decoded d = DecodeUtf8(text);
    text.remove_prefix(d.length);
    switch (Sort(d.value)) {
      case Glyph::kText:
        if (blank && !out.empty()) out += ' ';
        blank = false;
        AppendUtf8(out, d.value);
        break;
      case Glyph::kBlank:
      case Glyph::kLineEnd:
        blank = true;
        break;
      case Glyph::kNone:
        break;
    }
  }
  return out;
}

bool StartsWithAsciiCaseless(std::string_view text, std::string_view lowerPrefix) {
  if (text.size() < lowerPrefix.size()) return false;
  for (std::size_t i = 0; i < lowerPrefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != lowerPrefix[i]) return false;
  }
  return true;
}

// A link target as the reader should see it, or empty when it leads nowhere.
// Browsers drop tabs and line ends inside a URL and blanks around it; every
// other control character goes too.
std::string LinkTarget(std::string_view href) {
  std::string url;
  while (!href.empty()) {
    Decoded d = DecodeUtf8(href);
    href.remove_prefix(d.length);
    Glyph glyph = Sort(d.value);
    if (glyph == Glyph::kText || d.value == ' ') AppendUtf8(url, d.value);
  }
  std::size_t begin = url.find_first_not_of(' ');
  if (begin == std::string::npos) return {};
  url = url.substr(begin, url.find_last_not_of(' ') - begin + 1);
  if (url.front() == '#') return {};
  for (std::string_view scheme : kDeadSchemes) {
    if (StartsWithAsciiCaseless(url, scheme)) return {};
  }
  return url;
}

// Builds the text line by line. Line ends and blanks are owed rather than
// written, so that the text never begins or ends with them, collapses runs
// of them, and gives each line its quote marks and list indents once its
// first character is known.
class TextWriter {
 public:
  // A text node of the document; inside pre, blanks and line ends count.
  void Text(std::string_view text, bool preformatted) {
    while (!text.empty()) {
      Decoded d = DecodeUtf8(text);
      text.remove_prefix(d.length);
      switch (Sort(d.value)) {
        case Glyph::kText:
          BeginCharacter();
          AppendUtf8(out_, d.value);
          break;
        case Glyph::kBlank:
          preformatted ? PreformattedBlank() : Blank();
          break;
        case Glyph::kLineEnd:
          if (!preformatted) {
            Blank();
          } else if (d.value == '\r' && !text.empty() && text.front() == '\n') {
            // CR LF is one line end, taken at its LF.
          } else {
            LineBreak();
          }
          break;
        case Glyph::kNone:
          break;
      }
    }
  }

  // REQUIRES: piece is clean one-line text (no control characters).
  void Piece(std::string_view piece) {
    BeginCharacter();
    out_ += piece;
  }

  // A collapsible blank: kept only between two characters of one line.
  void Blank() {
    if (lineOpen_ && pendingLineEnds_ == 0) pendingBlanks_ = std::max<std::size_t>(pendingBlanks_, 1);
  }

  // A blank of preformatted text, which counts even at the start of a line
  // but not at its end.
  void PreformattedBlank() { ++pendingBlanks_; }

  // A block boundary: the text goes on after at least this many line ends.
  void Break(int lineEnds) {
    pendingLineEnds_ = std::max(pendingLineEnds_, lineEnds);
    pendingBlanks_ = 0;
  }

  // br, or a line end in pre: the line ends even when it is empty.
  void LineBreak() {
    pendingLineEnds_ = std::min(pendingLineEnds_ + 1, kBlankLine);
    pendingBlanks_ = 0;
  }

  void BeginQuote() { segments_.push_back({nextSegmentId_++, std::string(kQuoteMark), true, true}); }
  void BeginItem(std::string marker) {
    segments_.push_back({nextSegmentId_++, std::move(marker), false, false});
    ++openItems_;
  }
  void EndQuote() { segments_.pop_back(); }
  void EndItem() {
    segments_.pop_back();
    --openItems_;
  }
  int openItems() const { return openItems_; }

  void BeginLink(std::string url) { links_.push_back({std::move(url)}); }
  void EndLink() {
    Link link = std::move(links_.back());
    links_.pop_back();
    if (link.url.empty()) return;
    if (link.textStart != std::string::npos && link.line == lineNumber_) {
      std::string_view text = std::string_view(out_).substr(link.textStart);
      std::string_view url = link.url;
      if (url == text) return;
      if (url.starts_with(kMailtoScheme) && url.substr(kMailtoScheme.size()) == text) return;
    }
    // The target goes where the text ends, before the blank that followed
    // the text.
    bool blankOwed = pendingBlanks_ > 0 && pendingLineEnds_ == 0;
    Blank();
    Piece("<" + link.url + ">");
    if (blankOwed) Blank();
  }

  std::string Finish() {
    if (lineOpen_) out_ += '\n';
    return std::move(out_);
  }

 private:
  // A blockquote or a list item: what begins the lines inside it.
  struct Segment {
    std::uint64_t id;
    std::string marker;  // "> ", "- " or "1. "
    bool quote;
    bool markerShown;    // an item's marker begins its first line only
  };

  struct Link {
    std::string url;
    std::size_t textStart = std::string::npos;  // where its text begins in out_
    std::uint64_t line = 0;                      // on which line
  };

  // Pays what is owed before the next character.
  void BeginCharacter() {
    if (!lineOpen_ || pendingLineEnds_ > 0) {
      if (lineOpen_) {
        out_ += '\n';
        if (pendingLineEnds_ >= kBlankLine) WriteBlankLine();
      }
      WritePrefix();
      lineOpen_ = true;
      pendingLineEnds_ = 0;
      ++lineNumber_;
    }
    out_.append(pendingBlanks_, ' ');
    pendingBlanks_ = 0;
    if (!links_.empty() && links_.back().textStart == std::string::npos) {
      links_.back().textStart = out_.size();
      links_.back().line = lineNumber_;
    }
  }

  std::size_t ShownSegments() const { return std::min(segments_.size(), kMaxShownNesting); }

  void WritePrefix() {
    lineSegments_ = ShownSegments();
    for (std::size_t i = 0; i < lineSegments_; ++i) {
      Segment& s = segments_[i];
      if (s.markerShown) {
        WriteContinuation(s);
      } else {
        out_ += s.marker;
        s.markerShown = true;
      }
      lineSegmentIds_[i] = s.id;
    }
  }

  // A blank line carries the quote marks of what it lies inside: those of
  // both the line before it and the line after it.
  void WriteBlankLine() {
    std::size_t shared = 0;
    while (shared < lineSegments_ && shared < ShownSegments() &&
           lineSegmentIds_[shared] == segments_[shared].id) {
      ++shared;
    }
    std::size_t begin = out_.size();
    for (std::size_t i = 0; i < shared; ++i) WriteContinuation(segments_[i]);
    while (out_.size() > begin && out_.back() == ' ') out_.pop_back();
    out_ += '\n';
  }

  void WriteContinuation(const Segment& s) {
    if (s.quote) {
      out_ += s.marker;
    } else {
      out_.append(s.marker.size(), ' ');
    }
  }

  std::string out_;
  bool lineOpen_ = false;  // the last line has text and no line end yet
  int pendingLineEnds_ = 0;
  std::size_t pendingBlanks_ = 0;
  std::uint64_t lineNumber_ = 0;

  std::vector<Segment> segments_;
  std::uint64_t nextSegmentId_ = 0;
  int openItems_ = 0;
  // The segments that began the last line, to tell which a blank line after
  // it still lies in.
  std::array<std::uint64_t, kMaxShownNesting> lineSegmentIds_{};
  std::size_t lineSegments_ = 0;

  std::vector<Link> links_;
};

enum class Element {
  kOther,
  kSkipped,
  kParagraph,
  kLine,
  kCell,
  kBreak,
  kUnorderedList,
  kOrderedList,
  kItem,
  kQuote,
  kPreformatted,
  kLink,
  kImage,
};

struct NamedElement {
  std::string_view name;
  Element element;
};

// libxml2 gives element names in lower case. Sorted by name.
constexpr NamedElement kElements[] = {
    {"a", Element::kLink},
    {"address", Element::kLine},
    {"article", Element::kLine},
    {"aside", Element::kLine},
    {"blockquote", Element::kQuote},
    {"br", Element::kBreak},
    {"caption", Element::kLine},
    {"center", Element::kLine},
    {"dd", Element::kLine},
    {"details", Element::kLine},
    {"dialog", Element::kLine},
    {"dir", Element::kUnorderedList},
    {"div", Element::kLine},
    {"dl", Element::kParagraph},
    {"dt", Element::kLine},
    {"fieldset", Element::kLine},
    {"figcaption", Element::kLine},
    {"figure", Element::kLine},
    {"footer", Element::kLine},
    {"form", Element::kLine},
    {"h1", Element::kParagraph},
    {"h2", Element::kParagraph},
    {"h3", Element::kParagraph},
    {"h4", Element::kParagraph},
    {"h5", Element::kParagraph},
    {"h6", Element::kParagraph},
    {"head", Element::kSkipped},
    {"header", Element::kLine},
    {"hgroup", Element::kLine},
    {"hr", Element::kParagraph},
    {"img", Element::kImage},
    {"legend", Element::kLine},
    {"li", Element::kItem},
    {"listing", Element::kPreformatted},
    {"main", Element::kLine},
    {"menu", Element::kUnorderedList},
    {"nav", Element::kLine},
    {"ol", Element::kOrderedList},
    {"p", Element::kParagraph},
    {"plaintext", Element::kPreformatted},
    {"pre", Element::kPreformatted},
    {"script", Element::kSkipped},
    {"section", Element::kLine},
    {"style", Element::kSkipped},
    {"summary", Element::kLine},
    {"table", Element::kLine},
    {"td", Element::kCell},
    {"template", Element::kSkipped},
    {"th", Element::kCell},
    {"title", Element::kSkipped},
    {"tr", Element::kLine},
    {"ul", Element::kUnorderedList},
    {"xmp", Element::kPreformatted},
};
static_assert(std::is_sorted(std::begin(kElements), std::end(kElements),
                             [](const NamedElement& a, const NamedElement& b) { return a.name < b.name; }));

std::string_view Name(const xmlNode* node) { return reinterpret_cast<const char*>(node->name); }

Element Classify(const xmlNode* node) {
  if (node->type != XML_ELEMENT_NODE || node->name == nullptr) return Element::kOther;
  std::string_view name = Name(node);
  const NamedElement* found =
      std::lower_bound(std::begin(kElements), std::end(kElements), name,
                       [](const NamedElement& e, std::string_view n) { return e.name < n; });
  return found != std::end(kElements) && found->name == name ? found->element : Element::kOther;
}

std::string Attribute(const xmlNode* node, const char* name) {
  std::unique_ptr<xmlChar, decltype(xmlFree)> value(xmlGetProp(node, BAD_CAST name), xmlFree);
  return value ? std::string(reinterpret_cast<const char*>(value.get())) : std::string();
}

// An ol's start: an integer after optional blanks; otherwise 1.
long long ListStart(const xmlNode* node) {
  std::string text = Attribute(node, "start");
  std::size_t i = text.find_first_not_of(" \t\r\n\f");
  if (i == std::string::npos) return 1;
  bool negative = text[i] == '-';
  if (text[i] == '-' || text[i] == '+') ++i;
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return 1;
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = std::min(value * 10 + (text[i] - '0'), kMaxListNumber);
  }
  return negative ? -value : value;
}

class Converter {
 public:
  // Visits the tree in document order without recursion: libxml2 bounds its
  // depth, but nothing here relies on that.
  std::string Run(xmlDoc* doc, bool cut) {
    xmlNode* node = doc->children;
    while (node != nullptr) {
      if (Enter(node) && node->children != nullptr) {
        node = node->children;
        continue;
      }
      for (;;) {
        Leave(node);
        if (node->next != nullptr) {
          node = node->next;
          break;
        }
        node = node->parent;
        if (node == nullptr || node == reinterpret_cast<xmlNode*>(doc)) {
          node = nullptr;
          break;
        }
      }
    }
    if (cut) {
      writer_.Break(kBlankLine);
      writer_.Piece(kHtmlCutNote);
    }
    return writer_.Finish();
  }

 private:
  struct List {
    bool ordered;
    long long next;
  };

  // Returns whether the node's children are to be visited.
  bool Enter(const xmlNode* node) {
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE) {
      EnterText(node);
      return false;
    }
    if (node->type != XML_ELEMENT_NODE) return false;
    switch (Classify(node)) {
      case Element::kOther:
        return true;
      case Element::kSkipped:
        return false;
      case Element::kParagraph:
        writer_.Break(kBlankLine);
        return true;
      case Element::kLine:
        writer_.Break(kLineEnd);
        return true;
      case Element::kCell:
        writer_.Blank();
        return true;
      case Element::kBreak:
        writer_.LineBreak();
        return false;
      case Element::kUnorderedList:
      case Element::kOrderedList:
        writer_.Break(ListBreak());
        lists_.push_back({Classify(node) == Element::kOrderedList, ListStart(node)});
        return true;
      case Element::kItem:
        writer_.Break(kLineEnd);
        writer_.BeginItem(NextMarker());
        return true;
      case Element::kQuote:
        writer_.Break(kBlankLine);
        writer_.BeginQuote();
        return true;
      case Element::kPreformatted:
        writer_.Break(kBlankLine);
        ++preformatted_;
        return true;
      case Element::kLink:
        writer_.BeginLink(LinkTarget(Attribute(node, "href")));
        return true;
      case Element::kImage:
        if (std::string alt = CollapsedText(Attribute(node, "alt")); !alt.empty()) {
          writer_.Piece("[" + alt + "]");
        }
        return false;
    }
    return true;
  }

  // Undoes what Enter did, for every element it was called for.
  void Leave(const xmlNode* node) {
    switch (Classify(node)) {
      case Element::kParagraph:
        writer_.Break(kBlankLine);
        break;
      case Element::kLine:
        writer_.Break(kLineEnd);
        break;
      case Element::kUnorderedList:
      case Element::kOrderedList:
        lists_.pop_back();
        writer_.Break(ListBreak());
        break;
      case Element::kItem:
        writer_.EndItem();
        writer_.Break(kLineEnd);
        break;
      case Element::kQuote:
        writer_.EndQuote();
        writer_.Break(kBlankLine);
        break;
      case Element::kPreformatted:
        --preformatted_;
        writer_.Break(kBlankLine);
        break;
      case Element::kLink:
        writer_.EndLink();
        break;
      case Element::kOther:
      case Element::kSkipped:
      case Element::kCell:
      case Element::kBreak:
      case Element::kImage:
        break;
    }
  }

  void EnterText(const xmlNode* node) {
    if (node->content == nullptr) return;
    // A line end right after <pre> needs no care: it falls within the
    // blank line that pre owes anyway.
    writer_.Text(reinterpret_cast<const char*>(node->content), preformatted_ > 0);
  }

  // A list inside a list item is part of that item, not a paragraph of its own.
  int ListBreak() const { return writer_.openItems() > 0 ? kLineEnd : kBlankLine; }

  std::string NextMarker() {
    if (lists_.empty() || !lists_.back().ordered) return std::string(kBulletMark);
    return std::to_string(lists_.back().next++) + ". ";
  }

  TextWriter writer_;
  std::vector<List> lists_;
  int preformatted_ = 0;
};

struct DocFree {
  void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ParserFree {
  void operator()(htmlParserCtxt* parser) const { htmlFreeParserCtxt(parser); }
};

}  // namespace

std::string HtmlToText(std::string_view html) {
  if (html.empty()) return {};
  // libxml2 takes an int size; the caller's size limit is far below it.
  bool cut = html.size() > static_cast<std::size_t>(INT_MAX);
  const int size = cut ? INT_MAX : static_cast<int>(html.size());
  xmlInitParser();
  std::unique_ptr<htmlParserCtxt, ParserFree> parser(htmlNewParserCtxt());
  if (!parser) throw std::bad_alloc();
  std::unique_ptr<xmlDoc, DocFree> doc(
      htmlCtxtReadMemory(parser.get(), html.data(), size, nullptr, "UTF-8", kParseOptions));
  // The parser stops, keeping what it has read, only where it gives up on
  // the document: too deep, a text run too long, or out of memory.
  cut = cut || parser->disableSAX != 0;
  parser.reset();
  if (!doc) return cut ? std::string(kHtmlCutNote) + "\n" : std::string();
  return Converter().Run(doc.get(), cut);
}

}  // namespace wirepost
