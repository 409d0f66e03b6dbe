/*
 * Turns the tests' row notation into the bytes of an expected bulletin and compares a real one
 * with them. Expand splits a row into plain text and {items}, and ExpandItem tries the special
 * forms before it takes an item as the name of a value. MatchesGolden first checks the expanded
 * rows against the lengths in their table, so that a mistyped row is told apart from a wrong
 * bulletin, and only then compares the whole file and looks for the first line that differs.
 */
#include "bulletins/golden_lines.h"

#include <map>
#include <stdexcept>

#include "host/cp437.h"
#include "testing/bytes.h"

namespace wirepost::testing {
namespace {

std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// An unknown name throws, so a typing slip in a table fails the test instead of expanding to
// nothing.
std::string NamedValue(const std::string& name, const BulletinValues& v) {
  const std::map<std::string, std::string> values = {
      {"BbsName", v.bbsName},
      {"BbsNameTrimmed", v.bbsNameTrimmed},
      {"ConferenceLabel", v.conferenceLabel},
      {"InternetAddress", v.internetAddress},
      {"StartDate", v.startDate},
      {"EndDate", v.endDate},
      {"SentTotal", v.sentTotal},
      {"ReceivedTotal", v.receivedTotal},
      {"TipsHeading", v.tipsHeading},
      {"TipLines 1", v.tipLines[0]},
      {"TipLines 2", v.tipLines[1]},
      {"TipLines 3", v.tipLines[2]},
      {"TipLines 4", v.tipLines[3]},
      {"TipLines 5", v.tipLines[4]},
      {"TipLines 6", v.tipLines[5]},
      {"copyright", "(C) 2026 Wirepost Project      "},
      {"notice", "(C) 2026 Wirepost Project"},
  };
  auto found = values.find(name);
  if (found == values.end()) throw std::invalid_argument("no value {" + name + "}");
  return found->second;
}

std::string ExpandItem(const std::string& item, const BulletinValues& values) {
  static const std::map<std::string, char> controls = {
      {"ESC", 27}, {"FF", 12}, {"STX", 2}, {"SYN", 22}, {"ACK", 6}, {"EM", 25}, {"DLE", 16}};
  if (auto c = controls.find(item); c != controls.end()) return std::string(1, c->second);

  const std::string times = "×";
  if (std::size_t x = item.find(times); x != std::string::npos) {
    // For "26×─" x is 2: the count is read from "26", and the glyph begins after the whole ×,
    // which takes more than one byte in UTF-8.
    std::string glyph = Cp437(item.substr(x + times.size()));
    std::string out;
    for (int i = std::stoi(item.substr(0, x)); i > 0; --i) out += glyph;
    return out;
  }
  // stoul stops at the first character that is no digit, so the word after the number need not be
  // cut off.
  if (item.ends_with(" blanks")) return std::string(std::stoul(item), ' ');
  if (item.ends_with(" trimmed")) {
    std::string text = NamedValue(item.substr(0, item.size() - 8), values);
    // For a value of blanks only, find_last_not_of gives npos, and npos + 1 is 0, so the result is
    // empty.
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  // Has to be tested before " to ", which "BbsName cut to 46" contains as well.
  if (std::size_t cut = item.find(" cut to "); cut != std::string::npos) {
    return NamedValue(item.substr(0, cut), values).substr(0, std::stoul(item.substr(cut + 8)));
  }
  if (std::size_t to = item.find(" to "); to != std::string::npos) {
    std::size_t blank = item.rfind(' ', to - 1);
    std::size_t from = std::stoul(item.substr(blank + 1)), last = std::stoul(item.substr(to + 4));
    return NamedValue(item.substr(0, blank), values).substr(from - 1, last - from + 1);
  }
  return NamedValue(item, values);
}

// A last piece without CR LF still counts as a line, while a closing CR LF adds no empty one:
// "a\r\nb" and "a\r\nb\r\n" both give a and b.
std::vector<std::string> SplitLines(std::string_view bytes) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find("\r\n", start)) != std::string_view::npos; start = end + 2) {
    lines.emplace_back(bytes.substr(start, end - start));
  }
  if (start < bytes.size()) lines.emplace_back(bytes.substr(start));
  return lines;
}

}  // namespace

