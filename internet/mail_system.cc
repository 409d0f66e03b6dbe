#include "internet/mail_system.h"

#include <gio/gio.h>

#include "internet/mime.h"

namespace wirepost {
namespace {

struct GErrorFree {
  void operator()(GError* error) const { g_error_free(error); }
};
using GErrorPtr = std::unique_ptr<GError, GErrorFree>;

struct GBytesUnref {
  void operator()(GBytes* bytes) const { g_bytes_unref(bytes); }
};
using GBytesPtr = std::unique_ptr<GBytes, GBytesUnref>;

std::string FirstLine(GBytes* bytes) {
  if (bytes == nullptr) return {};
  gsize size = 0;
  const char* data = static_cast<const char*>(g_bytes_get_data(bytes, &size));
  std::string_view text(data == nullptr ? "" : data, size);
  std::size_t end = text.find_first_of("\r\n");
  std::string line(text.substr(0, end));
  constexpr std::size_t kMostDetail = 200;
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
  std::vector<const char*> argv;
  for (const std::string& w : words) argv.push_back(w.c_str());
  argv.push_back(nullptr);

  GError* raw = nullptr;
  GObjectPtr<GSubprocess> process(g_subprocess_newv(
      argv.data(),
      static_cast<GSubprocessFlags>(G_SUBPROCESS_FLAGS_STDIN_PIPE | G_SUBPROCESS_FLAGS_STDOUT_SILENCE |
                                    G_SUBPROCESS_FLAGS_STDERR_PIPE),
      &raw));
  if (!process) {
    GErrorPtr error(raw);
    return {HandOff::kTemporaryFailure, "cannot start " + words[0] + ": " + error->message};
  }
  GBytesPtr input(g_bytes_new(message.data(), message.size()));
  GBytes* errors = nullptr;
  // A command that ends without reading all of its input breaks the pipe;
  // its exit status then tells what it did.
  g_subprocess_communicate(process.get(), input.get(), nullptr, nullptr, &errors, &raw);
  GErrorPtr communicateError(raw);
  GBytesPtr errorText(errors);
  raw = nullptr;
  g_subprocess_wait(process.get(), nullptr, &raw);
  GErrorPtr waitError(raw);
  std::string said = FirstLine(errorText.get());
  std::string suffix = said.empty() ? std::string() : ": " + said;
  if (g_subprocess_get_if_signaled(process.get())) {
    return {HandOff::kTemporaryFailure,
            words[0] + " ended by signal " + std::to_string(g_subprocess_get_term_sig(process.get())) + suffix};
  }
  if (!g_subprocess_get_if_exited(process.get())) {
    return {HandOff::kTemporaryFailure, words[0] + " did not end normally" + suffix};
  }
  int status = g_subprocess_get_exit_status(process.get());
  if (status == 0 && communicateError) {
    // It did not take the whole message; sending it again is safe, losing
    // its end is not.
    return {HandOff::kTemporaryFailure, words[0] + " did not read the whole message: " + communicateError->message};
  }
  if (status == 0) return {HandOff::kAccepted, {}};
  std::string detail = words[0] + " exit status " + std::to_string(status) + suffix;
  return {status == kExitTemporaryFailure ? HandOff::kTemporaryFailure : HandOff::kRefused, detail};
}

}  // namespace wirepost
