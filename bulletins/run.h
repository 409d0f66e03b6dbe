// The bulletin generator's whole run: the panel, the inputs (WIREPOST.CFG
// lines 1 to 4, WIRESTAT.CFG, WIREPOST.LOG, MAILTIPS.TXT), the values, and the
// six bulletins, ASCII, ANSI and RIP, activity before tips each time.
#ifndef WIREPOST_BULLETINS_RUN_H_
#define WIREPOST_BULLETINS_RUN_H_

#include "bulletins/mail_tips.h"

namespace wirepost {

inline constexpr const char* kBulletinProgramName = "WIRESTAT";

// Runs in the working directory; ends by returning or by a FatalError. The
// tip is chosen with a generator seeded from the clock.
void BulletinRun();

// The same with the tip chosen by random (tests fix r with it).
void BulletinRun(RandomSource& random);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_RUN_H_
