/*
 * Turns one OutgoingMessage into one numbered file in the netmail directory. WriteNetmailMessage
 * drives the work: it sends the header, kludges, body, tagline and signature, in that order,
 * through one BufferedOutput into a temporary file, then renames that file to a free number. The
 * header, kludge, date and name functions build their bytes from their arguments alone; the clock,
 * the serial and the UTC offset are read in WriteNetmailMessage and passed in. The body file is
 * deleted as the last step, so an error before that leaves it in place.
 */
#include "gateway/netmail_writer.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <limits>

#include "console/fatal_error.h"
#include "console/host.h"
#include "console/text.h"
#include "gateway/byte_writer.h"
#include "gateway/msgid_serial.h"

namespace wirepost {
namespace {

constexpr const char* kMonths[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                     "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
constexpr const char* kSignatureFile = "WIREPOST.SIG";
constexpr const char* kTempNetmailPrefix = "WPMSG";
constexpr const char* kTempNetmailExtension = ".TMP";
constexpr std::size_t kBbsDateTimeLength = 17;  // MM-DD-YY HH:MM:SS
constexpr std::size_t kTimeLength = 8;
constexpr std::size_t kWriteChunk = 64 * 1024;

// The number in a short text, as DOS BASIC reads it: blanks, then digits.
int SmallNumber(std::string_view text) {
  // A blank or empty text gives npos, which ends the loop at once and returns 0. Reading stops at
  // the first non-digit. The callers pass two characters, so the value cannot overflow.
  std::size_t i = text.find_first_not_of(' ');
  int value = 0;
  for (; i < text.size() && IsAsciiDigit(text[i]); ++i) value = value * 10 + (text[i] - '0');
  return value;
}

// Removes a temporary netmail file unless the message was published.
class TempNetmail {
 public:
  explicit TempNetmail(std::string name) : name_(std::move(name)) {}
  ~TempNetmail() {
    // Also runs when an exception unwinds the writer, so the deletion needs no call on each error
    // path.
    if (!published_) host::DeleteFile(name_);
  }
  const std::string& name() const { return name_; }
  void Published() { published_ = true; }

 private:
  std::string name_;
  bool published_ = false;
};

// Creates a temporary file in the netmail directory under a free name.
host::File CreateTempNetmail(std::string_view netmailDir, std::string& name) {
  for (unsigned n = 1;; ++n) {
    // The caller gets the name through this reference; after a successful return it is the name of
    // the file just created.
    name = std::string(netmailDir) + "\\" + kTempNetmailPrefix + std::to_string(n) +
           kTempNetmailExtension;
    try {
      // kCreateNew tests for the name and takes it in one step, so two programs cannot both get
      // it. If WPMSG1.TMP exists, the loop tries WPMSG2.TMP.
      return host::File::Open(name, host::Access::kWrite, host::Sharing::kDenyNone,
                              host::Disposition::kCreateNew);
    } catch (const FatalError& e) {
      // Only a taken name is worth another try; an error such as a missing directory would repeat
      // for each n and never end the loop.
      if (e.number() != err::kFileAlreadyExists) throw;
    }
  }
}

// Output gathered into large writes.
class BufferedOutput {
 public:
  explicit BufferedOutput(host::File& file) : file_(file) {}
  // Bytes are copied into the buffer, so the caller may reuse its memory at once. Nothing drains
  // on destruction: without a last Drain call the remainder under 64 KiB would be lost.
  void Write(std::string_view bytes) {
    buffer_ += bytes;
    if (buffer_.size() >= kWriteChunk) Drain();
  }
  void Drain() {
    file_.Write(buffer_);
    buffer_.clear();
  }

 private:
  host::File& file_;
  std::string buffer_;
};

// The "To: " line and the empty line behind it are part of the body file and are copied like other
// lines.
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
    // Three dashes at the start of a line are enough, so "----- cut -----" ends the body as well,
    // while "-- " does not. The line itself and all that follows are left out.
    if (line.starts_with("---")) break;
    // FidoNet programs take a NUL as the end of the message text, so one inside a line could hide
    // the rest.
    line.erase(std::remove(line.begin(), line.end(), '\0'), line.end());
    out.Write(line);
    // Written for a last line without a line end too, so the tagline never joins the text.
    out.Write("\r");
  }
  out.Write("\r");
}

void CopySignature(BufferedOutput& out) {
  // The signature is optional: without the file the message simply ends after the tagline.
  if (!host::FileExists(kSignatureFile)) return;
  host::File sig = host::File::Open(kSignatureFile, host::Access::kRead, host::Sharing::kDenyNone,
                                    host::Disposition::kOpenExisting);
  std::string chunk(kWriteChunk, '\0');
  for (std::uint64_t at = 0;;) {
    // A read may return less than a full chunk; the offset advances by what came, and only 0 bytes
    // mean the end. No line handling takes place, so the bytes stay as they are.
    std::size_t n = sig.ReadAt(at, {reinterpret_cast<std::uint8_t*>(chunk.data()), chunk.size()});
    if (n == 0) break;
    out.Write(std::string_view(chunk).substr(0, n));
    at += n;
  }
}

}  // namespace

