// The hand-off to the host's mail system through the sendmail interface
// that Postfix, Exim, OpenSMTPD and msmtp all offer: the configured command,
// run without a shell, with "-f sender -- recipient" after its own words and
// the message on its standard input. Its exit status says what became of
// the message, as sendmail's statuses do.
#ifndef WIREPOST_INTERNET_MAIL_SYSTEM_H_
#define WIREPOST_INTERNET_MAIL_SYSTEM_H_

#include <string>
#include <string_view>
#include <vector>

namespace wirepost {

// sendmail's "temporary failure, try again later" (EX_TEMPFAIL).
inline constexpr int kExitTemporaryFailure = 75;

enum class HandOff {
  kAccepted,          // status 0: the mail system has it
  kTemporaryFailure,  // 75, a signal, or a command that cannot be started
  kRefused,           // any other status: the mail system will not take it
};

struct HandOffResult {
  HandOff outcome = HandOff::kTemporaryFailure;
  std::string detail{};  // the status and the command's first line on standard error
};

// The command's words, "-f", sender, "--", recipient: after "--" the
// recipient is an address even if it begins with "-".
std::vector<std::string> SendmailArguments(const std::vector<std::string>& command, std::string_view sender,
                                           std::string_view recipient);

HandOffResult HandToMailSystem(const std::vector<std::string>& command, std::string_view sender,
                               std::string_view recipient, std::string_view message);

}  // namespace wirepost

#endif  // WIREPOST_INTERNET_MAIL_SYSTEM_H_
