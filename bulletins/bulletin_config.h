// WIRESTAT.CFG, the bulletin generator's own configuration: four positional
// lines in the working directory, each a whole line with its trailing blanks
// removed.
//
//   1  the activity bulletin's name without extension (C:\SF\BULLETIN\INETMAIL)
//   2  the tips bulletin's name, the same way
//   3  a domain for the BBS's Internet address (fidonet.org), or a whole
//      address suffix when it begins with "@" or "%"
//   4  reserved: must be there, is not used
#ifndef WIREPOST_BULLETINS_BULLETIN_CONFIG_H_
#define WIREPOST_BULLETINS_BULLETIN_CONFIG_H_

#include "bulletins/bulletin_values.h"

namespace wirepost {

inline constexpr const char* kBulletinConfigFile = "WIRESTAT.CFG";
inline constexpr const char* kBulletinConfigMissing = "WIRESTAT.CFG is missing!";

// Ends the run through ConfigErrorExit when the file is missing, and with
// run-time error 62 when it has fewer than four lines.
BulletinConfig LoadBulletinConfig();

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_CONFIG_H_