std::string NetmailDateTime(std::string_view bbsDateTime, const DateTime& now) {
  // The length is tested before any field is cut out, which also keeps the fixed offsets below in
  // range. Month 0 stands for an unusable text and selects the fallback.
  int month = bbsDateTime.size() >= kBbsDateTimeLength ? SmallNumber(bbsDateTime.substr(0, 2)) : 0;
  char buf[32];
  if (month >= 1 && month <= 12) {
    // The views are not NUL-terminated, so the precisions .2 and .8 limit what is read. "01-05-94
    // 09:03:07" gives "05 Jan 94  09:03:07". The time is taken from the end of the text, and the
    // day is not checked.
    std::snprintf(buf, sizeof buf, "%02d %s %.2s  %.8s", SmallNumber(bbsDateTime.substr(3, 2)) % 100,
                  kMonths[month - 1], bbsDateTime.substr(6, 2).data(),
                  bbsDateTime.substr(bbsDateTime.size() - kTimeLength).data());
  } else {
    // Adding 11 modulo 12 equals month - 1 for 1 to 12 (12 gives 23 % 12 = 11, Dec) and turns 0
    // into a valid index as well.
    std::snprintf(buf, sizeof buf, "%02d %s %02d  %s", now.day % 100, kMonths[(now.month + 11) % 12],
                  now.year % 100, TimeText(now).c_str());
  }
  // Both formats give 19 characters, and the NUL brings the field to exactly 20.
  return std::string(buf, kDateTimeWidth - 1) + '\0';
}

std::string RecipientName(std::string_view address, bool actup) {
  if (!actup) return "UUCP";
  std::string_view a = TrimTrailingBlanks(address);
  // Tested before the cut at "@" and the change of dots, which would destroy the prefix. The match
  // is case-sensitive.
  if (a.starts_with("remote.printer")) return "Remote Printer";
  // Without "@" find gives npos, and substr keeps the whole address, as for "uunet!host!user".
  std::string name(a.substr(0, a.find('@')));
  std::replace(name.begin(), name.end(), '.', ' ');
  return name;
}

std::uint16_t NetmailAttribute(std::string_view flavour) {
  std::uint16_t attribute = kAttrPrivate | kAttrKillSent | kAttrLocal;
  // The flavour must match exactly and in upper case; any other text leaves Private, KillSent and
  // Local, which is 385.
  if (flavour == "CRASH") attribute |= kAttrCrash;
  if (flavour == "HOLD") attribute |= kAttrHold;
  return attribute;
}

