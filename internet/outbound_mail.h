// A caller's netmail as Internet mail: an RFC 5322 message built by the MIME
// library, in UTF-8, with the envelope that the mail system is given.
//
//   From:        the caller's BBS name <Name.With.Dots@Domain>
//   To:          the address of the "To: " line (a bang path site!user as
//                user@site)
//   Subject:     the netmail's subject
//   Date:        the netmail's date and time, read as the host's local time
//   Message-ID:  from the MSGID kludge, else from a hash of the file: the
//                same message sent twice carries the same one
//   MIME-Version, Content-Type text/plain (us-ascii, or utf-8), with
//                quoted-printable where a line needs it, User-Agent
//   body:        the text lines, code page 437 in UTF-8, the kludges left out
#ifndef WIREPOST_INTERNET_OUTBOUND_MAIL_H_
#define WIREPOST_INTERNET_OUTBOUND_MAIL_H_

#include <optional>
#include <string>
#include <string_view>

#include <glib.h>

#include "internet/mime.h"

#include "host/date_time.h"
#include "internet/outbound_netmail.h"

namespace wirepost {

struct OutboundMail {
  std::string sender{};     // the envelope sender, the From: address
  std::string recipient{};  // the envelope recipient
  std::string message{};    // the whole message, LF line ends
};

struct Composition {
  std::optional<OutboundMail> mail{};
  std::string refusal{};  // why not, when there is no mail
};

// The mailbox that "To: " names, as the mail system is given it; nothing
// when it is not one mailbox with a local part and a domain. A bang path
// (site!user, a!b!user) becomes user@site, b!user@a, as RFC 976 reads it.
std::optional<std::string> RecipientMailbox(std::string_view address);

// The header's "DD Mon YY  HH:MM:SS", two-digit years as RFC 5322 reads them
// (00-49 are 2000-2049); nothing when it cannot be read.
std::optional<DateTime> NetmailDate(std::string_view dateTime);

// The Message-ID (without its angle brackets) for the netmail.
std::string MessageIdFor(const OutboundNetmail& netmail, std::string_view fileBytes, std::string_view domain);

// Makes the mail of one netmail after another. A run sends a queue of a
// thousand: the message object is made once and only its headers and text
// are replaced for each mail, since making and freeing the library's
// objects costs more than filling them.
class OutboundComposer {
 public:
  // zone: the host's local time zone (nullptr), or another for the tests.
  OutboundComposer(std::string_view domain, GTimeZone* zone);
  // now: the date of a netmail whose own cannot be read.
  Composition Compose(const OutboundNetmail& netmail, std::string_view fileBytes, const DateTime& now);

 private:
  std::string domain_;
  GTimeZonePtr zone_;
  GObjectPtr<GMimeMessage> message_;
  GObjectPtr<GMimeTextPart> part_;
};

// One mail, with a composer of its own.
Composition ComposeOutboundMail(const OutboundNetmail& netmail, std::string_view fileBytes,
                                std::string_view domain, GTimeZone* zone, const DateTime& now);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_OUTBOUND_MAIL_H_
