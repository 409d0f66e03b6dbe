/*
 * Renders one stored netmail message as readable text: addresses, subject, date, attributes,
 * counters and then the body. DecodeNetmail checks the length first, since the helpers that read
 * the fixed header do no bounds checks of their own. Address parts come from the control lines in
 * the body where present, and otherwise from the header's words. Names and text are converted from
 * CP437 to UTF-8 for display.
 */
#include "tools/netmail_decode.h"

#include <cstdio>

#include "console/cp437.h"
#include "gateway/netmail_writer.h"

namespace wirepost {
namespace {

// FTS-0001's attribute word, bit 0 first. The writer names only the bits it
// sets; a message from another program may carry any of them.
constexpr const char* kAttributeNames[16] = {
    "Private", "Crash",    "Recd",    "Sent",          "FileAttached", "InTransit",
    "Orphan",  "KillSent", "Local",   "HoldForPickup", "unused",       "FileRequest",
    "ReturnReceiptRequest", "IsReturnReceipt", "AuditRequest", "FileUpdateReq"};
// Ties the table's order to the writer's constants, so a change to one of these bits there stops
// the build here.
static_assert(kAttrPrivate == 1 << 0 && kAttrCrash == 1 << 1 && kAttrKillSent == 1 << 7 &&
              kAttrLocal == 1 << 8 && kAttrHold == 1 << 9);

// Low byte first: bytes 81 01 give 0x0181, which AttributeNames shows as "Private KillSent Local".
// The unsigned char casts keep bytes from 0x80 up from being sign-extended. The caller must ensure
// that offset + 1 is inside m.
unsigned WordAt(std::string_view m, std::size_t offset) {
  return static_cast<unsigned>(static_cast<unsigned char>(m[offset])) |
         static_cast<unsigned>(static_cast<unsigned char>(m[offset + 1])) << 8;
}

// Stops at the first NUL; a field filled to its full width without one is taken whole.
std::string FieldAt(std::string_view m, std::size_t offset, std::size_t width) {
  std::string_view f = m.substr(offset, width);
  return Cp437ToUtf8(f.substr(0, f.find('\0')));
}

// The name is passed with its trailing blank, so the value starts right after it. The first match
// wins, and the value runs to the next CR or the end of the text. Empty means not found or no
// value.
std::string KludgeValue(std::string_view text, std::string_view name) {
  const std::string marker = "\x01" + std::string(name);
  std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return {};
  std::size_t begin = at + marker.size();
  std::size_t end = text.find('\r', begin);
  return std::string(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

// With "1:234/567" and point "5" this gives "1:234/567.5". Without an INTL part the result is
// net/node with no zone, as in "234/567". Point "0" is the node itself and adds nothing.
std::string Address(std::string_view intlPart, unsigned net, unsigned node, const std::string& point) {
  std::string a = intlPart.empty() ? std::to_string(net) + "/" + std::to_string(node) : std::string(intlPart);
  if (!point.empty() && point != "0") a += "." + point;
  return a;
}

}  // namespace

std::string AttributeNames(std::uint16_t attribute) {
  std::string names;
  for (int bit = 0; bit < 16; ++bit) {
    if (attribute & (1u << bit)) names += std::string(names.empty() ? "" : " ") + kAttributeNames[bit];
  }
  return names.empty() ? "none" : names;
}

std::optional<std::string> DecodeNetmail(std::string_view m) {
  if (m.size() < kNetmailHeaderSize) return std::nullopt;
  std::string_view text = m.substr(kNetmailHeaderSize);
  // INTL "destination origin": the zones that the header leaves 0.
  std::string intl = KludgeValue(text, "INTL ");
  // A view into intl, as are intlTo and intlFrom, so intl must stay alive and unchanged until the
  // addresses are built.
  std::string_view intlView = intl;
  std::size_t blank = intlView.find(' ');
  // "1:1/31 1:234/567" splits into destination 1:1/31 and origin 1:234/567. With no blank the
  // whole value is the destination, and the origin falls back to the header.
  std::string_view intlTo = blank == std::string_view::npos ? intlView : intlView.substr(0, blank);
  std::string_view intlFrom = blank == std::string_view::npos ? std::string_view{} : intlView.substr(blank + 1);
  std::string destPoint = KludgeValue(text, "TOPT ");
  // The header's point is used only when the control line gave none, and zero there means no
  // point.
  if (destPoint.empty() && WordAt(m, kDestPointOffset) != 0) destPoint = std::to_string(WordAt(m, kDestPointOffset));
  std::string origPoint = KludgeValue(text, "FMPT ");
  if (origPoint.empty() && WordAt(m, kOrigPointOffset) != 0) origPoint = std::to_string(WordAt(m, kOrigPointOffset));
  const unsigned attribute = WordAt(m, kAttributeOffset);

  std::string out;
  out += "From:       " + FieldAt(m, kFromUserNameOffset, kUserNameWidth) + ", " +
         Address(intlFrom, WordAt(m, kOrigNetOffset), WordAt(m, kOrigNodeOffset), origPoint) + "\n";
  out += "To:         " + FieldAt(m, kToUserNameOffset, kUserNameWidth) + ", " +
         Address(intlTo, WordAt(m, kDestNetOffset), WordAt(m, kDestNodeOffset), destPoint) + "\n";
  out += "Subject:    " + FieldAt(m, kNetmailSubjectOffset, kSubjectWidth) + "\n";
  out += "Date:       " + FieldAt(m, kNetmailDateTimeOffset, kDateTimeWidth) + "\n";
  char numbers[160];
  std::snprintf(numbers, sizeof numbers, "Attributes: %s (0x%04X)\nCost:       %u, times read %u, reply to %u, next reply %u\n",
                AttributeNames(static_cast<std::uint16_t>(attribute)).c_str(), attribute, WordAt(m, kCostOffset),
                WordAt(m, kTimesReadOffset), WordAt(m, kReplyToOffset), WordAt(m, kNextReplyOffset));
  out += numbers;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\r', start);
    std::string line(text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (!line.empty() && line[0] == '\n') line.erase(0, 1);  // the tagline's CR LF
    if (!line.empty() && line[0] == '\x01') line = "^A" + line.substr(1);
    out += "  | " + Cp437ToUtf8(line) + "\n";
    // The last line may lack a CR. Without this break, npos + 1 would wrap to 0 and the loop would
    // start over.
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return out;
}

}  // namespace wirepost