std::string BuildNetmailHeader(const OutgoingMessage& message, const GatewayConfig& config,
                               const GatewaySettings& settings, const DateTime& now) {
  // Keeps the 16 bits of a negative value: -1 becomes 65535.
  auto word = [](std::int16_t v) { return static_cast<std::uint16_t>(v); };
  // The fields are placed by offset, not by what was written before them. destPoint follows the
  // same setting as the TOPT line in KludgeLines; change the two together, or header and text
  // would name different points.
  return ByteWriter()
      .At(kFromUserNameOffset).Text(message.sender, kUserNameWidth)
      .At(kToUserNameOffset).Text(RecipientName(message.address, config.actup), kUserNameWidth)
      .At(kNetmailSubjectOffset).Text(message.subject, kSubjectWidth)
      .At(kNetmailDateTimeOffset).Raw(NetmailDateTime(message.dateTime, now))
      .At(kTimesReadOffset).Word(0)
      .At(kDestNodeOffset).Word(word(config.gatewayAddress.node))
      .At(kOrigNodeOffset).Word(word(config.ownAddress.node))
      .At(kCostOffset).Word(kNetmailCost)
      .At(kOrigNetOffset).Word(word(config.ownAddress.net))
      .At(kDestNetOffset).Word(word(config.gatewayAddress.net))
      .At(kDestZoneOffset).Word(0)
      .At(kOrigZoneOffset).Word(0)
      .At(kDestPointOffset).Word(settings.pointGateway ? word(config.gatewayAddress.point) : 0)
      .At(kOrigPointOffset).Word(0)
      .At(kReplyToOffset).Word(0)
      .At(kAttributeOffset).Word(NetmailAttribute(config.flavour))
      .At(kNextReplyOffset).Word(0)
      .Finish(kNetmailHeaderSize);
}

std::string KludgeLines(const GatewayConfig& config, const GatewaySettings& settings,
                        const KludgeValues& values) {
  std::string lines = "\x01INTL " + config.gatewayAddressText + " " + config.ownAddressText + "\r";
  if (config.ownAddress.point > 0) lines += "\x01" "FMPT " + std::to_string(config.ownAddress.point) + "\r";
  if (settings.pointGateway && config.gatewayAddress.point > 0) {
    lines += "\x01TOPT " + std::to_string(config.gatewayAddress.point) + "\r";
  }
  if (settings.msgidKludge) {
    // MSGID carries the address without its domain: "1:234/567.8@fidonet" becomes "1:234/567.8".
    // Without "@" the whole text is used.
    std::string origin = config.ownAddressText.substr(0, config.ownAddressText.find('@'));
    char serial[16];
    // Padded to eight lower-case hex digits: 0xABCD gives "0000abcd".
    std::snprintf(serial, sizeof serial, "%08x", values.msgidSerial);
    lines += "\x01MSGID: " + origin + " " + serial + "\r";
  }
  if (settings.tzutcKludge) {
    int minutes = values.utcOffsetMinutes;
    char offset[16];
    // The sign is written apart from the digits because the hours alone can lose it: -30 minutes
    // has 0 hours and must still give "-0030".
    std::snprintf(offset, sizeof offset, "%s%02d%02d", minutes < 0 ? "-" : "",
                  std::abs(minutes) / 60 % 100, std::abs(minutes) % 60);
    lines += "\x01TZUTC: " + std::string(offset) + "\r";
  }
  if (settings.chrsKludge) lines += "\x01" "CHRS: IBMPC 2\r";
  return lines;
}

std::string NetmailTagline(std::string_view bbsName) {
  return " * Sent via Wirepost from " + std::string(bbsName) + "\r\n";
}

