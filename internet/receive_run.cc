#include "internet/receive_run.h"

#include <algorithm>
#include <optional>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "internet/bbs_delivery.h"
#include "internet/gate_log.h"
#include "internet/inbound_mail.h"
#include "internet/mime.h"
#include "netmail/gateway_config.h"

namespace wirepost {
namespace {

constexpr std::string_view kSeenInfo = ":2,S";
constexpr std::string_view kNoFlagsInfo = ":2,";

struct ReceiveContext {
  Settings settings;
  GatewayConfig config;
  mutable GateLog log;
};

// The netmail is on disk, so the mail is delivered: the log line, which
// never fails the run, cannot make the mail system deliver it twice.
void LogDelivered(const ReceiveContext& run, const std::string& written, const InboundMail& mail, std::uint64_t size) {
  run.log.Append({.what = "receive", .file = written.substr(written.rfind('\\') + 1), .sender = mail.sender,
                 .recipient = mail.recipient, .size = size, .result = "delivered",
                 .reason = "for " + mail.netmail.toUserName});
}

void Deliver(const ReceiveContext& run, std::string_view message, const Envelope& envelope) {
  InboundMail mail = ConvertInboundMail(message, envelope, run.settings, nullptr, host::Now());
  LogDelivered(run, DeliverToBbs(mail.netmail, run.config, run.settings.internet), mail, message.size());
}

void RefuseTooLarge(const ReceiveContext& run, std::uint64_t size, std::string_view sender, std::string_view recipient) {
  run.log.Append({.what = "receive", .file = {}, .sender = std::string(sender), .recipient = std::string(recipient),
                 .size = size, .result = "refused", .reason = kTooLargeWords});
  host::WriteStderr(std::string(kTooLargeWords) + "\n");
}

std::string Joined(std::string_view directory, std::string_view name) {
  return std::string(directory) + "/" + std::string(name);
}

// The name a delivered message takes in cur/: its info marked seen.
std::string SeenName(std::string_view name) {
  std::size_t info = name.find(":2,");
  if (info == std::string_view::npos) return std::string(name) + std::string(kSeenInfo);
  std::string flags(name.substr(info + 3));
  if (flags.find('S') == std::string::npos) flags += 'S';
  std::sort(flags.begin(), flags.end());  // Maildir keeps its flags in order
  return std::string(name.substr(0, info)) + std::string(kNoFlagsInfo) + flags;
}

// A mail of the drain read and converted, whose netmail is not written yet.
struct Drained {
  std::string name;  // in new/
  std::uint64_t size = 0;
  InboundMail mail;
};

// Reads one mail of new/: nothing when it is over MaxMessageSize, which is
// refused and left unread in cur/, for the sysop's mail reader, never to be
// drained again.
std::optional<std::string> ReadDrained(const ReceiveContext& run, const std::string& path, const std::string& curDir,
                                       const std::string& name, std::uint64_t& size) {
  std::string message;
  {
    host::File file = host::File::Open(path, host::Access::kRead, host::Sharing::kDenyNone,
                                       host::Disposition::kOpenExisting);
    size = file.Size();
    if (size <= run.settings.internet.maxMessageSize) {
      message.resize(size);
      message.resize(file.ReadAt(0, {reinterpret_cast<std::uint8_t*>(message.data()), message.size()}));
    }
  }
  if (size <= run.settings.internet.maxMessageSize) return message;
  RefuseTooLarge(run, size, {}, {});
  host::RenameNoReplace(path, host::HostPathName(Joined(curDir, name + std::string(kNoFlagsInfo))));
  return std::nullopt;
}

// The mails of a group are moved out of new/ once their netmails are on the
// disk: a run that ends before delivers the group again, none is lost. Every
// move is tried, so that a mail that cannot be moved holds back no other;
// the first failure then ends the run.
void MoveDelivered(const WiregateCommand& command, const std::string& newDir, const std::string& curDir,
                   const std::vector<Drained>& group) {
  std::optional<FatalError> failed;
  for (const Drained& d : group) {
    const std::string path = host::HostPathName(Joined(newDir, d.name));
    try {
      if (command.deleteDelivered) {
        if (int error = host::DeleteFile(path)) {
          RunTimeErrorExit(err::kPermissionDenied, "delivered " + d.name + " but cannot delete it (DOS error " +
                                                       std::to_string(error) + "): it would be delivered again");
        }
      } else if (!host::RenameNoReplace(path, host::HostPathName(Joined(curDir, SeenName(d.name))))) {
        RunTimeErrorExit(err::kFileAlreadyExists, "delivered " + d.name + " but cur/ has a message of its name");
      }
    } catch (const FatalError& e) {
      if (!failed) failed = e;
    }
  }
  if (failed) throw *failed;
}

// The mails are delivered in groups (kBbsGroupMost mails, a megabyte of
// netmail, or 50 ms, whichever comes first): one MSGID state written and one
// directory flush for each group rather than for each mail. A run cut short
// may deliver the mails of one group twice, never lose one.
int DrainMaildir(const ReceiveContext& run, const WiregateCommand& command) {
  constexpr std::size_t kGroupMostBytes = 1024 * 1024;
  constexpr std::int64_t kGroupMilliseconds = 50;
  const std::string newDir = Joined(command.maildir, "new");
  const std::string curDir = Joined(command.maildir, "cur");
  std::vector<std::string> names = host::ListDirectory(host::HostPathName(newDir));
  std::sort(names.begin(), names.end());  // the names begin with the time of arrival
  // The zone is read once for the drain, not once for each mail.
  GTimeZonePtr zone(g_time_zone_new_local());
  int status = 0;
  std::size_t next = 0;
  while (next < names.size()) {
    std::vector<Drained> group;
    std::size_t bytes = 0;
    const std::int64_t startedAt = host::UnixTimeMilliseconds();
    while (next < names.size() && group.size() < kBbsGroupMost && bytes < kGroupMostBytes) {
      if (!group.empty()) {
        // A clock set back counts as time passed.
        std::int64_t now = host::UnixTimeMilliseconds();
        if (now - startedAt >= kGroupMilliseconds || now < startedAt) break;
      }
      const std::string name = names[next++];
      if (name.starts_with('.')) continue;  // a program's temporary file
      const std::string path = host::HostPathName(Joined(newDir, name));
      std::uint64_t size = 0;
      std::optional<std::string> message = ReadDrained(run, path, curDir, name, size);
      if (!message) {
        status = kExitTooLarge;
        continue;
      }
      Drained d{name, size, ConvertInboundMail(*message, {}, run.settings, zone.get(), host::Now())};
      bytes += d.mail.netmail.text.size();
      group.push_back(std::move(d));
    }
    if (group.empty()) continue;
    std::vector<const BbsNetmail*> netmails;
    for (const Drained& d : group) netmails.push_back(&d.mail.netmail);
    std::vector<std::string> written = DeliverGroupToBbs(netmails, run.config, run.settings.internet);
    for (std::size_t i = 0; i < group.size(); ++i) LogDelivered(run, written[i], group[i].mail, group[i].size);
    MoveDelivered(command, newDir, curDir, group);
  }
  return status;
}

}  // namespace

int ReceiveRun(const WiregateCommand& command) {
  ReceiveContext run;
  run.settings = LoadSettings(SettingsReader::kInternetGateway);
  run.config = LoadGatewayConfig();
  if (!CanDeliverToBbs(run.settings.internet)) ConfigErrorExit(kNoInboundForm);
  RemoveAbandonedDeliveries(run.settings.internet);
  if (!command.maildir.empty()) return DrainMaildir(run, command);
  std::optional<std::string> message = host::ReadStandardInput(run.settings.internet.maxMessageSize);
  if (!message) {
    RefuseTooLarge(run, run.settings.internet.maxMessageSize + 1, command.sender, command.recipient);
    return kExitTooLarge;
  }
  Deliver(run, *message, {command.recipient, command.sender});
  return 0;
}

}  // namespace wirepost
