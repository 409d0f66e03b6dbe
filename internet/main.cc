// wiregate: the BBS's own gateway node between FidoNet netmail and the
// host's Internet mail.
#include <cstdio>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/error_exit.h"
#include "host/command_line.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "internet/command.h"
#include "internet/mail_system.h"
#include "internet/receive_run.h"
#include "internet/send_run.h"

namespace {

constexpr const char* kProgramName = "WIREGATE";
// sendmail's "the command was used wrongly" (EX_USAGE).
constexpr int kExitUsage = 64;

// A mail system keeps a message for which delivery failed with 75 and tries
// again: nothing that goes wrong on the BBS's side may lose one.
int ReceiveStatus(const wirepost::FatalError&) { return wirepost::kExitTemporaryFailure; }

}  // namespace

int main(int argc, char** argv) {
  using namespace wirepost;
  std::vector<std::string> arguments(argv + (argc > 0 ? 1 : 0), argv + (argc > 0 ? argc : 0));
  WiregateCommand command = ParseWiregateCommand(arguments);
  switch (command.action) {
    case WiregateCommand::Action::kHelp:
      std::fputs(kWiregateUsage, stdout);
      return 0;
    case WiregateCommand::Action::kVersion:
      std::printf("wiregate %s\n", std::string(ProgramVersion()).c_str());
      return 0;
    case WiregateCommand::Action::kWrong:
      host::WriteStderr("wiregate: " + command.wrong + "\n" + kWiregateUsage);
      return command.receiving ? kExitTemporaryFailure : kExitUsage;
    case WiregateCommand::Action::kSend:
    case WiregateCommand::Action::kReceive:
      break;
  }
  // No panel: the trap's words go to standard error, where the mail system
  // or the event batch keeps them.
  // An interrupted delivery (a mail system that stops a delivery program
  // it has waited too long for) is one to try again.
  Console console;
  const bool receive = command.action == WiregateCommand::Action::kReceive;
  return RunTrapped(
      kProgramName, console,
      [&] {
        if (!command.directory.empty()) host::ChangeDirectory(command.directory);
        return receive ? ReceiveRun(command) : SendRun();
      },
      receive ? ReceiveStatus : ExitStatusFor, receive ? kExitTemporaryFailure : kInterruptExitsBySignal);
}
