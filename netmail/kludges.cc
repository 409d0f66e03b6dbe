/*
 * Builds the control lines of a netmail's text and finds the value of one again. The builders
 * format their values and leave the leading SOH and the closing CR to Kludge; KludgeValue relies
 * on the same framing to know where a value starts and ends.
 */
#include "netmail/kludges.h"

#include <cstdio>
#include <cstdlib>

namespace wirepost {
namespace {

std::string Kludge(std::string_view nameAndValue) {
  return kKludgeMark + std::string(nameAndValue) + "\r";
}

}  // namespace

std::string IntlKludge(std::string_view destination, std::string_view origin) {
  return Kludge("INTL " + std::string(destination) + " " + std::string(origin));
}

std::string FmptKludge(int point) { return Kludge("FMPT " + std::to_string(point)); }

std::string ToptKludge(int point) { return Kludge("TOPT " + std::to_string(point)); }

std::string MsgidKludge(std::string_view origin, std::uint32_t serial) {
  char digits[16];
  std::snprintf(digits, sizeof digits, "%08x", serial);
  return Kludge("MSGID: " + std::string(origin) + " " + digits);
}

std::string TzutcKludge(int utcOffsetMinutes) {
  // The sign is written separately, so hours and minutes come from a positive number: -210 gives
  // 210, then 3 and 30, and the text "-0330".
  int minutes = std::abs(utcOffsetMinutes);
  char offset[16];
  std::snprintf(offset, sizeof offset, "%s%02d%02d", utcOffsetMinutes < 0 ? "-" : "",
                minutes / 60 % 100, minutes % 60);
  return Kludge("TZUTC: " + std::string(offset));
}

std::string ChrsKludge() { return Kludge("CHRS: IBMPC 2"); }

std::string ReplyAddrKludge(std::string_view address) { return Kludge("REPLYADDR " + std::string(address)); }

std::string KludgeValue(std::string_view text, std::string_view name) {
  const std::string marker = kKludgeMark + std::string(name);
  std::size_t at = text.find(marker);
  if (at == std::string_view::npos) return {};
  // A name passed without its blank or ": " leaves that separator at the front of the value.
  std::size_t begin = at + marker.size();
  std::size_t end = text.find('\r', begin);
  // Without a closing CR the value runs to the end of the text.
  return std::string(text.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin));
}

}  // namespace wirepost
