// The FidoNet stored message (FTS-0001 "n.MSG"): a 190-byte header, then the
// text up to a NUL or the end of the file. Words are little-endian 16 bits.
//
//   0    36  fromUserName   NUL-padded (a name of the full width has no NUL)
//   36   36  toUserName
//   72   72  subject
//   144  20  dateTime       "DD Mon YY  HH:MM:SS" and a NUL
//   164  2   timesRead               176  2  destZone
//   166  2   destNode                178  2  origZone
//   168  2   origNode                180  2  destPoint
//   170  2   cost                    182  2  origPoint
//   172  2   origNet                 184  2  replyTo
//   174  2   destNet                 186  2  attribute (the kAttr bits)
//                                    188  2  nextReply
//   190      text: lines ended by CR; kludge lines begin with byte 1
//
// Most FidoNet software leaves the zone and point words 0 and carries zones
// and points in the INTL, FMPT and TOPT kludge lines of the text (kludges.h).
#ifndef WIREPOST_NETMAIL_STORED_MESSAGE_H_
#define WIREPOST_NETMAIL_STORED_MESSAGE_H_

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/date_time.h"

namespace wirepost {

inline constexpr std::size_t kNetmailHeaderSize = 190;
inline constexpr std::size_t kFromUserNameOffset = 0;
inline constexpr std::size_t kToUserNameOffset = 36;
inline constexpr std::size_t kNetmailSubjectOffset = 72;
inline constexpr std::size_t kNetmailDateTimeOffset = 144;
inline constexpr std::size_t kTimesReadOffset = 164;
inline constexpr std::size_t kDestNodeOffset = 166;
inline constexpr std::size_t kOrigNodeOffset = 168;
inline constexpr std::size_t kCostOffset = 170;
inline constexpr std::size_t kOrigNetOffset = 172;
inline constexpr std::size_t kDestNetOffset = 174;
inline constexpr std::size_t kDestZoneOffset = 176;
inline constexpr std::size_t kOrigZoneOffset = 178;
inline constexpr std::size_t kDestPointOffset = 180;
inline constexpr std::size_t kOrigPointOffset = 182;
inline constexpr std::size_t kReplyToOffset = 184;
inline constexpr std::size_t kAttributeOffset = 186;
inline constexpr std::size_t kNextReplyOffset = 188;

inline constexpr std::size_t kUserNameWidth = 36;
inline constexpr std::size_t kSubjectWidth = 72;
inline constexpr std::size_t kDateTimeWidth = 20;

inline constexpr std::uint16_t kAttrPrivate = 1 << 0;
inline constexpr std::uint16_t kAttrCrash = 1 << 1;
inline constexpr std::uint16_t kAttrReceived = 1 << 2;
inline constexpr std::uint16_t kAttrSent = 1 << 3;
inline constexpr std::uint16_t kAttrKillSent = 1 << 7;
inline constexpr std::uint16_t kAttrLocal = 1 << 8;
inline constexpr std::uint16_t kAttrHold = 1 << 9;

// The header's fields as they stand in the file: the texts without their
// NUL padding, the words as stored.
struct StoredMessageHeader {
  std::string fromUserName{};
  std::string toUserName{};
  std::string subject{};
  std::string dateTime{};
  std::uint16_t timesRead = 0;
  std::uint16_t destNode = 0;
  std::uint16_t origNode = 0;
  std::uint16_t cost = 0;
  std::uint16_t origNet = 0;
  std::uint16_t destNet = 0;
  std::uint16_t destZone = 0;
  std::uint16_t origZone = 0;
  std::uint16_t destPoint = 0;
  std::uint16_t origPoint = 0;
  std::uint16_t replyTo = 0;
  std::uint16_t attribute = 0;
  std::uint16_t nextReply = 0;
};

// The dateTime field's text for a date and time: "DD Mon YY  HH:MM:SS".
std::string FidoDateTime(const DateTime& when);

// The 190 header bytes: each text cut to its field or padded with NULs.
std::string BuildStoredMessageHeader(const StoredMessageHeader& header);

// The header of a stored message's bytes, each text up to its first NUL;
// nothing when the bytes are too short for a header.
std::optional<StoredMessageHeader> ReadStoredMessageHeader(std::string_view bytes);

// A message's text taken apart: the kludge lines without their SOH, and the
// other lines in order, each without its line end.
struct MessageText {
  std::vector<std::string> kludges;
  std::vector<std::string> lines;
};

// The text ends at its first NUL. Lines end at CR; a LF right after a CR
// belongs to it (the tagline's CR LF), and a LF alone ends a line too (a
// signature file written on the host). A line that begins with SOH is a
// kludge wherever it stands.
MessageText SplitMessageText(std::string_view text);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_STORED_MESSAGE_H_
