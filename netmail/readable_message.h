// A stored netmail message (FTS-0001 n.MSG) in readable form: the header
// fields of stored_message.h, the attributes by name, the
// full addresses from the INTL, FMPT and TOPT kludge lines, the kludges and
// the body, code page 437 shown in UTF-8.
#ifndef WIREPOST_NETMAIL_READABLE_MESSAGE_H_
#define WIREPOST_NETMAIL_READABLE_MESSAGE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace wirepost {

// The FTS-0001 attribute bits by name, lowest bit first: "Private Crash".
std::string AttributeNames(std::uint16_t attribute);

// Nothing when the bytes are too short for a message header.
std::optional<std::string> DecodeNetmail(std::string_view message);

// Each message of a packet (XXXXXXXX.PKT) the same way, after the packet's
// own addresses; nothing when the bytes are no packet.
std::optional<std::string> DecodePacket(std::string_view packet);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_READABLE_MESSAGE_H_
