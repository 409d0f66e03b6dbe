// A netmail for the UUCP gateway node, as wirepost wrote it (or any program
// of the BBS that addresses the gateway): the stored message with its
// "To: address" line, read and judged before anything is sent.
#ifndef WIREPOST_INTERNET_OUTBOUND_NETMAIL_H_
#define WIREPOST_INTERNET_OUTBOUND_NETMAIL_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "host/settings.h"
#include "netmail/gateway_config.h"
#include "netmail/stored_message.h"

namespace wirepost {

// Kludge lines are short by their nature; a longer one is damage.
inline constexpr std::size_t kMostKludgeLength = 1024;

struct OutboundNetmail {
  StoredMessageHeader header{};
  std::string msgid{};             // the MSGID kludge's value, or empty
  std::string address{};           // of the "To: " line, as written
  std::vector<std::string> body{};  // the lines after it, code page 437
};

enum class Verdict {
  kSend,
  kNotOurs,      // for another node, or marked sent already: left alone
  kRefuse,       // never to be sent: to BAD, with the reason
};

struct NetmailReading {
  Verdict verdict = Verdict::kRefuse;
  std::string reason{};  // why it is refused or left alone
  OutboundNetmail netmail{};
};

// Judges the bytes of one n.MSG. Refused: a file too short for a header,
// one without a sender name or without its "To: " line, one with a kludge
// line longer than kMostKludgeLength, and mail loops (a sender name that is
// an Internet address, or a body that carries a "Received:" line naming
// our own domain).
NetmailReading ReadOutboundNetmail(std::string_view bytes, const GatewayConfig& config,
                                   const GatewaySettings& gateway, const InternetSettings& internet);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_OUTBOUND_NETMAIL_H_
