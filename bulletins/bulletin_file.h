// Writing one bulletin file. The BBS shows a bulletin to any caller who asks,
// also while WIRESTAT runs, so a bulletin is never seen half-written: the
// bytes go to a temporary file beside it ("INETMAIL.BB$" for
// "INETMAIL.BBS"), which is flushed and then takes the bulletin's name. A run
// that fails on the way leaves the previous bulletin as it was and removes
// the temporary file.
#ifndef WIREPOST_BULLETINS_BULLETIN_FILE_H_
#define WIREPOST_BULLETINS_BULLETIN_FILE_H_

#include <string>
#include <string_view>

namespace wirepost {

// The last character of the name replaced by "$".
std::string TemporaryBulletinName(std::string_view fileName);

// Creates or replaces fileName (a DOS path) with exactly bytes.
void WriteBulletinFile(std::string_view fileName, std::string_view bytes);

}  // namespace wirepost

#endif  // WIREPOST_BULLETINS_BULLETIN_FILE_H_
