#include "internet/mail_system.h"

#include "host/run_command.h"

namespace wirepost {
namespace {

// Of the command's standard error, the log keeps the first line, cut.
constexpr std::size_t kMostDetail = 200;
constexpr std::size_t kErrorBytesKept = 4096;

std::string FirstLine(std::string_view text) {
  std::string line(text.substr(0, text.find_first_of("\r\n")));
  if (line.size() > kMostDetail) line.resize(kMostDetail);
  return line;
}

}  // namespace

std::vector<std::string> SendmailArguments(const std::vector<std::string>& command, std::string_view sender,
                                           std::string_view recipient) {
  std::vector<std::string> argv = command;
  argv.insert(argv.end(), {"-f", std::string(sender), "--", std::string(recipient)});
  return argv;
}

HandOffResult HandToMailSystem(const std::vector<std::string>& command, std::string_view sender,
                               std::string_view recipient, std::string_view message) {
  std::vector<std::string> words = SendmailArguments(command, sender, recipient);
  // A command that ends without reading all of its input breaks the pipe;
  // its exit status then tells what it did.
  host::CommandOutcome run = host::RunCommand(words, message, kErrorBytesKept);
  if (!run.started) return {HandOff::kTemporaryFailure, "cannot start " + words[0] + ": " + run.startError};
  std::string said = FirstLine(run.errorText);
  std::string suffix = said.empty() ? std::string() : ": " + said;
  if (!run.exited && run.signal != 0) {
    return {HandOff::kTemporaryFailure, words[0] + " ended by signal " + std::to_string(run.signal) + suffix};
  }
  if (!run.exited) return {HandOff::kTemporaryFailure, words[0] + " did not end normally" + suffix};
  if (run.status == 0 && !run.inputTaken) {
    // It did not take the whole message; sending it again is safe, losing
    // its end is not.
    return {HandOff::kTemporaryFailure, words[0] + " did not read the whole message: " + run.inputError};
  }
  if (run.status == 0) return {HandOff::kAccepted, {}};
  std::string detail = words[0] + " exit status " + std::to_string(run.status) + suffix;
  return {run.status == kExitTemporaryFailure ? HandOff::kTemporaryFailure : HandOff::kRefused, detail};
}

}  // namespace wirepost
