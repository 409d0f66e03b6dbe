// A bulletin as a caller sees it, for the sysop's terminal: the bytes played
// onto an 80 by 25 screen the way a BBS caller's ANSI terminal (ANSI.SYS and
// its followers) plays them, then the screen written out row by row in UTF-8
// with colours, so that it shows right on a terminal of any width.
//
// The BBS's display codes (FF clears the screen; STX, SYN, ACK, EM and DLE
// are the BBS's own) are acted on or dropped. Of the escape sequences the
// bulletins use: ESC "[2J" clears the screen and homes the cursor, "[s" and
// "[u" save and restore the cursor position, "[r;cH" moves it, "[A" moves it
// up, "[...m" sets the colours. Writing column 80 wraps the cursor to the
// next row at once, and a line feed on row 25 scrolls.
#ifndef WIREPOST_BULLETINS_BULLETIN_VIEW_H_
#define WIREPOST_BULLETINS_BULLETIN_VIEW_H_

#include <string>
#include <string_view>

#include "console/screen.h"

namespace wirepost {

Screen PlayBulletin(std::string_view bulletin);

// Rows 1 to the last that is not blank black, each with its colours (SGR),
// the colours reset and a line feed after it.
std::string ScreenForTerminal(const Screen& screen);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_VIEW_H_
