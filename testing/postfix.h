// A private Postfix for end-to-end mail tests: a configuration, a queue and a
// log of its own under a test's directory, listening on 127.0.0.1 only, and
// relaying every message it does not hand to a pipe service to Postfix's own
// smtp-sink on another loopback port, which dumps each message into a file.
// Nothing it does can reach another host.
//
// Postfix's master must run as root (it hands the pipe service to the user
// nobody), so PostfixUnavailable says whether this host can run one; a test
// states the rule with WIREPOST_REQUIRE_POSTFIX() (testing/host_requirement.h).
#ifndef WIREPOST_TESTING_POSTFIX_H_
#define WIREPOST_TESTING_POSTFIX_H_

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "testing/host_requirement.h"

namespace wirepost::testing {

// The instance's own name (myhostname): the Received fields it adds say
// "by" this name, and an address without a domain gets it.
inline constexpr char kPostfixHostname[] = "postfix.wirepost.test";
// The master.cf service that the pipe domain's mail goes to; the mail log
// names it as "relay=wiregate".
inline constexpr char kPipeService[] = "wiregate";
// The user the pipe service runs its command as: pipe(8) refuses root.
inline constexpr char kPipeUser[] = "nobody";

struct PostfixOptions {
  // Mail for this domain goes to the pipe service, one recipient per
  // delivery, as a mail system hands it to a delivery program; empty: every
  // message goes to the sink.
  std::string pipeDomain{};
  // The pipe service's command, run as kPipeUser with the message on its
  // standard input; pipe(8) expands ${recipient} and ${sender} in it. The
  // program must be one that kPipeUser may run (CopyForPipeUser).
  std::vector<std::string> pipeArgv{};
  // The directory the command runs in (pipe(8)'s directory=), which
  // kPipeUser must be able to enter; empty: Postfix's queue directory.
  std::filesystem::path pipeDirectory{};
  // More main.cf lines, after the harness's own: a parameter set again here
  // wins ("message_size_limit = 20000000").
  std::vector<std::string> mainCf{};
  // More smtp-sink options, for a sink that refuses: {"-r", "RCPT"} answers
  // every recipient with a temporary error, {"-f", "RCPT"} with a permanent
  // one (smtp-sink(1)).
  std::vector<std::string> sinkOptions{};
};

// Why this host cannot run a private Postfix (not root, a Postfix program
// missing); empty when it can.
std::string PostfixUnavailable();

// True when something takes a connection on 127.0.0.1:port.
bool AcceptsConnections(int port);

class PrivatePostfix {
 public:
  PrivatePostfix() = default;
  ~PrivatePostfix();  // stops everything that Start started
  PrivatePostfix(const PrivatePostfix&) = delete;
  PrivatePostfix& operator=(const PrivatePostfix&) = delete;

  // REQUIRES: dir is an absolute path without blanks, '$', ',' or braces
  // (main.cf would read those), and PostfixUnavailable() is empty.
  // Lays out dir/etc (main.cf, master.cf), dir/queue, dir/data, dir/sink and
  // dir/maillog, starts the sink and then Postfix, and returns once both
  // accept connections. Throws std::runtime_error saying what failed, with
  // the mail log; nothing is left running then.
  void Start(const std::filesystem::path& dir, const PostfixOptions& options = {});
  // Stops Postfix and the sink and waits until both are gone. Starting
  // again is not supported; the queue and the files stay for reading.
  void Stop();

  // The instance's sendmail, as a program runs it: add -f SENDER -- RECIPIENT.
  std::vector<std::string> SendmailCommand() const;
  int SmtpPort() const { return smtpPort_; }  // Postfix's smtpd on 127.0.0.1
  int SinkPort() const { return sinkPort_; }  // the sink on 127.0.0.1
  const std::filesystem::path& directory() const { return dir_; }

  // The mail log as written so far (Postfix writes it a moment after acting).
  std::string MailLog() const;
  // What `postqueue -p` shows: "Mail queue is empty" or one entry per message.
  std::string QueueListing() const;
  // Asks Postfix to try every queued message now (`postqueue -f`); the
  // deliveries happen after it returns.
  void Flush() const;

  // The sink's message files that it has finished writing, sorted by name
  // (the time of arrival to the second, then a random part).
  std::vector<std::filesystem::path> SinkMessages() const;
  // Waits until at least `count` messages are in the sink and gives them all;
  // throws std::runtime_error with the mail log and the queue when the time
  // runs out first.
  std::vector<std::filesystem::path> WaitForSinkMessages(
      std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Waits until `text` occurs `occurrences` times in the mail log; throws
  // std::runtime_error with the log when the time runs out first.
  void WaitForMailLog(std::string_view text, std::size_t occurrences = 1,
                      std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;
  // Flushes until `text` is in the mail log, for mail that waits for a flush
  // (defer_transports): a message the queue manager is still moving among
  // the deferred ones misses the flush that comes meanwhile. Throws as
  // WaitForMailLog does.
  void FlushUntilMailLog(std::string_view text, std::chrono::milliseconds timeout = std::chrono::seconds(20)) const;

 private:
  void AwaitMailLog(std::string_view text, std::size_t occurrences, std::chrono::milliseconds timeout,
                    bool flushing) const;
  std::filesystem::path dir_;
  int smtpPort_ = 0;
  int sinkPort_ = 0;
  pid_t sinkPid_ = -1;
  pid_t masterPid_ = -1;
};

// One message as the sink dumped it: the sink's own lines first (its X-
// lines with the SMTP envelope, then its Received field), then the Received
// fields that the private Postfix added, then the message as it was
// relayed. Lines end in LF, as the sink writes them.
struct SinkMessage {
  std::string sender;                    // MAIL FROM, without <>; empty for a bounce's null sender
  std::vector<std::string> recipients;   // RCPT TO, in order, without <>
  std::string sinkLines;                 // the sink's lines as dumped
  std::vector<std::string> postfixReceived;  // each field with its folding, the newest first
  std::string message;                   // from the first header the message came with
};

// Throws std::runtime_error when the file is not such a dump.
SinkMessage ReadSinkMessage(const std::filesystem::path& file);

// Hands the tree (the directory, everything in it) to kPipeUser, so that the
// pipe service's program may write there. Throws std::runtime_error when a
// directory above it keeps kPipeUser out, or a change fails.
void GiveToPipeUser(const std::filesystem::path& tree);

// Copies the program into `directory` (created when missing) with modes
// that let kPipeUser run it, and gives the copy's path: a build tree may lie
// where kPipeUser cannot enter. Throws std::runtime_error when kPipeUser
// still cannot run the copy.
std::filesystem::path CopyForPipeUser(const std::filesystem::path& program, const std::filesystem::path& directory);

}  // namespace wirepost::testing

// In a test body that needs a private Postfix: skipped, or failed under CI,
// when PostfixUnavailable() says why not.
#define WIREPOST_REQUIRE_POSTFIX() WIREPOST_REQUIRE_HOST(::wirepost::testing::PostfixUnavailable())

#endif  // WIREPOST_TESTING_POSTFIX_H_
