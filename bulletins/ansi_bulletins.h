// The ANSI bulletins: the ASCII pictures redrawn in colour with ANSI X3.64
// sequences, ActivityBase.CLR and TipsBase.CLR.
//
// A picture is one stream of characters that the caller's terminal lays out
// by its wrap at column 80, cut into file lines of about 80 bytes. The cuts
// are invisible: each line after the first begins with ESC "[u" (restore the
// cursor) and each line but the last ends with ESC "[s" (save it), so the
// CR LF between them leaves no trace on the screen. A cut may fall inside a
// word ("Your Interne" / "t Address:").
//
//   activity   STX CR LF, 72 picture lines; in WelcomeMode one more line,
//              DLE CR LF
//   tips       STX and the first picture bytes on one line, 40 picture
//              lines, then the heading and address (line 41) and the tip
//              (line 42) set at absolute positions, and ESC "[40m" (line 43)
#ifndef WIREPOST_BULLETINS_ANSI_BULLETINS_H_
#define WIREPOST_BULLETINS_ANSI_BULLETINS_H_

#include <string>
#include <string_view>

#include "bulletins/bulletin_values.h"

namespace wirepost {

std::string AnsiActivityBulletin(const BulletinValues& values);
std::string AnsiTipsBulletin(const BulletinValues& values);

void WriteAnsiActivityBulletin(std::string_view fileName, const BulletinValues& values);
void WriteAnsiTipsBulletin(std::string_view fileName, const BulletinValues& values);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_ANSI_BULLETINS_H_
