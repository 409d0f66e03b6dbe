// Serial numbers of MSGID kludge lines. A MSGID must not repeat for three
// years, and the message base may be restored from a backup, so the serial
// comes from the clock and lives apart from the base.
//
// A serial is the time in 1/32 seconds since 1970, modulo 2^32 (it comes round
// again after 4.2 years). WIREPOST.MID in the gateway directory keeps the last
// one given out, as eight hexadecimal digits, and is written before the
// serial is used. A new serial must be later than the kept one: when the clock
// has not moved on yet, the gateway waits for its next tick, so no serial is
// ever ahead of the clock (at most 32 messages a second get a MSGID). That
// makes a lost or damaged state file harmless: the gateway then waits one
// tick, and every serial it gives out is later than any given out before.
// Only when the clock has been set back by more than a second does the
// gateway count on from the kept serial instead of waiting for the clock.
#ifndef WIREPOST_NETMAIL_MSGID_SERIAL_H_
#define WIREPOST_NETMAIL_MSGID_SERIAL_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace wirepost {

inline constexpr const char* kMsgidStateFile = "WIREPOST.MID";
inline constexpr std::int64_t kSerialTicksPerSecond = 32;

// The stored serial, or nothing when the text is not eight hexadecimal digits
// (and an optional line end).
std::optional<std::uint32_t> ParseMsgidState(std::string_view text);

std::uint32_t SerialClock(std::int64_t unixMilliseconds);

// Takes the next serial and records it on the disk before it is used. Safe
// against other processes taking serials from the same file meanwhile.
std::uint32_t TakeMsgidSerial();

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_MSGID_SERIAL_H_
