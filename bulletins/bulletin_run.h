// The bulletin generator's whole run.
#ifndef WIREPOST_BULLETINS_BULLETIN_RUN_H_
#define WIREPOST_BULLETINS_BULLETIN_RUN_H_

namespace wirepost {

inline constexpr const char* kBulletinProgramName = "WIRESTAT";

// Runs in the working directory; ends by returning or by a FatalError.
void BulletinRun();

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_RUN_H_
