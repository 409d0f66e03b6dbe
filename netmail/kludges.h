// Kludge lines: the lines of a netmail's text that begin with byte 1 (SOH)
// and carry what the FTS-0001 header has no room for. Each line built here
// ends with its CR.
//
//   SOH "INTL " destination " " origin     zone:net/node of both ends (FTS-4001)
//   SOH "FMPT " point                      the origin's point
//   SOH "TOPT " point                      the destination's point
//   SOH "MSGID: " origin " " serial        8 lower-case hex digits (FTS-0009)
//   SOH "TZUTC: " [-]HHMM                  the sender's offset from UTC, no "+"
//   SOH "CHRS: IBMPC 2"                    the text is code page 437
//   SOH "REPLYADDR " address               where a reply goes: an Internet
//                                          address (FSC-0035)
#ifndef WIREPOST_NETMAIL_KLUDGES_H_
#define WIREPOST_NETMAIL_KLUDGES_H_

#include <cstdint>
#include <string>
#include <string_view>

namespace wirepost {

inline constexpr char kKludgeMark = '\x01';

std::string IntlKludge(std::string_view destination, std::string_view origin);
std::string FmptKludge(int point);
std::string ToptKludge(int point);
std::string MsgidKludge(std::string_view origin, std::uint32_t serial);
std::string TzutcKludge(int utcOffsetMinutes);
std::string ChrsKludge();
std::string ReplyAddrKludge(std::string_view address);

// What follows the first SOH and name in the text (name with its blank or
// ": "), up to the next CR; empty when there is none.
std::string KludgeValue(std::string_view text, std::string_view name);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_KLUDGES_H_
