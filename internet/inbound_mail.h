// Internet mail as netmail for a caller: the MIME library parses the
// message (nothing of RFC 5322 or MIME is parsed here by hand), and what
// reaches the netmail is converted to code page 437, stripped of control
// bytes and cut to its field in one place.
//
//   toUserName    the envelope recipient's local part as a BBS name: an
//                 alias of [Aliases]; postmaster, abuse, root and sysop are
//                 the sysop; else dots, underscores and hyphens as blanks,
//                 proper-cased as the gateway's fix-up does
//   fromUserName  the sender's address (cut; the whole is in REPLYADDR)
//   subject       decoded, cut to the field
//   dateTime      the Date: header in the host's local time, or the arrival
//   text          From:, Date:, Cc: (when present) and Subject: (when cut),
//                 a blank line, then the text: the text/plain part (the
//                 plain one of an alternative; HTML alone made text), format=
//                 flowed joined, wrapped at 79 columns; a line for each
//                 attachment left out; for a delivery status report each
//                 recipient it names with its status; cut to MaxTextSize
//                 with a line that says how much was left out (a text far
//                 longer is read only in part, the rest counted)
#ifndef WIREPOST_INTERNET_INBOUND_MAIL_H_
#define WIREPOST_INTERNET_INBOUND_MAIL_H_

#include <map>
#include <string>
#include <string_view>

#include <glib.h>

#include "host/date_time.h"
#include "host/settings.h"
#include "internet/bbs_delivery.h"

namespace wirepost {

inline constexpr std::string_view kAttachmentLinePrefix = "[Attachment not delivered: ";

// No mailbox is longer (RFC 5321's path of 256 octets without its angle
// brackets): a longer From: address gets no REPLYADDR, since a cut one would
// send the reply astray.
inline constexpr std::size_t kMostReplyAddressLength = 254;

// What the mail system says of the message, when it says it.
struct Envelope {
  std::string recipient{};
  std::string sender{};
};

struct InboundMail {
  BbsNetmail netmail{};
  std::string sender{};     // the sender's address, for the log
  std::string recipient{};  // the addressee's address, for the log
};

// The BBS name for the local part of an address.
std::string BbsNameFor(std::string_view localPart, const std::map<std::string, std::string>& aliases,
                       std::string_view sysop);

// zone: the host's local time zone, or another for the tests; arrival: the
// date of a message without a readable Date:.
InboundMail ConvertInboundMail(std::string_view message, const Envelope& envelope, const Settings& settings,
                               GTimeZone* zone, const DateTime& arrival);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_INBOUND_MAIL_H_
