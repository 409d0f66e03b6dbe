/*
 * Runs a private Postfix and an smtp-sink on loopback ports and reads back what passed through
 * them. Start writes the configuration, starts the sink and then Postfix, and waits until each
 * port answers; if that fails it stops what is running and adds the mail log to the error. Mail
 * goes from the SMTP port or the sendmail command through the queue to the sink's dump files,
 * which SinkMessages lists and ReadSinkMessage takes apart. A pid above 0 marks a process that
 * Stop must end. The directory stays set after Stop, so the log remains readable but a second
 * Start is refused.
 */
#include "testing/postfix.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <system_error>
#include <thread>

#include "testing/run_command.h"
#include "testing/run_program.h"
#include "tools/fixtures/files.h"

namespace wirepost::testing {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Where Debian's postfix package puts them.
constexpr const char* kPostfixCommand = "/usr/sbin/postfix";
constexpr const char* kSendmail = "/usr/sbin/sendmail";
constexpr const char* kPostqueue = "/usr/sbin/postqueue";
constexpr const char* kSmtpSink = "/usr/sbin/smtp-sink";
constexpr const char* kMaster = "/usr/lib/postfix/sbin/master";
// The package's own master.cf, untouched by whatever the host's
// /etc/postfix/master.cf has become.
constexpr const char* kPackageMasterCf = "/usr/share/postfix/master.cf.dist";
constexpr const char* kMailOwner = "postfix";
constexpr const char* kSetgidGroup = "postdrop";

constexpr int kSinkBacklog = 64;
constexpr auto kPollInterval = std::chrono::milliseconds(20);
// The least time between two Flush calls in AwaitMailLog. At a poll every 20 ms, about one poll in
// twelve starts a postqueue process.
constexpr auto kFlushInterval = std::chrono::milliseconds(250);
constexpr auto kStartTimeout = std::chrono::seconds(10);
// Counted separately for Postfix and for the sink, so Stop can wait twice this long.
constexpr auto kStopTimeout = std::chrono::seconds(10);
constexpr auto kSettledConfiguration = std::chrono::seconds(5);

// Takes the number instead of reading errno, so that a caller can save it before its clean-up
// calls change it.
std::string Errno(int error) { return std::error_code(error, std::generic_category()).message(); }

struct Account {
  uid_t uid;
  gid_t gid;
};

// getpwnam returns storage that its next call may overwrite, so the two ids are copied out at
// once.
Account AccountOf(const char* user) {
  const passwd* entry = ::getpwnam(user);
  if (entry == nullptr) throw std::runtime_error(std::string("no user ") + user + " on this host");
  return {entry->pw_uid, entry->pw_gid};
}

// Empty when the pipe user may open `path` for `mode` (access(2) bits),
// which also needs every directory above it searchable; else the reason. The
// check runs as that user in a child, so it is the kernel's own answer.
std::string PipeUserAccessProblem(const fs::path& path, int mode) {
  // Looked up before the fork: a missing user then throws in the test itself and not in a copy of
  // it.
  const Account nobody = AccountOf(kPipeUser);
  pid_t pid = ::fork();
  if (pid == 0) {
    // The order matters: once setuid has given up root, the kernel refuses the other two.
    // access(2) judges by the real ids, which setuid also changes when root calls it. The child
    // leaves by _exit so that it neither runs the test program's exit handlers nor writes its
    // buffered output a second time.
    if (::setgroups(0, nullptr) != 0 || ::setgid(nobody.gid) != 0 || ::setuid(nobody.uid) != 0) ::_exit(255);
    ::_exit(::access(path.c_str(), mode) == 0 ? 0 : errno);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return "the check could not run";
  // The exit status carries the errno of access: 13 (EACCES) comes back as "Permission denied".
  // 255 is kept for the failed change of user.
  int code = WEXITSTATUS(status);
  if (code == 0) return {};
  if (code == 255) return "the check could not become " + std::string(kPipeUser);
  return Errno(code);
}

// lchown changes a symbolic link itself and not its target, so a link inside a tree does not hand
// over a file elsewhere.
void Chown(const fs::path& path, const Account& account) {
  if (::lchown(path.c_str(), account.uid, account.gid) != 0) {
    throw std::runtime_error("cannot hand " + path.string() + " over: " + Errno(errno));
  }
}

// `count` different loopback ports that were free a moment ago: all are
// bound at once, so no two are the same, then released for the servers.
std::vector<int> FreeLoopbackPorts(int count) {
  std::vector<int> sockets;
  std::vector<int> ports;
  for (int i = 0; i < count; ++i) {
    int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel choose; getsockname then reads back which port it gave.
    address.sin_port = 0;
    socklen_t size = sizeof address;
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
      // Saved first, because the close calls below may change errno.
      int error = errno;
      if (fd >= 0) ::close(fd);
      for (int s : sockets) ::close(s);
      throw std::runtime_error("no free port on 127.0.0.1: " + Errno(error));
    }
    sockets.push_back(fd);
    ports.push_back(ntohs(address.sin_port));
  }
  // No connection was ever made on these sockets, so closing them leaves nothing in TIME_WAIT that
  // would keep a server from binding the port.
  for (int s : sockets) ::close(s);
  return ports;
}

// A process counts as gone once it is a zombie: the master is a daemon whose
// parent is init, which reaps it when it gets round to it.
bool Alive(pid_t pid) {
  // Signal 0 delivers nothing and only tests whether the pid exists, which is still true of a
  // zombie; the stat file tells those apart.
  if (::kill(pid, 0) != 0) return false;
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  // The program name stands in brackets and may hold blanks or brackets itself, so the search is
  // for the last ')'. In "812 (master) Z 1" the state letter is two characters after it. If the
  // process vanishes before the file is read, the text is empty and this answers true; the next
  // poll's kill settles it.
  std::size_t close = text.rfind(')');
  return close == std::string::npos || close + 2 >= text.size() || text[close + 2] != 'Z';
}

// The condition is tested before the clock, so even a timeout of zero gets one try. A call of
// ready() is not interrupted, so one that runs a command can overrun the deadline.
template <typename Ready>
bool WaitUntil(std::chrono::milliseconds timeout, Ready ready) {
  const Clock::time_point deadline = Clock::now() + timeout;
  while (!ready()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

// The log and the pid file may not exist yet, which counts as empty; a file that is there but
// cannot be read is left to ReadBytes.
std::string ReadIfThere(const fs::path& path) {
  std::error_code error;
  if (!fs::exists(path, error)) return {};
  return fixtures::ReadBytes(path);
}

// Splits at runs of blanks, so the column widths of master.cf are lost; Join puts single blanks
// back, which Postfix reads the same way.
std::vector<std::string> Fields(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> fields;
  for (std::string field; in >> field;) fields.push_back(field);
  return fields;
}

std::string Join(const std::vector<std::string>& fields) {
  std::string line;
  for (const std::string& f : fields) line += (line.empty() ? "" : " ") + f;
  return line;
}

// Debian's services with chroot off (a chrooted daemon would need copies of
// /etc inside the queue) and the SMTP server on the loopback port only.
std::string MasterCf(int smtpPort, const PostfixOptions& options) {
  std::istringstream in(fixtures::ReadBytes(kPackageMasterCf));
  std::string out;
  bool smtpdSeen = false;
  // Counted from 0 in "service type private unprivileged chroot wakeup maxproc command".
  constexpr std::size_t kChrootField = 4;
  constexpr std::size_t kServiceFields = 8;
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields = Fields(line);
    // A line that starts with a blank continues the service above it, so it is copied unchanged,
    // as comments are.
    bool serviceLine = !line.empty() && line[0] != '#' && line[0] != ' ' && line[0] != '\t';
    if (serviceLine && fields.size() >= kServiceFields) {
      // The type must be checked too: "smtp unix" is the client that delivers to the sink, and it
      // has to stay.
      if (fields[0] == "smtp" && fields[1] == "inet") {
        fields = {"127.0.0.1:" + std::to_string(smtpPort), "inet", "n", "-", "n", "-", "-", "smtpd"};
        smtpdSeen = true;
      }
      fields[kChrootField] = "n";
      line = Join(fields);
    }
    out += line + "\n";
  }
  // Without this service nothing would listen on smtpPort, and Start would learn of it only when
  // its wait ran out.
  if (!smtpdSeen) throw std::runtime_error(std::string(kPackageMasterCf) + " has no smtp inet service to replace");
  if (!options.pipeDomain.empty()) {
    // The second line starts with blanks so that flags, user, directory and argv belong to the
    // service just named.
    out += std::string(kPipeService) + " unix - n n - - pipe\n  flags=Rq user=" + std::string(kPipeUser);
    if (!options.pipeDirectory.empty()) out += " directory=" + options.pipeDirectory.string();
    out += " argv=";
    for (std::size_t i = 0; i < options.pipeArgv.size(); ++i) {
      const std::string& arg = options.pipeArgv[i];
      // pipe(8) reads an argument with blanks in braces.
      bool blanks = arg.find_first_of(" \t") != std::string::npos;
      // The arguments {"/x/run", "a b"} become "argv=/x/run { a b }".
      out += (i == 0 ? "" : " ") + (blanks ? "{ " + arg + " }" : arg);
    }
    out += "\n";
  }
  return out;
}

std::string MainCf(const fs::path& dir, int sinkPort, const PostfixOptions& options) {
  const std::string d = dir.string();
  // The square brackets round the relayhost address make Postfix connect to it directly, without
  // an MX lookup.
  std::string cf =
      "# One test's own instance: its queue, data and log under this directory, the\n"
      "# loopback address only, every message relayed to the test's sink, nothing\n"
      "# delivered on this host and no name looked up.\n"
      "compatibility_level = 3.6\n"
      "queue_directory = " + d + "/queue\n"
      "data_directory = " + d + "/data\n"
      "maillog_file = " + d + "/maillog\n"
      // postfix check refuses a maillog_file outside these prefixes.
      "maillog_file_prefixes = " + d + "\n"
      "inet_interfaces = 127.0.0.1\n"
      "inet_protocols = ipv4\n"
      "smtp_bind_address = 127.0.0.1\n"
      "myhostname = " + std::string(kPostfixHostname) + "\n"
      "myorigin = $myhostname\n"
      "mydestination =\n"
      "alias_maps =\n"
      "alias_database =\n"
      "relayhost = [127.0.0.1]:" + std::to_string(sinkPort) + "\n"
      "smtp_dns_support_level = disabled\n"
      "smtp_tls_security_level = none\n"
      "smtpd_peername_lookup = no\n"
      "biff = no\n";
  // The transport map sends this domain to the pipe service instead of the sink, and relay_domains
  // makes the SMTP server accept mail for it. The limit of 1 gives each recipient a delivery of
  // its own: a message to two of them runs the command twice.
  if (!options.pipeDomain.empty()) {
    const std::string service(kPipeService);
    cf += "transport_maps = inline:{ " + options.pipeDomain + "=" + service + ": }\n"
          "relay_domains = " + options.pipeDomain + "\n" +
          service + "_destination_recipient_limit = 1\n";
  }
  // These come last because Postfix keeps the last setting of a name, so a test can override any
  // line above.
  for (const std::string& line : options.mainCf) cf += line + "\n";
  return cf;
}

// The configuration files would read blanks, '$', ',' and braces in a path
// as syntax.
void RequireUsableDirectory(const fs::path& dir) {
  // Postfix's daemons work inside the queue directory, where a relative path would lead somewhere
  // else.
  if (!dir.is_absolute()) throw std::invalid_argument("PrivatePostfix: not an absolute path: " + dir.string());
  if (dir.string().find_first_of(" \t\n$,{}") != std::string::npos) {
    throw std::invalid_argument("PrivatePostfix: Postfix's configuration cannot hold this path: " + dir.string());
  }
}

}  // namespace

// A connection succeeds as soon as the port is listening, even if the server has not yet picked it
// up. It is closed without a word, so the server sees a client that leaves at once.
bool AcceptsConnections(int port) {
  int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  if (fd < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(fd);
  return connected;
}

// Returns the first thing that is missing, in the form WIREPOST_REQUIRE_HOST expects; Start asks
// again and throws the same text.
std::string PostfixUnavailable() {
  if (::geteuid() != 0) {
    return "a private Postfix needs root (its master runs as root and starts the pipe service as " +
           std::string(kPipeUser) + "); this test runs as uid " + std::to_string(::geteuid());
  }
  for (const char* program : {kPostfixCommand, kSendmail, kPostqueue, kSmtpSink, kMaster}) {
    if (::access(program, X_OK) != 0) {
      return std::string("Postfix is not installed: ") + program + ": " + Errno(errno) +
             " (Debian's postfix package has it)";
    }
  }
  if (::access(kPackageMasterCf, R_OK) != 0) {
    return std::string("Postfix is not installed: ") + kPackageMasterCf + ": " + Errno(errno);
  }
  for (const char* user : {kMailOwner, kPipeUser}) {
    if (::getpwnam(user) == nullptr) return std::string("no user ") + user + ", which Postfix needs";
  }
  if (::getgrnam(kSetgidGroup) == nullptr) return std::string("no group ") + kSetgidGroup + ", which Postfix needs";
  return {};
}

PrivatePostfix::~PrivatePostfix() {
  try {
    // Stop throws when it had to kill something, and an exception that left a destructor would end
    // the whole test program.
    Stop();
  } catch (...) {
    // A destructor cannot report; Stop has already killed what it could.
  }
}

// The checks come before dir_ is set, so a Start refused by them can be repeated with other
// options. Once dir_ is set, the object is used up, whether Start succeeds or not.
void PrivatePostfix::Start(const fs::path& dir, const PostfixOptions& options) {
  if (!dir_.empty()) throw std::logic_error("PrivatePostfix: started twice");
  if (std::string missing = PostfixUnavailable(); !missing.empty()) throw std::runtime_error(missing);
  RequireUsableDirectory(dir);
  if (!options.pipeDomain.empty()) {
    if (options.pipeArgv.empty()) throw std::invalid_argument("PrivatePostfix: a pipe domain without a command");
    // Checked now because otherwise the failure would appear only later, in the mail log, when a
    // message reaches the pipe service.
    std::string problem = PipeUserAccessProblem(options.pipeArgv.front(), X_OK);
    if (!problem.empty()) {
      throw std::runtime_error(std::string(kPipeUser) + " cannot run " + options.pipeArgv.front() + ": " + problem +
                               " (CopyForPipeUser puts a copy where it can)");
    }
    if (!options.pipeDirectory.empty()) {
      RequireUsableDirectory(options.pipeDirectory);
      // For a directory, X_OK means permission to enter it.
      problem = PipeUserAccessProblem(options.pipeDirectory, X_OK);
      if (!problem.empty()) {
        throw std::runtime_error(std::string(kPipeUser) + " cannot enter " + options.pipeDirectory.string() + ": " +
                                 problem);
      }
    }
  }

  // Set before anything is started, because MailLog and Stop find their files through it.
  dir_ = dir;
  // Both are asked for in one call, which is what keeps them different.
  std::vector<int> ports = FreeLoopbackPorts(2);
  smtpPort_ = ports[0];
  sinkPort_ = ports[1];
  const Account mailOwner = AccountOf(kMailOwner);
  for (const char* sub : {"etc", "queue", "data", "sink"}) fs::create_directories(dir / sub);
  // The master's lock file and the sink's dumps are written as the mail owner.
  Chown(dir / "data", mailOwner);
  Chown(dir / "sink", mailOwner);
  fixtures::WriteBytes(dir / "etc" / "main.cf", MainCf(dir, sinkPort_, options));
  fixtures::WriteBytes(dir / "etc" / "master.cf", MasterCf(smtpPort_, options));
  // Postfix holds off reading a configuration file changed in the last
  // moments, lest it read one half written (here about two seconds, polled
  // every 0.3 s). These are whole, so they are dated back.
  for (const char* cf : {"main.cf", "master.cf"}) {
    fs::last_write_time(dir / "etc" / cf, fs::file_time_type::clock::now() - kSettledConfiguration);
  }

  // From here on a process may be running, so each failure has to pass through the handler below,
  // which calls Stop.
  try {
    const fs::path sinkLog = dir / "sink.log";
    // Created here because the child opens it without O_CREAT.
    fixtures::WriteBytes(sinkLog, "");
    ProgramOptions sink;
    // -u: as root the sink must drop to a user once it has its socket.
    sink.args = {"-u", kMailOwner, "-d", (dir / "sink" / "%Y%m%d%H%M%S.").string()};
    // The options must stand before the address and the backlog, which smtp-sink takes as its last
    // two arguments.
    sink.args.insert(sink.args.end(), options.sinkOptions.begin(), options.sinkOptions.end());
    sink.args.push_back("127.0.0.1:" + std::to_string(sinkPort_));
    sink.args.push_back(std::to_string(kSinkBacklog));
    std::string sinkLogName = sinkLog.string();
    // Runs in the child and makes the log its standard error, so what the sink says as it fails
    // can be quoted in the exception below. The name is captured by value and is already a string,
    // so the child has none to build.
    sink.inChild = [sinkLogName] {
      int fd = ::open(sinkLogName.c_str(), O_WRONLY | O_APPEND);
      if (fd >= 0) ::dup2(fd, 2);
    };
    sinkPid_ = static_cast<pid_t>(StartProgram(kSmtpSink, dir, sink).handle);
    bool sinkEnded = false;
    if (!WaitUntil(kStartTimeout, [&] {
          // The end of the sink is tested before the port: if it could not bind because another
          // program took the port, that program would answer and look like the sink.
          sinkEnded = StatusIfEnded({sinkPid_}).has_value();
          return sinkEnded || AcceptsConnections(sinkPort_);
        }) ||
        sinkEnded) {
      // It has ended by itself, and Stop must not signal a number that may by now belong to
      // another process.
      if (sinkEnded) sinkPid_ = -1;
      throw std::runtime_error("smtp-sink did not start on 127.0.0.1:" + std::to_string(sinkPort_) + ": " +
                               ReadIfThere(sinkLog));
    }

    CommandResult start = RunCommand({kPostfixCommand, "-c", (dir / "etc").string(), "start"}, dir);
    // Read before the status is looked at, so that Stop can end a master that came up although the
    // command reported a failure. std::stol skips blanks before the number.
    std::string masterPid = ReadIfThere(dir / "queue" / "pid" / "master.pid");
    if (!masterPid.empty()) masterPid_ = static_cast<pid_t>(std::stol(masterPid));
    if (start.status != 0) {
      throw std::runtime_error("postfix start failed with status " + std::to_string(start.status) + ": " +
                               start.stderrText + start.stdoutText);
    }
    if (masterPid_ <= 0) throw std::runtime_error("postfix started but left no master.pid");
    if (!WaitUntil(kStartTimeout, [&] { return AcceptsConnections(smtpPort_); })) {
      throw std::runtime_error("Postfix does not accept connections on 127.0.0.1:" + std::to_string(smtpPort_));
    }
  } catch (const std::exception& e) {
    // Read before Stop, so that the log ends at the failure and not with the lines of the
    // shutdown.
    std::string log = MailLog();
    Stop();
    throw std::runtime_error(std::string(e.what()) + "\nThe mail log:\n" + log);
  }
}

// Postfix goes first, so that deliveries under way still find the sink. Failures are collected and
// thrown only after both have been dealt with. Each pid is cleared once its process is down, so a
// second call, such as the destructor's, does nothing.
void PrivatePostfix::Stop() {
  std::string failures;
  if (masterPid_ > 0) {
    // The command's status is not used: whether the master is gone is decided by Alive below.
    RunCommand({kPostfixCommand, "-c", (dir_ / "etc").string(), "stop"}, dir_);
    if (!WaitUntil(kStopTimeout, [&] { return !Alive(masterPid_); })) {
      // The master leads its own process group, with every daemon in it.
      ::kill(-masterPid_, SIGKILL);
      ::kill(masterPid_, SIGKILL);
      failures += "Postfix did not stop and was killed. ";
    }
    masterPid_ = -1;
  }
  if (sinkPid_ > 0) {
    ::kill(sinkPid_, SIGTERM);
    // The sink was started by this program as its child, so its end is seen through StatusIfEnded
    // and not through Alive.
    if (!WaitUntil(kStopTimeout, [&] { return StatusIfEnded({sinkPid_}).has_value(); })) {
      ::kill(sinkPid_, SIGKILL);
      // SIGKILL cannot be ignored, so this wait ends; it also keeps the dead sink from staying
      // behind as a zombie.
      WaitForProgram({sinkPid_});
      failures += "smtp-sink did not stop and was killed. ";
    }
    sinkPid_ = -1;
  }
  if (!failures.empty()) throw std::runtime_error(failures);
}

// -C names this instance's configuration directory in place of the host's, and -oi keeps a line
// with a single dot from ending the message. The caller adds the recipients.
std::vector<std::string> PrivatePostfix::SendmailCommand() const {
  return {kSendmail, "-C", (dir_ / "etc").string(), "-oi"};
}

std::string PrivatePostfix::MailLog() const { return dir_.empty() ? std::string() : ReadIfThere(dir_ / "maillog"); }

std::string PrivatePostfix::QueueListing() const {
  CommandResult listing = RunCommand({kPostqueue, "-c", (dir_ / "etc").string(), "-p"}, dir_);
  if (listing.status != 0) throw std::runtime_error("postqueue -p failed: " + listing.stderrText);
  return listing.stdoutText;
}

// Only asks for another delivery attempt and returns before the attempts are done, so the result
// has to be awaited in the log or at the sink.
void PrivatePostfix::Flush() const {
  CommandResult flush = RunCommand({kPostqueue, "-c", (dir_ / "etc").string(), "-f"}, dir_);
  if (flush.status != 0) throw std::runtime_error("postqueue -f failed: " + flush.stderrText);
}

std::vector<fs::path> PrivatePostfix::SinkMessages() const {
  // The sink writes a message into its file while the client sends it and
  // closes it at the end: a file that the sink still holds open is not whole.
  // The directory is listed first: a file that is there then and no longer
  // open afterwards is whole, where one made between the two looks like one.
  std::vector<fs::path> listed;
  for (const fs::directory_entry& entry : fs::directory_iterator(dir_ / "sink")) {
    if (entry.is_regular_file()) listed.push_back(entry.path());
  }
  std::vector<fs::path> open;
  // After Stop there is no sink to hold a file open, so every listed file counts as whole.
  if (sinkPid_ > 0) {
    std::error_code error;
    for (const fs::directory_entry& fd : fs::directory_iterator("/proc/" + std::to_string(sinkPid_) + "/fd", error)) {
      // A descriptor may be closed between the listing and this call; the link can then not be
      // read and is skipped.
      fs::path target = fs::read_symlink(fd.path(), error);
      if (!error) open.push_back(target);
    }
  }
  std::vector<fs::path> done;
  for (const fs::path& file : listed) {
    // The kernel names an open file by its resolved path.
    if (std::find(open.begin(), open.end(), fs::weakly_canonical(file)) == open.end()) done.push_back(file);
  }
  // The names begin with the time to the second, so this is the order of arrival only for messages
  // from different seconds.
  std::sort(done.begin(), done.end());
  return done;
}

// Returns as soon as at least `count` are whole, so there may be more of them.
std::vector<fs::path> PrivatePostfix::WaitForSinkMessages(std::size_t count, std::chrono::milliseconds timeout) const {
  std::vector<fs::path> messages;
  // The assignment keeps the last listing, which gives the error text its "1 of 2".
  if (WaitUntil(timeout, [&] { return (messages = SinkMessages()).size() >= count; })) return messages;
  throw std::runtime_error(std::to_string(messages.size()) + " of " + std::to_string(count) +
                           " messages reached the sink in " + std::to_string(timeout.count()) +
                           " ms.\nThe queue:\n" + QueueListing() + "The mail log:\n" + MailLog());
}

// Counts from the start of the log and not from this call: to wait for a second delivery with the
// same text, ask for 2 occurrences.
void PrivatePostfix::WaitForMailLog(std::string_view text, std::size_t occurrences,
                                    std::chrono::milliseconds timeout) const {
  AwaitMailLog(text, occurrences, timeout, false);
}

void PrivatePostfix::FlushUntilMailLog(std::string_view text, std::chrono::milliseconds timeout) const {
  AwaitMailLog(text, 1, timeout, true);
}

// Polls the log and, when flushing, prods the queue between polls, so that deferred mail need not
// wait for its next scheduled attempt.
void PrivatePostfix::AwaitMailLog(std::string_view text, std::size_t occurrences, std::chrono::milliseconds timeout,
                                  bool flushing) const {
  auto count = [&] {
    std::string log = MailLog();
    std::size_t found = 0;
    // Matches do not overlap: "aa" is found twice in "aaaa". The search moves on by the length of
    // the text, so the text must not be empty.
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + text.size())) ++found;
    return found;
  };
  // The clock's zero lies long before now, so the first poll that does not find the text flushes
  // at once.
  Clock::time_point flushed{};
  auto ready = [&] {
    if (count() >= occurrences) return true;
    if (flushing && Clock::now() - flushed >= kFlushInterval) {
      Flush();
      flushed = Clock::now();
    }
    return false;
  };
  if (WaitUntil(timeout, ready)) return;
  throw std::runtime_error("the mail log did not say \"" + std::string(text) + "\" " + std::to_string(occurrences) +
                           " times in " + std::to_string(timeout.count()) + " ms:\n" + MailLog());
}

