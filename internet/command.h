// wiregate's command line. The mail system passes addresses from the
// Internet as arguments (--sender ${sender}), so every option takes the word
// after it as its value whatever it looks like, and --help and --version
// count only as the first word: a sender named "--help" is a sender.
#ifndef WIREPOST_INTERNET_COMMAND_H_
#define WIREPOST_INTERNET_COMMAND_H_

#include <string>
#include <vector>

namespace wirepost {

inline constexpr const char* kWiregateUsage =
    "Usage: wiregate [-C DIR] send\n"
    "       wiregate [-C DIR] receive [--recipient ADDR] [--sender ADDR]\n"
    "       wiregate [-C DIR] receive --maildir DIR [--delete]\n"
    "       wiregate --help | --version\n"
    "\n"
    "The BBS's own gateway node for Internet mail. \"send\" hands the netmail\n"
    "that wirepost wrote for the UUCP gateway node to the host's mail system\n"
    "(its sendmail command); \"receive\" turns one Internet mail on standard\n"
    "input, or every mail in a Maildir's new/, into netmail for the BBS.\n"
    "\n"
    "  -C DIR            the gateway directory (WIREPOST.CFG, WIREPOST.INI);\n"
    "                    else the current directory\n"
    "  --recipient ADDR  the envelope recipient, as the mail system gives it\n"
    "  --sender ADDR     the envelope sender\n"
    "  --maildir DIR     deliver DIR/new, moving each mail to DIR/cur\n"
    "  --delete          with --maildir: delete each mail once delivered\n"
    "\n"
    "Exit status of send: 0 done, 75 the mail system failed for now (the\n"
    "netmail waits for the next run), 1 a configuration error, else the\n"
    "run-time error's number. Of receive: 0 delivered, 65 too large for the\n"
    "BBS, 75 not written for now (the mail system tries again).\n"
    "Documentation: wiregate(1), WIREPOST.DOC.\n";

struct WiregateCommand {
  enum class Action { kHelp, kVersion, kSend, kReceive, kWrong };
  Action action = Action::kWrong;
  std::string directory{};
  std::string recipient{};
  std::string sender{};
  std::string maildir{};
  bool deleteDelivered = false;
  // A wrong command line that says receive: a mail system runs it, and
  // should keep the mail until the sysop mends the command.
  bool receiving = false;
  std::string wrong{};  // what is wrong with a wrong command line
};

WiregateCommand ParseWiregateCommand(const std::vector<std::string>& arguments);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_COMMAND_H_
