// WIREPOST.CFG, the sysop's configuration of the gateway: nine positional
// lines in the working directory, no keys and no comments. The bulletin
// generator reads lines 1 to 4 of the same file.
//
//   line  field                 taken as
//   1     bbsName               text (ends the tagline of exported mail)
//   2     spitfireDir           directory of SFNODE.DAT, one trailing "\" removed
//   3     conference            number written back, at least two characters
//   4     ownAddress            zone:net/node[.point] of this BBS
//   5     gatewayAddress        zone:net/node[.point] of the UUCP gateway node
//   6     flavour               upper-cased: "CRASH", "HOLD" or anything else
//   7     setSecondFlag         upper-cased, "YES" is true
//   8     netmailDir            directory of the .MSG files, one trailing "\" removed
//   9     actup                 upper-cased, "ACTUP" is true
//
// The gateway reads each line into a 40-character field (a longer line keeps
// its first 40 characters) and removes trailing blanks; leading blanks stay,
// so " YES" is not YES. Upper-casing touches the ASCII letters only.
#ifndef WIREPOST_NETMAIL_GATEWAY_CONFIG_H_
#define WIREPOST_NETMAIL_GATEWAY_CONFIG_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "netmail/fido_address.h"

namespace wirepost {

inline constexpr const char* kGatewayConfigFile = "WIREPOST.CFG";
inline constexpr const char* kConfigMissing = "WIREPOST.CFG is missing!";
inline constexpr const char* kIllegalAddressLine4 = "Illegal Address - Line 4 of WIREPOST.CFG";
inline constexpr const char* kIllegalAddressLine5 = "Illegal Address - Line 5 of WIREPOST.CFG";

struct GatewayConfig {
  std::string bbsName{};
  std::string spitfireDir{};
  std::string conference{};
  std::string ownAddressText{};
  FidoAddress ownAddress{};
  std::string gatewayAddressText{};
  FidoAddress gatewayAddress{};
  std::string flavour{};
  bool setSecondFlag = false;
  std::string netmailDir{};
  bool actup = false;
};

// Reads WIREPOST.CFG. Ends the run through ConfigErrorExit when the file is
// missing or line 4 or 5 fails the address check (line 4 is checked first),
// and with run-time error 62 when it has fewer than nine lines.
GatewayConfig LoadGatewayConfig();

// Line 3 as the conference text: the number at its start (blanks skipped, a
// sign, digits, a decimal fraction; 0 when there is none) written back in
// plain decimal, with a "0" in front of a single character: "7" gives "07".
std::string ConferenceText(std::string_view line);

// What the bulletin generator reads of WIREPOST.CFG: lines 1 to 4, whole.
struct BulletinGatewayLines {
  std::string bbsName;
  std::int16_t conference = 0;  // line 3 rounded to an integer, halves to even
  std::string ownAddressText;
  FidoAddress ownAddress;
};

// Ends the run through ConfigErrorExit when the file is missing or line 4
// fails the address check, with run-time error 62 when it has fewer than four
// lines, and 6 when line 3 does not fit 16 bits.
BulletinGatewayLines LoadBulletinGatewayLines();

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_GATEWAY_CONFIG_H_
