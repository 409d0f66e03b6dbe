/*
 * Drains the netmail directory into the host's mail system, one message at a time, under a lock
 * held from before the listing to the end of the run. SendRun fills one SendContext and gives each
 * listed name to SendOne, which reads, judges, composes and hands off, then ends in Dispose for a
 * mail taken or SetAside for one refused. SetAside moves the file to BAD, and Notify moves it on
 * to NOTIFIED once its notice is written. Where a file lies, and its Sent bit, carry the progress
 * from one run to the next.
 */
#include "internet/send_run.h"

#include <algorithm>

#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "host/text.h"
#include "internet/bbs_delivery.h"
#include "internet/gate_log.h"
#include "internet/mail_system.h"
#include "internet/mail_text.h"
#include "internet/mime.h"
#include "internet/notice.h"
#include "internet/outbound_mail.h"
#include "internet/outbound_netmail.h"
#include "netmail/gateway_config.h"
#include "netmail/publication.h"

namespace wirepost {
namespace {

// Under BAD: a message here has its notice. NotifyWaiting lists BAD alone, and this name is not of
// the form n.MSG, so what lies here gets no second notice.
constexpr const char* kNotifiedDirectory = "NOTIFIED";
constexpr std::string_view kMessageExtension = ".MSG";
constexpr std::size_t kMostDigits = 10;

struct SendContext {
  GatewayConfig config;
  Settings settings;
  std::string directory;  // of line 8
  std::string bad;        // its BAD subdirectory
  mutable std::optional<OutboundComposer> composer;  // made once the domain is known
  mutable GateLog log;
};

std::string Joined(std::string_view directory, std::string_view name) {
  return std::string(directory) + "\\" + std::string(name);
}

// The buffer is allocated at full size first, so callers compare size with maxMessageSize before
// the call. A short read gives only the bytes that were read.
std::string ReadWhole(const host::File& file, std::uint64_t size) {
  std::string bytes(size, '\0');
  std::size_t got = file.ReadAt(0, {reinterpret_cast<std::uint8_t*>(bytes.data()), bytes.size()});
  bytes.resize(got);
  return bytes;
}

// Renames from into directory as name, or as the first free n.MSG there
// when name is taken; the directory is flushed, so the move survives.
std::string MoveInto(const std::string& from, const std::string& directory, std::string_view name) {
  host::CreateDirectory(directory);
  // RenameNoReplace gives false when the name is taken. The free number is looked up anew on each
  // try, so another program that takes it first costs only another round. Callers must go on with
  // the returned path, whose number may differ from name.
  std::string to = Joined(directory, name);
  while (!host::RenameNoReplace(from, to)) to = MessageFileName(directory, FindFreeMessageNumber(directory), false);
  host::FlushDirectory(directory);
  return to;
}

void Say(const std::string& line) { host::WriteStderr("wiregate: " + line + "\n"); }

// What a netmail in BAD was refused for, read from the file again: a file
// that passes every check was refused by the mail system.
struct Judged {
  NetmailReading reading;
  Refusal refusal;
  std::string sender;
};

// Size comes first, since both callers pass empty bytes for a file over the limit; such a file is
// not parsed, and its netmail stays as constructed. An empty refusal.reason means that no check
// here refused it, not that a mail can be composed from it.
Judged Judge(const SendContext& run, std::string_view bytes, std::uint64_t size) {
  const InternetSettings& internet = run.settings.internet;
  Judged judged;
  if (size > internet.maxMessageSize) {
    judged.refusal = TooLarge(size, internet.maxMessageSize);
    return judged;
  }
  judged.reading = ReadOutboundNetmail(bytes, run.config, run.settings.gateway, internet);
  if (judged.reading.verdict == Verdict::kRefuse) {
    const std::string& reason = judged.reading.reason;
    if (reason.starts_with("mail loop")) {
      // "mail loop: x" gives "x", the text from two characters past the colon's place; without a
      // colon, substr starts at the end and gives an empty string.
      judged.refusal = MailLoop(reason.substr(reason.find(':') == std::string::npos ? reason.size()
                                                                                     : reason.find(':') + 2));
    } else {
      judged.refusal = BrokenFile(reason);
    }
  }
  return judged;
}

// A notice that cannot be written now (the inbound directory full or
// missing) must not hold up the mail after it: the message waits in BAD, and
// the next run writes its notice.
void Notify(const SendContext& run, const std::string& badName, const StoredMessageHeader& header,
            std::string_view address, const std::vector<std::string>& body, const Refusal& refusal) {
  const InternetSettings& internet = run.settings.internet;
  if (!CanDeliverToBbs(internet)) return;
  BbsNetmail notice = NoticeFor(header, address, body, refusal, internet.sysop, host::Now());
  std::string shortName = badName.substr(badName.rfind('\\') + 1);
  std::string written;
  try {
    written = DeliverToBbs(notice, run.config, internet);
  } catch (const FatalError& e) {
    Say("no notice for " + shortName + " for now (run-time error " + std::to_string(e.number()) + ": " +
        e.detail() + "); the next run writes it");
    return;
  }
  // The notice is written before the message leaves BAD: a run cut short between the two writes it
  // a second time rather than never. MoveInto can also fail after its rename, in the flush; the
  // message then lies in NOTIFIED already and the notice stays.
  try {
    MoveInto(badName, Joined(run.bad, kNotifiedDirectory), shortName);
  } catch (const FatalError&) {
    // Still in BAD, the message gets its notice from the next run: this one
    // is taken back, so that the caller hears of it once.
    if (host::FileExists(badName)) host::DeleteFile(written);
    throw;
  }
  run.log.Append({.what = "notice",
                 .file = written.substr(written.rfind('\\') + 1),
                 .sender = internet.sysop,
                 .recipient = notice.toUserName,
                 .size = notice.text.size(),
                 .result = "written",
                 .reason = "for BAD\\" + shortName});
}

void SetAside(const SendContext& run, const std::string& name, std::uint32_t number, std::uint64_t size,
              const OutboundNetmail& netmail, const std::string& sender, const Refusal& refusal) {
  std::string moved = MoveInto(Joined(run.directory, name), run.bad, name);
  std::string address = MailTextFromCp437(netmail.address);
  run.log.Append({.what = "send", .file = std::to_string(number), .sender = sender, .recipient = address,
                 .size = size, .result = "bad", .reason = refusal.reason});
  Say(name + " moved to " + std::string(kBadDirectory) + ": " + refusal.reason);
  Notify(run, moved, netmail.header, netmail.address, netmail.body, refusal);
}

// Sets the netmail's Sent bit in place: a netmail that the mail system has
// taken but that cannot be deleted or renamed would otherwise go out again
// with every run. False when the byte cannot be written either.
bool MarkSent(const std::string& path) {
  try {
    host::File file = host::File::Open(path, host::Access::kReadWrite, host::Sharing::kDenyNone,
                                       host::Disposition::kOpenExisting);
    std::uint8_t attribute = 0;
    if (file.ReadAt(kAttributeOffset, {&attribute, 1}) != 1) return false;
    file.WriteByteAt(kAttributeOffset, static_cast<std::uint8_t>(attribute | kAttrSent));
    // Flushed before true is given, since Dispose then tells the operator that no run sends the
    // netmail again.
    file.Flush();
    return true;
  } catch (const FatalError&) {
    return false;
  }
}

void Dispose(const SendContext& run, const std::string& name, std::uint32_t number) {
  std::string path = Joined(run.directory, name);
  if (run.settings.internet.keepSent) {
    try {
      // With 12.SNT taken the message becomes 13.SNT, and so on. The counter has 64 bits, so that
      // it goes on past 4294967295 instead of wrapping to 0.
      for (std::uint64_t n = number;; ++n) {
        if (host::RenameNoReplace(path, Joined(run.directory, std::to_string(n) + ".SNT"))) return;
      }
    } catch (const FatalError&) {
      MarkSent(path);
      throw;
    }
  }
  if (int error = host::DeleteFile(path)) {
    bool marked = MarkSent(path);
    RunTimeErrorExit(err::kPermissionDenied, "the mail system took " + name + ", but it cannot be deleted (DOS error " +
                                                 std::to_string(error) +
                                                 (marked ? "): it is marked sent, and no run sends it again"
                                                         : "): the next run would send it again"));
  }
}

// Sends one n.MSG; false when the mail system failed for now.
bool SendOne(const SendContext& run, const std::string& name, std::uint32_t number) {
  const InternetSettings& internet = run.settings.internet;
  std::string bytes;
  std::uint64_t size = 0;
  try {
    host::File file = host::File::Open(Joined(run.directory, name), host::Access::kRead, host::Sharing::kDenyNone,
                                       host::Disposition::kOpenExisting);
    size = file.Size();
    if (size <= internet.maxMessageSize) bytes = ReadWhole(file, size);
  } catch (const FatalError& e) {
    if (e.number() == err::kFileNotFound) return true;  // taken away since the listing
    throw;
  }
  Judged judged = Judge(run, bytes, size);
  if (judged.reading.verdict == Verdict::kNotOurs) return true;
  OutboundNetmail& netmail = judged.reading.netmail;
  if (!judged.refusal.reason.empty()) {
    SetAside(run, name, number, size, netmail, "", judged.refusal);
    return true;
  }
  Composition mail = run.composer->Compose(netmail, bytes, host::Now());
  if (!mail.mail) {
    // The two kinds of refusal are told apart by how Compose's text begins. NotifyWaiting makes
    // the same test, so a change of that wording must reach both places.
    Refusal refusal = mail.refusal.starts_with("not a valid mailbox")
                          ? NoMailbox(MailTextFromCp437(netmail.address))
                          : NoSenderAddress(mail.refusal);
    SetAside(run, name, number, size, netmail, "", refusal);
    return true;
  }
  const OutboundMail& m = *mail.mail;
  HandOffResult handed = HandToMailSystem(internet.sendmail, m.sender, m.recipient, m.message);
  GateLogEntry entry{.what = "send", .file = std::to_string(number), .sender = m.sender,
                     .recipient = m.recipient, .size = m.message.size()};
  switch (handed.outcome) {
    case HandOff::kAccepted:
      // Disposed of before it is logged: when Dispose throws, the run ends without a "sent" line
      // for this message.
      Dispose(run, name, number);
      entry.result = "sent";
      run.log.Append(entry);
      return true;
    case HandOff::kTemporaryFailure:
      entry.result = "deferred";
      entry.reason = handed.detail;
      run.log.Append(entry);
      Say("the mail system cannot take mail now (" + handed.detail + "); " + name +
          " and the messages after it stay for the next run");
      // False ends the whole run, not just this message: SendRun returns kExitTemporaryFailure at
      // once and skips the waiting notices. The file has not been touched, so the next run finds
      // it as it was.
      return false;
    case HandOff::kRefused:
      SetAside(run, name, number, size, netmail, m.sender, RefusedByMailSystem(handed.detail));
      return true;
  }
  return true;
}

// Notices for what waits in BAD without one: a notice that could not be
// written when its message was refused, or messages refused before an
// inbound form was set.
void NotifyWaiting(const SendContext& run) {
  if (!CanDeliverToBbs(run.settings.internet)) return;
  std::vector<std::string> names;
  try {
    names = OutboundMessages(host::ListDirectory(run.bad));
  } catch (const FatalError& e) {
    // BAD is made by the first refusal, so a missing directory only means that nothing waits.
    if (e.number() == err::kPathNotFound || e.number() == err::kFileNotFound) return;
    throw;
  }
  for (const std::string& name : names) {
    std::string path = Joined(run.bad, name);
    host::File file = host::File::Open(path, host::Access::kRead, host::Sharing::kDenyNone,
                                       host::Disposition::kOpenExisting);
    std::uint64_t size = file.Size();
    std::string bytes = size <= run.settings.internet.maxMessageSize ? ReadWhole(file, size) : std::string();
    // Closed by hand, because Notify moves the file while this variable is still in scope.
    file.Close();
    Judged judged = Judge(run, bytes, size);
    Refusal refusal = judged.refusal;
    OutboundNetmail& netmail = judged.reading.netmail;
    // No check refused the file itself, so composing is tried again. If that succeeds, the refusal
    // came from the mail system, whose words are not kept with the file; the notice points to the
    // log, where SetAside wrote them.
    if (refusal.reason.empty()) {
      Composition mail = run.composer->Compose(netmail, bytes, host::Now());
      refusal = mail.mail ? RefusedByMailSystem("the reason is in WIREGATE.LOG")
                          : mail.refusal.starts_with("not a valid mailbox")
                                ? NoMailbox(MailTextFromCp437(netmail.address))
                                : NoSenderAddress(mail.refusal);
    }
    Notify(run, path, netmail.header, netmail.address, netmail.body, refusal);
  }
}

}  // namespace

// The extension is taken from the first dot, so "1.2.MSG" has ".2.MSG" and is no message.
// "0012.msg" gives 12, while "4294967296.MSG" passes the digit checks and fails the range. The
// limit of ten digits keeps std::stoull from overflowing.
std::optional<std::uint32_t> MessageNumberOf(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot == 0 || dot > kMostDigits ||
      AsciiUpper(name.substr(dot)) != kMessageExtension) {
    return std::nullopt;
  }
  std::string_view stem = name.substr(0, dot);
  if (!std::all_of(stem.begin(), stem.end(), IsAsciiDigit)) return std::nullopt;
  std::uint64_t number = std::stoull(std::string(stem));
  if (number > 0xFFFFFFFFu) return std::nullopt;
  return static_cast<std::uint32_t>(number);
}

