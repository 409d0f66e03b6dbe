/*
 * Runs the mailcheck script in a child process and turns what it prints into a MailcheckReport.
 * MailcheckParse and MailcheckSmtpSend both add their operation to the argv from MailcheckCommand.
 * The first throws on a non-zero status and otherwise has the output read line by line; the second
 * returns the result as it is, because there the status is the answer. Neither looks for the
 * interpreter first, so a test asks MailcheckUnavailable before it calls them.
 */
#include "testing/mailcheck.h"

#include <unistd.h>

#include <stdexcept>

namespace wirepost::testing {
namespace {

namespace fs = std::filesystem;

// Both set by the build: the interpreter it found (empty when none) and the
// script in the source tree.
constexpr const char* kPython = WIREPOST_PYTHON3;
constexpr const char* kScript = WIREPOST_MAILCHECK_SCRIPT;

std::string Unescape(std::string_view value) {
  std::string out;
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] != '\\') {
      out += value[i];
      continue;
    }
    // A backslash at the very end yields NUL, which matches no case and is refused like an unknown
    // escape.
    char next = i + 1 < value.size() ? value[i + 1] : '\0';
    switch (next) {
      case '\\': out += '\\'; break;
      case 'n': out += '\n'; break;
      case 'r': out += '\r'; break;
      default: throw std::runtime_error("mailcheck: unknown escape in " + std::string(value));
    }
    ++i;
  }
  return out;
}

}  // namespace

const std::string& MailcheckReport::Field(const std::string& name) const {
  auto it = fields.find(name);
  if (it == fields.end()) throw std::out_of_range("mailcheck reported no field " + name);
  return it->second;
}

MailcheckReport ReadMailcheckReport(std::string_view output) {
  MailcheckReport report;
  while (!output.empty()) {
    std::size_t end = output.find('\n');
    std::string_view line = output.substr(0, end);
    // A last line without a newline takes all that is left, so each pass shortens the output and
    // the loop ends.
    output.remove_prefix(end == std::string_view::npos ? output.size() : end + 1);
    // Only the first '=' splits: "a=b=c" is the field a with the value "b=c".
    std::size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) {
      throw std::runtime_error("mailcheck: not a name=value line: " + std::string(line));
    }
    std::string name(line.substr(0, equals));
    std::string value = Unescape(line.substr(equals + 1));
    // Header lines may repeat and their order matters, hence the list; for other names emplace
    // reports a second one.
    if (name == "header") {
      report.headers.push_back(std::move(value));
    } else if (!report.fields.emplace(name, std::move(value)).second) {
      throw std::runtime_error("mailcheck: field given twice: " + name);
    }
  }
  return report;
}

std::string MailcheckUnavailable() {
  if (std::string_view(kPython).empty()) return "no python3 was found when the build was configured";
  if (::access(kPython, X_OK) != 0) return std::string("python3 is gone: ") + kPython;
  return {};
}

std::vector<std::string> MailcheckCommand() { return {kPython, kScript}; }

MailcheckReport MailcheckParse(const fs::path& message) {
  std::vector<std::string> argv = MailcheckCommand();
  argv.insert(argv.end(), {"parse", message.string()});
  CommandResult parsed = RunCommand(argv, fs::temp_directory_path());
  if (parsed.status != 0) {
    throw std::runtime_error("mailcheck.py parse " + message.string() + " failed with status " +
                             std::to_string(parsed.status) + ": " + parsed.stderrText);
  }
  return ReadMailcheckReport(parsed.stdoutText);
}

CommandResult MailcheckSmtpSend(int port, const std::string& from, const std::string& to, const fs::path& message) {
  std::vector<std::string> argv = MailcheckCommand();
  argv.insert(argv.end(), {"smtp-send", std::to_string(port), from, to, message.string()});
  return RunCommand(argv, fs::temp_directory_path());
}

}  // namespace wirepost::testing
