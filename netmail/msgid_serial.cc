#include "netmail/msgid_serial.h"

#include <cstdio>
#include <string>

#include "host/host.h"

namespace wirepost {
namespace {

constexpr std::size_t kSerialDigits = 8;
constexpr std::int32_t kMostTicksToWait = kSerialTicksPerSecond;
constexpr int kTickMilliseconds = 1000 / kSerialTicksPerSecond;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// How far a is after b on the circle of serials.
std::int32_t After(std::uint32_t a, std::uint32_t b) { return static_cast<std::int32_t>(a - b); }

std::optional<std::uint32_t> ReadState(const host::File& state) {
  char buf[16];
  std::size_t n = state.ReadAt(0, {reinterpret_cast<std::uint8_t*>(buf), sizeof buf});
  return ParseMsgidState(std::string_view(buf, n));
}

}  // namespace

std::optional<std::uint32_t> ParseMsgidState(std::string_view text) {
  if (text.ends_with("\r\n")) text.remove_suffix(2);
  if (text.size() != kSerialDigits) return std::nullopt;
  std::uint32_t value = 0;
  for (char c : text) {
    int v = HexValue(c);
    if (v < 0) return std::nullopt;
    value = value << 4 | static_cast<std::uint32_t>(v);
  }
  return value;
}

std::uint32_t SerialClock(std::int64_t unixMilliseconds) {
  return static_cast<std::uint32_t>(unixMilliseconds * kSerialTicksPerSecond / 1000);
}

std::uint32_t TakeMsgidSerial() { return TakeMsgidSerials(kMsgidStateFile, 1, 0); }

std::uint32_t TakeMsgidSerials(std::string_view stateFile, std::uint32_t count, std::uint32_t mostLead) {
  // Programs that take serials at the same time (deliveries of Internet mail
  // beside a gateway run) take turns: each reads, waits for its tick and
  // records its serials while it holds the lock. A missing file is created
  // empty, which reads as a lost state.
  host::File lock = host::File::Open(stateFile, host::Access::kRead, host::Sharing::kDenyNone,
                                     host::Disposition::kOpenOrCreate);
  lock.Lock();
  std::optional<std::uint32_t> last = ReadState(lock);
  // Without a kept serial, any serial up to the lead ahead of this tick may
  // have been given.
  std::uint32_t floor = last ? *last : SerialClock(host::UnixTimeMilliseconds()) + mostLead;
  std::uint32_t first;
  for (;;) {
    std::uint32_t now = SerialClock(host::UnixTimeMilliseconds());
    first = After(now, floor) > 0 ? now : floor + 1;
    if (After(first + (count - 1), now) <= static_cast<std::int32_t>(mostLead)) break;
    if (last && After(floor, now) > static_cast<std::int32_t>(mostLead) + kMostTicksToWait) {
      first = floor + 1;  // the clock was set back: count on
      break;
    }
    host::SleepMilliseconds(kTickMilliseconds);
  }
  char text[16];
  std::snprintf(text, sizeof text, "%08X\r\n", first + (count - 1));
  host::File state = host::File::Open(stateFile, host::Access::kWrite, host::Sharing::kDenyNone,
                                      host::Disposition::kCreateTruncate);
  state.Write(text);
  state.Flush();
  state.Close();
  return first;
}

}  // namespace wirepost
