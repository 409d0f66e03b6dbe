/*
 * Turns the arguments of the command line into a WiregateCommand, reading them once from left to
 * right: --help or --version, then -C with its directory, then the verb, then the options of
 * receive. It prints nothing and does not throw for bad usage: the first mistake found sets the
 * action to kWrong with a reason for the caller to show.
 */
#include "internet/command.h"

namespace wirepost {

WiregateCommand ParseWiregateCommand(const std::vector<std::string>& arguments) {
  WiregateCommand command;
  // Changes just the action and the reason, so what was read before the mistake stays in the
  // result.
  auto wrong = [&](std::string why) {
    command.action = WiregateCommand::Action::kWrong;
    command.wrong = std::move(why);
    return command;
  };
  // Recognised as the first argument alone, where it wins over whatever follows; after -C it would
  // be an unknown command.
  if (!arguments.empty() && arguments[0] == "--help") {
    command.action = WiregateCommand::Action::kHelp;
    return command;
  }
  if (!arguments.empty() && arguments[0] == "--version") {
    command.action = WiregateCommand::Action::kVersion;
    return command;
  }
  std::size_t i = 0;
  if (i < arguments.size() && arguments[i] == "-C") {
    if (i + 1 >= arguments.size()) return wrong("-C needs a directory");
    // The next argument is taken whatever it is: "-C send" makes send the directory and then ends
    // with no command.
    command.directory = arguments[i + 1];
    i += 2;
  }
  if (i == arguments.size()) return wrong("no command: send or receive");
  const std::string& verb = arguments[i++];
  if (verb == "send") {
    command.action = WiregateCommand::Action::kSend;
    if (i < arguments.size()) return wrong("send takes no arguments: " + arguments[i]);
    return command;
  }
  if (verb != "receive") return wrong("unknown command: " + verb);
  // Set before the options are read, so a wrong receive command can still be told from other
  // mistakes.
  command.receiving = true;
  while (i < arguments.size()) {
    const std::string& option = arguments[i++];
    if (option == "--delete") {
      command.deleteDelivered = true;
      continue;
    }
    // Picks the field that the option fills, so the three options share the check for a missing
    // value. An option given twice keeps its last value.
    std::string* value = option == "--recipient" ? &command.recipient
                         : option == "--sender"  ? &command.sender
                         : option == "--maildir" ? &command.maildir
                                                 : nullptr;
    if (value == nullptr) return wrong("unknown option: " + option);
    if (i == arguments.size()) return wrong(option + " needs a value");
    *value = arguments[i++];
  }
  // Checked after the loop, so --delete may come before --maildir. An empty value counts as not
  // given.
  if (command.deleteDelivered && command.maildir.empty()) return wrong("--delete goes with --maildir");
  if (!command.maildir.empty() && (!command.recipient.empty() || !command.sender.empty())) {
    return wrong("--maildir takes each mail's own recipient and sender");
  }
  command.action = WiregateCommand::Action::kReceive;
  return command;
}

}  // namespace wirepost
