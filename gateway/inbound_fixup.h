// Inbound fix-up: mail from the Internet arrives with the addressee's name as
// the sender typed it ("john doe"); the gateway rewrites it in proper case in
// place and stores its new key in the name index, so that the BBS finds the
// message for John Doe.
#ifndef WIREPOST_GATEWAY_INBOUND_FIXUP_H_
#define WIREPOST_GATEWAY_INBOUND_FIXUP_H_

#include <cstdint>

#include "gateway/message_base.h"

namespace wirepost {

// REQUIRES: the record's fromName holds "@" and its toName begins with a
// lower-case letter. Rewrites only the name bytes that lie inside the record
// (the length byte never), then the index key.
void FixInboundRecord(HeaderFile& headers, std::uint64_t record, const MessageBase& base);

}  // namespace wirepost

#endif  // WIREPOST_GATEWAY_INBOUND_FIXUP_H_