BulletinValues SampleValues() {
  BulletinValues v;
  v.bbsName = Padded("  The Sample Board BBS", 57);
  v.bbsNameTrimmed = Padded("The Sample Board BBS", 55);
  v.conferenceLabel = "  Conference #7";
  v.internetAddress = Padded("@f567.n234.z1.fidonet.org", 57);
  v.startDate = "03/05/95";
  v.endDate = "12/21/95";
  v.sentTotal = "  19";
  v.receivedTotal = "1234";
  v.tipsHeading = std::string(14, ' ') + "The Sample Board BBS   Conference #7";
  v.tipLines = {Padded("To write to someone on the Internet,", 40),
                Padded("enter a message in the Internet E-mail", 40),
                Padded("conference with the address, such as", 40),
                Padded("jdoe@example.com, in the To: field.", 40),
                Padded("Replies arrive in the same conference", 40),
                Padded("the morning after.", 40)};
  // NamedValue has no names for these three, so the notation cannot refer to them.
  v.activityBase = "INETMAIL";
  v.tipsBase = "INETTIPS";
  v.welcomeMode = false;
  return v;
}

std::string Expand(std::string_view notation, const BulletinValues& values) {
  std::string out;
  std::size_t i = 0;
  while (i < notation.size()) {
    std::size_t open = notation.find('{', i);
    // Only the text outside the braces is converted here; what ExpandItem returns is appended as
    // it stands. Without a further brace this takes the rest of the row.
    out += Cp437(notation.substr(i, open == std::string_view::npos ? std::string_view::npos : open - i));
    if (open == std::string_view::npos) break;
    std::size_t close = notation.find('}', open);
    if (close == std::string_view::npos) throw std::invalid_argument("unclosed { in " + std::string(notation));
    out += ExpandItem(std::string(notation.substr(open + 1, close - open - 1)), values);
    i = close + 1;
  }
  return out;
}

std::string GoldenFile(const std::vector<GoldenLine>& rows, const BulletinValues& values) {
  std::string file;
  for (const GoldenLine& row : rows) {
    for (std::size_t i = 0; i < row.times; ++i) file += Expand(row.contents, values) + "\r\n";
  }
  return file;
}

::testing::AssertionResult MatchesGolden(std::string_view actual, const std::vector<GoldenLine>& rows,
                                         const BulletinValues& values, std::string_view ending) {
  std::size_t lineNumber = 1;
  for (const GoldenLine& row : rows) {
    std::size_t length = Expand(row.contents, values).size();
    if (row.length != kVaries && length != row.length) {
      return ::testing::AssertionFailure() << "the golden row for line " << lineNumber << " makes " << length
                                           << " bytes, its table says " << row.length;
    }
    // Counts lines of the file, not rows of the table, since a row may stand for several lines.
    lineNumber += row.times;
  }

  std::string expected = GoldenFile(rows, values) + std::string(ending);
  if (expected == actual) return ::testing::AssertionSuccess();
  std::vector<std::string> want = SplitLines(expected), got = SplitLines(actual);
  std::size_t offset = 0;
  for (std::size_t i = 0; i < want.size() || i < got.size(); ++i) {
    std::string w = i < want.size() ? want[i] : "(no line)", g = i < got.size() ? got[i] : "(no line)";
    if (w != g) {
      return ::testing::AssertionFailure() << "line " << i + 1 << " (file offset " << offset << ") differs:\n"
                                           << "  expected " << Cp437ToUtf8(w) << "\n  got      "
                                           << Cp437ToUtf8(g) << "\n"
                                           << HexDiff(w, g);
    }
    // The lines up to here are equal, so the expected one gives the length; the 2 is its CR LF.
    offset += w.size() + 2;
  }
  // Reached when the lines all match but the bytes do not: one side closes with CR LF and the
  // other does not, which SplitLines cannot show.
  return ::testing::AssertionFailure() << "the line ends differ:\n" << HexDiff(expected, actual);
}

}  // namespace wirepost::testing