// Pairs sort by number and then by name: 2.MSG comes before 10.MSG, where a plain sort of the
// names would put it after, and 007.MSG before 7.MSG. Names of another form are dropped.
std::vector<std::string> OutboundMessages(const std::vector<std::string>& names) {
  std::vector<std::pair<std::uint32_t, std::string>> numbered;
  for (const std::string& name : names) {
    if (std::optional<std::uint32_t> n = MessageNumberOf(name)) numbered.emplace_back(*n, name);
  }
  std::sort(numbered.begin(), numbered.end());
  std::vector<std::string> sorted;
  for (auto& [n, name] : numbered) sorted.push_back(std::move(name));
  return sorted;
}

int SendRun() {
  SendContext run;
  run.settings = LoadSettings(SettingsReader::kInternetGateway);
  run.config = LoadGatewayConfig();
  if (run.settings.internet.domain.empty()) ConfigErrorExit(kNoDomain);
  run.directory = run.config.netmailDir;
  run.bad = Joined(run.directory, kBadDirectory);
  run.composer.emplace(run.settings.internet.domain, nullptr);
  host::IgnoreBrokenPipes();

  host::File lock = host::File::Open(kSendLockFile, host::Access::kWrite, host::Sharing::kDenyNone,
                                     host::Disposition::kOpenOrCreate);
  // Comes before the cleanup and the listing, so that neither works on files that another run
  // still has in hand. The lock is held until the function returns, notices included.
  lock.Lock();
  if (CanDeliverToBbs(run.settings.internet)) RemoveAbandonedDeliveries(run.settings.internet);
  // The listing is taken once, so messages that arrive later wait for the next run.
  // OutboundMessages keeps only names with a number, so MessageNumberOf is never empty here.
  for (const std::string& name : OutboundMessages(host::ListDirectory(run.directory))) {
    if (!SendOne(run, name, *MessageNumberOf(name))) return kExitTemporaryFailure;
  }
  // Last, so that a notice that failed earlier in this run is tried once more.
  NotifyWaiting(run);
  return 0;
}

}  // namespace wirepost
