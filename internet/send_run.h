// wiregate send: the netmail that wirepost wrote for the UUCP gateway node
// goes to the host's mail system as Internet mail.
//
// Every n.MSG of the directory of WIREPOST.CFG line 8 (any case, in number
// order) that is for the gateway of line 5 and not marked sent is read,
// made into a mail and handed to the sendmail command, one at a time:
//   - taken by the mail system: the n.MSG is deleted (it carries KillSent),
//     or renamed n.SNT with KeepSent;
//   - a temporary failure: the run ends with status 75 and the n.MSG stays
//     for the next run;
//   - refused by the mail system, or never to be sent (a broken file, an
//     address that is no mailbox, a mail loop): the n.MSG moves to the BAD
//     subdirectory, and the caller gets a notice when an inbound form is set.
// Every message gets its line in WIREGATE.LOG. Two runs never send at once:
// the second waits for the lock of the first (WIREGATE.LCK in the gateway
// directory, which the system lets go when a run dies).
#ifndef WIREPOST_INTERNET_SEND_RUN_H_
#define WIREPOST_INTERNET_SEND_RUN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace wirepost {

inline constexpr const char* kSendLockFile = "WIREGATE.LCK";
inline constexpr const char* kBadDirectory = "BAD";
inline constexpr const char* kNoDomain = "No Domain in [Internet] of WIREPOST.INI";

// The number of a name of the form n.MSG (any case), or nothing.
std::optional<std::uint32_t> MessageNumberOf(std::string_view name);

// The names of the directory's n.MSG in number order.
std::vector<std::string> OutboundMessages(const std::vector<std::string>& names);

// The run; gives the exit status: 0, or 75 after a temporary failure.
int SendRun();

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_SEND_RUN_H_
