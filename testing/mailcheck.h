// The C++ side of tests/mailcheck.py, the independent checker that reads a
// message with Python's own RFC 5322 parser: a test hands it a message
// file and compares the fields it reports with what the message should say.
#ifndef WIREPOST_TESTING_MAILCHECK_H_
#define WIREPOST_TESTING_MAILCHECK_H_

#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "testing/host_requirement.h"
#include "testing/run_command.h"

namespace wirepost::testing {

// What `mailcheck.py parse` printed: every name=value line but the header
// lines, unescaped, and the header names in the message's order.
struct MailcheckReport {
  std::map<std::string, std::string> fields;
  std::vector<std::string> headers;

  // The field's value; throws std::out_of_range naming a field the checker
  // never reports, so that a misspelt name cannot pass as an empty value.
  const std::string& Field(const std::string& name) const;
};

// Throws std::runtime_error on a line that is not name=value, an unknown
// escape or a field given twice.
MailcheckReport ReadMailcheckReport(std::string_view output);

// Why the checker cannot run here (no python3 was found when the build was
// configured); empty when it can.
std::string MailcheckUnavailable();

// The checker's command line without its operation: the interpreter and the
// script.
std::vector<std::string> MailcheckCommand();

// `mailcheck.py parse FILE`, read. Throws std::runtime_error with the
// checker's standard error when it fails.
MailcheckReport MailcheckParse(const std::filesystem::path& message);

// `mailcheck.py smtp-send PORT FROM TO FILE`: status 0 accepted, 75 refused
// for now, 1 otherwise; the server's answer is in stderrText.
CommandResult MailcheckSmtpSend(int port, const std::string& from, const std::string& to,
                                const std::filesystem::path& message);

}  // namespace wirepost::testing

// In a test body that runs the checker: skipped, or failed under CI, when
// MailcheckUnavailable() says why not.
#define WIREPOST_REQUIRE_MAILCHECK() WIREPOST_REQUIRE_HOST(::wirepost::testing::MailcheckUnavailable())

#endif  // WIREPOST_TESTING_MAILCHECK_H_
