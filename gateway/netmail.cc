/*
 * Turns one exported message into a stored netmail file. WriteNetmailMessage drives the work:
 * header, kludge lines, body, tagline and signature go in that order through one buffer into a
 * pending file, which gets its numbered name only when it is complete. The body's temporary file
 * is deleted after that, so a failure earlier on leaves it in place. A Signature shared between
 * calls spares the later messages of a run from reading a small signature file again.
 */
#include "gateway/netmail.h"

#include <algorithm>
#include <cstdio>

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/text.h"
#include "netmail/kludges.h"
#include "netmail/msgid_serial.h"

namespace wirepost {
namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kSignatureFile = "WIREPOST.SIG";
// Used both to create pending files and to find abandoned ones. After a change of this prefix,
// leftovers under the old one would no longer be found.
constexpr const char* kTempNetmailPrefix = "WPMSG";
constexpr std::size_t kBbsDateTimeLength = 17;  // MM-DD-YY HH:MM:SS
constexpr std::size_t kTimeLength = 8;
constexpr std::size_t kWriteChunk = 64 * 1024;

// The number in a short text, as DOS BASIC reads it: blanks, then digits.
int SmallNumber(std::string_view text) {
  // An empty or all-blank text gives npos here, which skips the loop and returns 0. Reading stops
  // at the first character that is no digit.
  std::size_t i = text.find_first_not_of(' ');
  int value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Output gathered into large writes.
class BufferedOutput {
 public:
  explicit BufferedOutput(host::File& file) : file_(file) {}
  void Write(std::string_view bytes) {
    buffer_ += bytes;
    // Tested after appending, so a write to the file can be larger than kWriteChunk by part of the
    // last piece.
    if (buffer_.size() >= kWriteChunk) Drain();
  }
  // Nothing drains the buffer on destruction: the user must call this after the last Write, or the
  // tail is lost.
  void Drain() {
    file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  host::File& file_;
  std::string buffer_;
};

void CopyBody(const std::string& tempFileName, BufferedOutput& out) {
  if (!host::FileExists(tempFileName)) {
    RunTimeErrorExit(err::kFileNotFound,
                     "the body file " + tempFileName + " vanished before the message was written");
  }
  host::File body = host::File::Open(tempFileName, host::Access::kRead, host::Sharing::kDenyNone,
                                     host::Disposition::kOpenExisting);
  host::LineReader reader(body);
  while (!reader.AtEnd()) {
    std::string line = reader.ReadLine();
    // The first line that begins with three dashes ends the body, and neither it nor what follows
    // is copied. A longer row such as "-----" counts too.
    if (line.starts_with("---")) break;
    // A NUL ends the text of a stored message, so one inside the body would hide the rest, tagline
    // included.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    out.Write(line);
    out.Write("\r");
  }
  // One more CR leaves a blank line before the tagline: the body "Hi" comes out as "Hi", CR, CR.
  out.Write("\r");
}

// Reads WIREPOST.SIG through write, a chunk at a time; false when there is
// none.
bool ReadSignature(const std::function<void(std::string_view)>& write) {
  if (!host::FileExists(kSignatureFile)) return false;
  host::File sig = host::File::Open(kSignatureFile, host::Access::kRead, host::Sharing::kDenyNone,
                                    host::Disposition::kOpenExisting);
  std::string chunk(kWriteChunk, '\0');
  for (std::uint64_t at = 0;;) {
    std::size_t n = sig.ReadAt(at, {reinterpret_cast<std::uint8_t*>(chunk.data()), chunk.size()});
    // Only a read of 0 bytes is the end; a short read just moves the offset on by what it got.
    if (n == 0) break;
    // The piece points into chunk, which the next read overwrites, so write must use or copy it
    // before returning.
    write(std::string_view(chunk).substr(0, n));
    at += n;
  }
  return true;
}

// A signature above this is read again for each message, not held.
constexpr std::size_t kMostKeptSignature = 64 * 1024;

}  // namespace

std::string NetmailDateTime(std::string_view bbsDateTime, const DateTime& now) {
  // The length is tested before any field is cut out, since substr throws when its start lies past
  // the end. Month 0 stands for a text that is too short and leads to the fallback.
  int month = bbsDateTime.size() >= kBbsDateTimeLength ? SmallNumber(bbsDateTime.substr(0, 2)) : 0;
  char buf[32];
  if (month >= 1 && month <= 12) {
    // "12-21-95 10:11:12" becomes "21 Dec 95  10:11:12". The precisions in %.2s and %.8s are
    // needed because the views are not NUL-terminated. The time is the last eight characters,
    // wherever the text ends.
    std::snprintf(buf, sizeof buf, "%02d %s %.2s  %.8s", SmallNumber(bbsDateTime.substr(3, 2)) % 100,
                  kMonths[month - 1], bbsDateTime.substr(6, 2).data(),
                  bbsDateTime.substr(bbsDateTime.size() - kTimeLength).data());
    return std::string(buf, kDateTimeWidth - 1) + '\0';
  }
  return FidoDateTime(now) + '\0';
}

std::string RecipientName(std::string_view address, bool actup) {
  if (!actup) return "UUCP";
  std::string_view a = TrimTrailingBlanks(address);
  // Must come before the cut at "@", which would otherwise make an ordinary name of it.
  if (a.starts_with("remote.printer")) return "Remote Printer";
  std::string name(a.substr(0, a.find('@')));
  std::replace(name.begin(), name.end(), '.', ' ');
  return name;
}

std::uint16_t NetmailAttribute(std::string_view flavour) {
  std::uint16_t attribute = kAttrPrivate | kAttrKillSent | kAttrLocal;
  // The match is exact and in capitals; any other flavour leaves the three basic bits alone.
  if (flavour == "CRASH") attribute |= kAttrCrash;
  if (flavour == "HOLD") attribute |= kAttrHold;
  return attribute;
}

std::string BuildNetmailHeader(const OutgoingMessage& message, const GatewayConfig& config,
                               const GatewaySettings& settings, const DateTime& now) {
  // Keeps the bits of a signed word, so a stored -1 goes out as 65535.
  auto word = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
  return BuildStoredMessageHeader({
      .fromUserName = message.sender,
      .toUserName = RecipientName(message.address, config.actup),
      .subject = message.subject,
      .dateTime = NetmailDateTime(message.dateTime, now),
      .destNode = word(config.gatewayAddress.node),
      .origNode = word(config.ownAddress.node),
      .cost = kNetmailCost,
      .origNet = word(config.ownAddress.net),
      .destNet = word(config.gatewayAddress.net),
      .destPoint = settings.pointGateway ? word(config.gatewayAddress.point) : std::uint16_t{0},
      .attribute = NetmailAttribute(config.flavour),
  });
}

std::string KludgeLines(const GatewayConfig& config, const GatewaySettings& settings,
                        const KludgeValues& values) {
  std::string lines = IntlKludge(config.gatewayAddressText, config.ownAddressText);
  if (config.ownAddress.point > 0) lines += FmptKludge(config.ownAddress.point);
  // The same setting decides destPoint in the header, so the two agree on whether the gateway's
  // point is named.
  if (settings.pointGateway && config.gatewayAddress.point > 0) {
    lines += ToptKludge(config.gatewayAddress.point);
  }
  if (settings.msgidKludge) {
    // MSGID gets the address without its domain: "1:2/3@net" is passed as "1:2/3", and one without
    // "@" unchanged.
    lines += MsgidKludge(config.ownAddressText.substr(0, config.ownAddressText.find('@')), values.msgidSerial);
  }
  if (settings.tzutcKludge) lines += TzutcKludge(values.utcOffsetMinutes);
  if (settings.chrsKludge) lines += ChrsKludge();
  return lines;
}

std::string NetmailTagline(std::string_view bbsName) {
  return " * Sent via Wirepost from " + std::string(bbsName) + "\r\n";
}

void Signature::AppendTo(const std::function<void(std::string_view)>& write) {
  if (kept_) {
    write(bytes_);
    return;
  }
  if (read_) {  // too large to keep: read as it stands
    ReadSignature(write);
    return;
  }
  // Set before the reading starts, so if that fails, a later call reads the file directly and does
  // not try to keep it.
  read_ = true;
  std::string bytes;
  bool whole = true;
  // The first call writes each piece out while collecting it. A missing file yields no pieces and
  // is kept as an empty signature, so later calls do not look for it again.
  ReadSignature([&](std::string_view piece) {
    write(piece);
    if (whole && bytes.size() + piece.size() <= kMostKeptSignature) {
      bytes += piece;
    } else {
      // Once a piece does not fit, nothing more is collected; otherwise a smaller later piece
      // could be added after a gap.
      whole = false;
    }
  });
  if (whole) {
    bytes_ = std::move(bytes);
    kept_ = true;
  }
}

void WriteNetmailMessage(const OutgoingMessage& message, const GatewayConfig& config,
                         const GatewaySettings& settings, MessageNumbers& numbers, Signature* signature) {
  PendingFile netmail(config.netmailDir, kTempNetmailPrefix);
  {
    BufferedOutput out(netmail.file());
    KludgeValues values;
    // A serial is taken only when a MSGID line will carry it.
    if (settings.msgidKludge) values.msgidSerial = TakeMsgidSerial();
    if (settings.tzutcKludge) values.utcOffsetMinutes = host::UtcOffsetMinutes();
    out.Write(BuildNetmailHeader(message, config, settings, host::Now()));
    out.Write(KludgeLines(config, settings, values));
    CopyBody(message.tempFileName, out);
    out.Write(NetmailTagline(config.bbsName));
    auto write = [&](std::string_view piece) { out.Write(piece); };
    if (signature != nullptr) {
      signature->AppendTo(write);
    } else {
      ReadSignature(write);
    }
    // Has to happen before publication below, or the message would appear under its final name
    // without its last bytes.
    out.Drain();
  }
  // The free number is looked up when publication asks for the name, not while the message is
  // still being written.
  netmail.PublishInGroup([&] {
    return MessageFileName(config.netmailDir, numbers.FindFreeMessageNumber(), settings.lowerCaseNetmailNames);
  });
  // Only now that the message is published may its body go; deleted earlier, a failed publication
  // would lose the text.
  if (host::FileExists(message.tempFileName)) host::DeleteFile(message.tempFileName);
  host::ForgetOnInterrupt(message.tempFileName);
}

void RemoveAbandonedNetmail(const GatewayConfig& config) {
  RemoveAbandonedPendingFiles(config.netmailDir, kTempNetmailPrefix);
}

}  // namespace wirepost