std::uint32_t FreeMessageNumber(const std::vector<std::string>& names, std::uint32_t first) {
  // The largest 32-bit number, 4294967295, has ten digits. Ten digits can also exceed 32 bits, so
  // the numbers are kept in 64.
  constexpr std::size_t kMostDigits = 10;
  constexpr std::string_view kExtension = ".MSG";
  // Every export looks at every name in a directory that may hold
  // thousands: the names are taken apart in place, without copies.
  std::vector<std::uint64_t> taken;
  taken.reserve(names.size());
  for (std::string_view name : names) {
    // The first dot must be followed by the extension alone, so "12.MSG.BAK" does not take 12.
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.size() - dot != kExtension.size() ||
        !std::equal(kExtension.begin(), kExtension.end(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                    [](char want, char c) { return AsciiUpper(c) == want; })) {
      continue;
    }
    std::string_view stem = name.substr(0, dot);
    // Only the names that the writer gives: digits without a leading zero.
    if (stem.empty() || stem.size() > kMostDigits || stem[0] == '0' ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return IsAsciiDigit(c); })) {
      continue;
    }
    std::uint64_t number = 0;
    for (char c : stem) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    taken.push_back(number);
  }
  // The single pass below works only on ascending numbers.
  std::sort(taken.begin(), taken.end());
  std::uint64_t candidate = first;
  for (std::uint64_t n : taken) {
    // With first 1 and 1, 2, 40 and 95 taken, the candidate goes 2, 3, then 41, because 40 lies
    // within 3 to 52. 95 is outside 41 to 90, so 41 is the result. A duplicate, or a number below
    // the candidate, changes nothing.
    if (n >= candidate && n < candidate + kFreeRunLength) candidate = n + 1;
  }
  // If 4294967295 itself is passed over, the 64-bit candidate is 4294967296 and is caught here
  // instead of wrapping to 0.
  if (candidate > std::numeric_limits<std::uint32_t>::max()) RunTimeErrorExit(err::kOverflow, "no free message number");
  return static_cast<std::uint32_t>(candidate);
}

std::uint32_t FindFreeMessageNumber(std::string_view netmailDir, std::uint32_t first) {
  return FreeMessageNumber(host::ListDirectory(netmailDir), first);
}

std::string NetmailFileName(std::string_view netmailDir, std::uint32_t number, bool lowerCase) {
  return std::string(netmailDir) + "\\" + std::to_string(number) + (lowerCase ? ".msg" : ".MSG");
}

void WriteNetmailMessage(const OutgoingMessage& message, const GatewayConfig& config,
                         const GatewaySettings& settings) {
  std::string tempName;
  host::File file = CreateTempNetmail(config.netmailDir, tempName);
  TempNetmail temp(tempName);
  {
    BufferedOutput out(file);
    KludgeValues values;
    // A serial is taken only when the MSGID line will use it.
    if (settings.msgidKludge) values.msgidSerial = TakeMsgidSerial();
    if (settings.tzutcKludge) values.utcOffsetMinutes = host::UtcOffsetMinutes();
    out.Write(BuildNetmailHeader(message, config, settings, host::Now()));
    out.Write(KludgeLines(config, settings, values));
    CopyBody(message.tempFileName, out);
    out.Write(NetmailTagline(config.bbsName));
    CopySignature(out);
    // Must come before Flush and Close, since the buffer may still hold the end of the message.
    out.Drain();
  }
  file.Flush();
  file.Close();

  // Another program may take the number between the search and the rename;
  // then the search starts again.
  for (;;) {
    // The directory is listed anew on each round, so a number that another program has just taken
    // is seen.
    std::string final = NetmailFileName(
        config.netmailDir, FindFreeMessageNumber(config.netmailDir, settings.firstMessageNumber),
        settings.lowerCaseNetmailNames);
    if (host::RenameNoReplace(temp.name(), final)) break;
  }
  // Only now does the temporary name no longer exist; set earlier, a failed rename would leave the
  // file behind.
  temp.Published();
  // The rename is flushed before the body file goes, so a crash in between does not cost both
  // copies.
  host::FlushDirectory(config.netmailDir);
  if (host::FileExists(message.tempFileName)) host::DeleteFile(message.tempFileName);
}

}  // namespace wirepost