// A dump is read from the top in four parts: the sink's X- lines, the sink's own Received field,
// those of this Postfix, and the message as it was handed in. `at` moves through them and only
// ever forward past what has been taken.
SinkMessage ReadSinkMessage(const fs::path& file) {
  const std::string text = fixtures::ReadBytes(file);
  // It always throws, and the code after each call relies on that: address() would otherwise cut
  // at positions that were not found.
  auto fail = [&](const std::string& why) {
    throw std::runtime_error(file.string() + " is not a message from the sink: " + why);
  };
  // The address inside the <> of an X-Mail-Args or X-Rcpt-Args line.
  auto address = [&](std::string_view args) {
    std::size_t open = args.find('<');
    std::size_t close = args.find('>', open);
    if (open == std::string_view::npos || close == std::string_view::npos) fail("no <address> in " + std::string(args));
    return std::string(args.substr(open + 1, close - open - 1));
  };
  // One header field with its continuation lines, from `at`; moves `at` past it.
  auto field = [&](std::size_t& at) {
    std::size_t begin = at;
    // Takes at least one line, then each one that starts with a blank or tab. An empty line starts
    // with its newline and so ends the field.
    do {
      std::size_t end = text.find('\n', at);
      at = end == std::string::npos ? text.size() : end + 1;
    } while (at < text.size() && (text[at] == ' ' || text[at] == '\t'));
    return text.substr(begin, at - begin);
  };
  auto startsWith = [&](std::size_t at, std::string_view prefix) { return text.compare(at, prefix.size(), prefix) == 0; };

  SinkMessage message;
  // A flag of its own, because an empty sender is valid and cannot stand for a missing line.
  bool mailArgs = false;
  std::size_t at = 0;
  while (at < text.size() && !startsWith(at, "Received:")) {
    const std::size_t begin = at;
    const std::string line = field(at);
    message.sinkLines += line;
    if (startsWith(begin, "X-Mail-Args:")) {
      message.sender = address(line);
      mailArgs = true;
    } else if (startsWith(begin, "X-Rcpt-Args:")) {
      message.recipients.push_back(address(line));
    }
  }
  if (!mailArgs) fail("no X-Mail-Args line");
  std::string sinkReceived = at < text.size() ? field(at) : std::string();
  if (sinkReceived.find("by smtp-sink") == std::string::npos) fail("no Received field of the sink");
  message.sinkLines += sinkReceived;
  const std::string byPostfix = "by " + std::string(kPostfixHostname) + " (Postfix";
  // Each server puts its Received field on top, so the first one that does not name this host ends
  // Postfix's share. A message that passed through this Postfix twice in a row has both passes
  // listed.
  while (startsWith(at, "Received:")) {
    std::size_t begin = at;
    std::string received = field(at);
    if (received.find(byPostfix) == std::string::npos) {
      at = begin;  // a trace field the message brought along
      break;
    }
    message.postfixReceived.push_back(received);
  }
  // Of the line ends that close the dump only one is dropped: "Hi\n\n" becomes "Hi\n", and a
  // message that itself ended in an empty line keeps it.
  message.message = text.substr(at);
  // The sink ends each dump with an empty line of its own.
  if (message.message.ends_with("\n\n")) message.message.pop_back();
  return message;
}

