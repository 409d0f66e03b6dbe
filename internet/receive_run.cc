#include "internet/receive_run.h"

#include <algorithm>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/settings.h"
#include "internet/bbs_delivery.h"
#include "internet/gate_log.h"
#include "internet/inbound_mail.h"
#include "netmail/gateway_config.h"

namespace wirepost {
namespace {

constexpr std::string_view kSeenInfo = ":2,S";
constexpr std::string_view kNoFlagsInfo = ":2,";

struct ReceiveContext {
  Settings settings;
  GatewayConfig config;
};

void Deliver(const ReceiveContext& run, std::string_view message, const Envelope& envelope) {
  InboundMail mail = ConvertInboundMail(message, envelope, run.settings, nullptr, host::Now());
  std::string written = DeliverToBbs(mail.netmail, run.config, run.settings.internet);
  // The netmail is on disk, so the mail is delivered: the log line, which
  // never fails the run, cannot make the mail system deliver it twice.
  AppendGateLog({.what = "receive", .file = written.substr(written.rfind('\\') + 1), .sender = mail.sender,
                 .recipient = mail.recipient, .size = message.size(), .result = "delivered",
                 .reason = "for " + mail.netmail.toUserName});
}

void RefuseTooLarge(std::uint64_t size, std::string_view sender, std::string_view recipient) {
  AppendGateLog({.what = "receive", .file = {}, .sender = std::string(sender), .recipient = std::string(recipient),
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

int DrainMaildir(const ReceiveContext& run, const WiregateCommand& command) {
  const std::string newDir = Joined(command.maildir, "new");
  const std::string curDir = Joined(command.maildir, "cur");
  std::vector<std::string> names = host::ListDirectory(host::HostPathName(newDir));
  std::sort(names.begin(), names.end());  // the names begin with the time of arrival
  int status = 0;
  for (const std::string& name : names) {
    if (name.starts_with('.')) continue;  // a program's temporary file
    const std::string path = host::HostPathName(Joined(newDir, name));
    std::string message;
    std::uint64_t size = 0;
    {
      host::File file = host::File::Open(path, host::Access::kRead, host::Sharing::kDenyNone,
                                         host::Disposition::kOpenExisting);
      size = file.Size();
      if (size <= run.settings.internet.maxMessageSize) {
        message.resize(size);
        message.resize(file.ReadAt(0, {reinterpret_cast<std::uint8_t*>(message.data()), message.size()}));
      }
    }
    if (size > run.settings.internet.maxMessageSize) {
      // Left unread in cur/, for the sysop's mail reader; never drained again.
      RefuseTooLarge(size, {}, {});
      host::RenameNoReplace(path, host::HostPathName(Joined(curDir, name + std::string(kNoFlagsInfo))));
      status = kExitTooLarge;
      continue;
    }
    Deliver(run, message, {});
    if (command.deleteDelivered) {
      if (int error = host::DeleteFile(path)) {
        RunTimeErrorExit(err::kPermissionDenied, "delivered " + name + " but cannot delete it (DOS error " +
                                                     std::to_string(error) + "): it would be delivered again");
      }
    } else if (!host::RenameNoReplace(path, host::HostPathName(Joined(curDir, SeenName(name))))) {
      RunTimeErrorExit(err::kFileAlreadyExists, "delivered " + name + " but cur/ has a message of its name");
    }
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
    RefuseTooLarge(run.settings.internet.maxMessageSize + 1, command.sender, command.recipient);
    return kExitTooLarge;
  }
  Deliver(run, *message, {command.recipient, command.sender});
  return 0;
}

}  // namespace wirepost
