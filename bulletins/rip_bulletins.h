// The RIP bulletins: RIPscrip 1.54 scenes on the 640 x 350 screen,
// ActivityBase.RIP and TipsBase.RIP. Line 1 is FF alone; every other line
// but two of the welcome ending is one command line, "!|" and commands
// separated by "|". Lines are written whole however long they grow, and the
// values go in as they are: a "|" in the BBS's name splits a command there.
//
//   activity   25 lines; in WelcomeMode the List button gives way to the
//              title again, DLE, an empty line and a reset: 28 lines
//   tips       29 lines, whatever WelcomeMode is
//
// The address always goes in without its trailing blanks, directly after
// SYN, the BBS's code for the caller's name.
#ifndef WIREPOST_BULLETINS_RIP_BULLETINS_H_
#define WIREPOST_BULLETINS_RIP_BULLETINS_H_

#include <string>
#include <string_view>

#include "bulletins/bulletin_values.h"

namespace wirepost {

std::string RipActivityBulletin(const BulletinValues& values);
std::string RipTipsBulletin(const BulletinValues& values);

void WriteRipActivityBulletin(std::string_view fileName, const BulletinValues& values);
void WriteRipTipsBulletin(std::string_view fileName, const BulletinValues& values);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_RIP_BULLETINS_H_
