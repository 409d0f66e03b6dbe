#include "netmail/stored_message.h"

#include "host/byte_order.h"
#include "host/byte_writer.h"

namespace wirepost {
namespace {

std::string TextField(std::string_view bytes, std::size_t offset, std::size_t width) {
  std::string_view field = bytes.substr(offset, width);
  return std::string(field.substr(0, field.find('\0')));
}

std::uint16_t WordField(std::string_view bytes, std::size_t offset) {
  return GetU16LE(reinterpret_cast<const std::uint8_t*>(bytes.data() + offset));
}

}  // namespace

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

}  // namespace wirepost
