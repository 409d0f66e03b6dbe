// Outbound extraction: a caller's message to an Internet address becomes an
// OutgoingMessage and a temporary body file WPSTn in the working directory,
// whose first line "To: address" tells the UUCP gateway where it goes.
//
// A caller picks the address form with the subject:
//   "@FAX number [subject]"   to a remote printer: remote.printer.Name@D(number)fax-domain
//   "@NEWS [subject]"         to a newsgroup: the To-name with "-" for ".", @news-domain
//   "@rest" or "!rest"        continues an address that the To-name began
// Each step tests the subject as the step before left it.
#ifndef WIREPOST_GATEWAY_OUTBOUND_H_
#define WIREPOST_GATEWAY_OUTBOUND_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "gateway/message_base.h"
#include "host/settings.h"

namespace wirepost {

struct OutgoingMessage {
  std::string sender{};
  std::string address{};
  std::string subject{};
  std::string dateTime{};
  std::string tempFileName{};
};

// The reversed dialling form of a telephone number: its digits from last to
// first, each followed by ".": "12-34" gives "4.3.2.1.".
std::string ReversedDialling(std::string_view number);

struct RewrittenAddress {
  std::string address;
  std::string subject;
};

// The fax, news, continued-address and case rewrites of a To-name and subject.
RewrittenAddress RewriteAddress(std::string_view toName, std::string_view subject,
                                const GatewaySettings& settings);

// Bytes 0-31 and 127 removed: the names and subject come from callers, and a
// CR or LF in them would add header lines for the UUCP gateway.
std::string WithoutControlBytes(std::string_view text);

// Reads record i, writes its body behind the "To: " line into the first free
// WPSTn and gives the message.
OutgoingMessage ExtractOutgoingMessage(HeaderFile& headers, std::uint64_t record,
                                       const MessageBase& base, const GatewaySettings& settings);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_OUTBOUND_H_
