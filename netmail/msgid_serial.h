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
//
// The Internet gateway delivers mail in bursts (a Maildir of a thousand
// messages, many deliveries at once), and its MSGIDs have an origin of their
// own (the gateway node), so it keeps its serials in WIREGATE.MID and lets
// them run ahead of the clock by up to a minute of ticks. A lost or damaged
// state then starts a minute ahead of the clock, which is past any serial
// given out before; the serials after it wait for the clock until it is a
// minute behind them again.
#ifndef WIREPOST_NETMAIL_MSGID_SERIAL_H_
#define WIREPOST_NETMAIL_MSGID_SERIAL_H_

#include <cstdint>
#include <optional>
#include <string_view>

namespace wirepost {

inline constexpr const char* kMsgidStateFile = "WIREPOST.MID";
inline constexpr const char* kGatewayMsgidStateFile = "WIREGATE.MID";
inline constexpr std::int64_t kSerialTicksPerSecond = 32;
inline constexpr std::uint32_t kGatewayMostLead = 60 * kSerialTicksPerSecond;

// The stored serial, or nothing when the text is not eight hexadecimal digits
// (and an optional line end).
std::optional<std::uint32_t> ParseMsgidState(std::string_view text);

std::uint32_t SerialClock(std::int64_t unixMilliseconds);

// Takes the next serial and records it on the disk before it is used. Safe
// against other processes taking serials from the same file meanwhile.
std::uint32_t TakeMsgidSerial();

// The first of count consecutive serials of stateFile, none more than
// mostLead ticks ahead of the clock, recorded once for all of them.
// REQUIRES: 1 <= count <= mostLead + 1.
std::uint32_t TakeMsgidSerials(std::string_view stateFile, std::uint32_t count, std::uint32_t mostLead);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_MSGID_SERIAL_H_
