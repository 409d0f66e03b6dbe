/*
 * Turns a stored message's bytes into fields and lines, and fields back into bytes.
 * BuildStoredMessageHeader and ReadStoredMessageHeader name the same offsets and widths, so a
 * field added to one belongs in the other too. SplitMessageText expects the text alone, so a
 * caller cuts off the header first.
 */
#include "netmail/stored_message.h"

#include <cstdio>

#include "host/byte_order.h"
#include "host/byte_writer.h"
#include "netmail/kludges.h"

namespace wirepost {
namespace {

// With no NUL in the field, find gives npos and substr keeps the full width, so a 36-character
// name comes back whole. Bytes after the first NUL are dropped.
std::string TextField(std::string_view bytes, std::size_t offset, std::size_t width) {
  std::string_view field = bytes.substr(offset, width);
  return std::string(field.substr(0, field.find('\0')));
}

// Checks no bounds: the size test in ReadStoredMessageHeader keeps both bytes inside.
std::uint16_t WordField(std::string_view bytes, std::size_t offset) {
  return GetU16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

}  // namespace

std::string FidoDateTime(const DateTime& when) {
  char text[32];
  // Months count from 1: 12 gives 23 % 12 = 11, Dec. A month of 0 also gives 11, so it stays
  // inside the table. The remainders by 100 keep day and year to two digits, 1995 as 95.
  std::snprintf(text, sizeof text, "%02d %s %02d  %s", when.day % 100, kMonths[(when.month + 11) % 12],
                when.year % 100, TimeText(when).c_str());
  return text;
}

std::string BuildStoredMessageHeader(const StoredMessageHeader& h) {
  return ByteWriter()
      .At(kFromUserNameOffset).Text(h.fromUserName, kUserNameWidth)
      .At(kToUserNameOffset).Text(h.toUserName, kUserNameWidth)
      .At(kNetmailSubjectOffset).Text(h.subject, kSubjectWidth)
      .At(kNetmailDateTimeOffset).Text(h.dateTime, kDateTimeWidth)
      .At(kTimesReadOffset).Word(h.timesRead)
      .At(kDestNodeOffset).Word(h.destNode)
      .At(kOrigNodeOffset).Word(h.origNode)
      .At(kCostOffset).Word(h.cost)
      .At(kOrigNetOffset).Word(h.origNet)
      .At(kDestNetOffset).Word(h.destNet)
      .At(kDestZoneOffset).Word(h.destZone)
      .At(kOrigZoneOffset).Word(h.origZone)
      .At(kDestPointOffset).Word(h.destPoint)
      .At(kOrigPointOffset).Word(h.origPoint)
      .At(kReplyToOffset).Word(h.replyTo)
      .At(kAttributeOffset).Word(h.attribute)
      .At(kNextReplyOffset).Word(h.nextReply)
      .Finish(kNetmailHeaderSize);
}

std::optional<StoredMessageHeader> ReadStoredMessageHeader(std::string_view bytes) {
  // The last word starts at 188 and ends at 190, so this one test covers every read below.
  if (bytes.size() < kNetmailHeaderSize) return std::nullopt;
  StoredMessageHeader h;
  h.fromUserName = TextField(bytes, kFromUserNameOffset, kUserNameWidth);
  h.toUserName = TextField(bytes, kToUserNameOffset, kUserNameWidth);
  h.subject = TextField(bytes, kNetmailSubjectOffset, kSubjectWidth);
  h.dateTime = TextField(bytes, kNetmailDateTimeOffset, kDateTimeWidth);
  h.timesRead = WordField(bytes, kTimesReadOffset);
  h.destNode = WordField(bytes, kDestNodeOffset);
  h.origNode = WordField(bytes, kOrigNodeOffset);
  h.cost = WordField(bytes, kCostOffset);
  h.origNet = WordField(bytes, kOrigNetOffset);
  h.destNet = WordField(bytes, kDestNetOffset);
  h.destZone = WordField(bytes, kDestZoneOffset);
  h.origZone = WordField(bytes, kOrigZoneOffset);
  h.destPoint = WordField(bytes, kDestPointOffset);
  h.origPoint = WordField(bytes, kOrigPointOffset);
  h.replyTo = WordField(bytes, kReplyToOffset);
  h.attribute = WordField(bytes, kAttributeOffset);
  h.nextReply = WordField(bytes, kNextReplyOffset);
  return h;
}

MessageText SplitMessageText(std::string_view text) {
  text = text.substr(0, text.find('\0'));
  MessageText split;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find_first_of("\r\n", at);
    std::string_view line = text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
    if (!line.empty() && line[0] == kKludgeMark) {
      split.kludges.emplace_back(line.substr(1));
    } else {
      split.lines.emplace_back(line);
    }
    // Must come before the step below: npos + 1 wraps to 0, and the loop would start over without
    // end.
    if (end == std::string_view::npos) break;
    at = end + 1;
    // In "a\r\nb" the CR is at 1, and at moves from 2 to 3; without this the LF would add an empty
    // line. After a final line end at equals the size, so no empty last line is added.
    if (text[end] == '\r' && at < text.size() && text[at] == '\n') ++at;
  }
  return split;
}

}  // namespace wirepost
