// A FidoNet address, zone:net/node.point, as this system reads it from its
// configuration and writes it into netmail.
#ifndef WIREPOST_NETMAIL_FIDO_ADDRESS_H_
#define WIREPOST_NETMAIL_FIDO_ADDRESS_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace wirepost {

struct FidoAddress {
  std::int16_t zone = 0;
  std::int16_t net = 0;
  std::int16_t node = 0;
  std::int16_t point = 0;
  friend bool operator==(const FidoAddress&, const FidoAddress&) = default;
};

// The address check: at least one character before the first ":", and a "/"
// somewhere. The numbers are read from after the first ":", "/" and "." (the
// zone from the start). A number that does not fit 16 bits signed fails the
// check, so a typing error ends in the line's own message rather than in an
// overflow.
std::optional<FidoAddress> ParseFidoAddress(std::string_view text);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_FIDO_ADDRESS_H_