void GiveToPipeUser(const fs::path& tree) {
  const Account nobody = AccountOf(kPipeUser);
  Chown(tree, nobody);
  // symlink_status does not follow a link, so a tree that is itself a link is handed over as a
  // link and not walked.
  if (fs::is_directory(fs::symlink_status(tree))) {
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(tree)) Chown(entry.path(), nobody);
  }
  // Owning the tree is not enough: a directory above it may still be closed to the user, and that
  // is not changed here.
  std::string problem = PipeUserAccessProblem(tree, F_OK);
  if (!problem.empty()) throw std::runtime_error(std::string(kPipeUser) + " cannot reach " + tree.string() + ": " + problem);
}

fs::path CopyForPipeUser(const fs::path& program, const fs::path& directory) {
  fs::create_directories(directory);
  fs::path copy = directory / program.filename();
  fs::copy_file(program, copy, fs::copy_options::overwrite_existing);
  // Sets mode 0755 whatever the source file or the umask had, so the pipe user can run the copy
  // without owning it.
  fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                            fs::perms::others_read | fs::perms::others_exec);
  std::string problem = PipeUserAccessProblem(copy, X_OK);
  if (!problem.empty()) throw std::runtime_error(std::string(kPipeUser) + " cannot run " + copy.string() + ": " + problem);
  return copy;
}

}  // namespace wirepost::testing
