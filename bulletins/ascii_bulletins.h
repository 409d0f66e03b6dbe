// The ASCII bulletins: plain code page 437 pictures for callers without
// colour, ActivityBase.BBS and TipsBase.BBS. Each file is
//
//   FF STX CR LF            the BBS clears the screen and takes the rest as is
//   22 picture lines        each with CR LF: 79 characters in the activity
//                           picture, 78 in the tips picture (tips line 10,
//                           the caller's address, has no border: 62)
//   DLE                     only in WelcomeMode, no line end after it; it
//                           ends both files, the tips bulletin included
#ifndef WIREPOST_BULLETINS_ASCII_BULLETINS_H_
#define WIREPOST_BULLETINS_ASCII_BULLETINS_H_

#include <string>
#include <string_view>

#include "bulletins/bulletin_values.h"

namespace wirepost {

std::string AsciiActivityBulletin(const BulletinValues& values);
std::string AsciiTipsBulletin(const BulletinValues& values);

void WriteAsciiActivityBulletin(std::string_view fileName, const BulletinValues& values);
void WriteAsciiTipsBulletin(std::string_view fileName, const BulletinValues& values);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_ASCII_BULLETINS_H_
