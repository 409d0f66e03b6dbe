#include "netmail/fido_address.h"

#include <limits>

#include "host/text.h"

namespace wirepost {
namespace {

// A decimal integer at position pos (0-based): blanks skipped, a sign, digits
// up to the first non-digit; no digits give 0. Empty when it does not fit 16
// bits signed.
std::optional<std::int16_t> AddressNumber(std::string_view text, std::size_t pos) {
  std::size_t i = pos;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > 32768) return std::nullopt;
  }
  if (negative) value = -value;
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::int16_t>(value);
}

}  // namespace

std::optional<FidoAddress> ParseFidoAddress(std::string_view text) {
  std::size_t colon = text.find(':');
  if (colon == std::string_view::npos || colon == 0) return std::nullopt;
  std::size_t slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  std::size_t dot = text.find('.');
  auto zone = AddressNumber(text, 0);
  auto net = AddressNumber(text, colon + 1);
  auto node = AddressNumber(text, slash + 1);
  auto point = dot == std::string_view::npos ? std::optional<std::int16_t>(0)
                                             : AddressNumber(text, dot + 1);
  if (!zone || !net || !node || !point) return std::nullopt;
  return FidoAddress{*zone, *net, *node, *point};
}

}  // namespace wirepost
