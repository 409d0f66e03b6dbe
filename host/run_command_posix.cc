#include "host/run_command.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

extern char** environ;

namespace wirepost::host {
namespace {

// A descriptor closed when it goes out of scope.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { Close(); }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }
  void Reset(int fd) {
    Close();
    fd_ = fd;
  }
  void Close() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

struct Pipe {
  Descriptor read, write;
  bool Make() {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    read.Reset(fds[0]);
    write.Reset(fds[1]);
    return true;
  }
};

class SpawnSetup {
 public:
  SpawnSetup() {
    ::posix_spawn_file_actions_init(&actions_);
    ::posix_spawnattr_init(&attributes_);
  }
  ~SpawnSetup() {
    ::posix_spawn_file_actions_destroy(&actions_);
    ::posix_spawnattr_destroy(&attributes_);
  }
  SpawnSetup(const SpawnSetup&) = delete;
  SpawnSetup& operator=(const SpawnSetup&) = delete;
  posix_spawn_file_actions_t* actions() { return &actions_; }
  posix_spawnattr_t* attributes() { return &attributes_; }

 private:
  posix_spawn_file_actions_t actions_;
  posix_spawnattr_t attributes_;
};

// /dev/null, opened once for all the commands of a run.
int DevNull() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

// A file without a name for the commands' standard error, made once for
// all the commands of a run and emptied before each.
int ErrorFile() {
  static const int fd = [] {
    const char* tmp = std::getenv("TMPDIR");
    std::string dir = tmp != nullptr && *tmp != '\0' ? tmp : "/tmp";
    int file = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (file >= 0) return file;
    // A file system without nameless files: a named one, unlinked at once.
    std::string name = dir + "/wiregate-XXXXXX";
    file = ::mkostemp(name.data(), O_CLOEXEC);
    if (file >= 0) ::unlink(name.c_str());
    return file;
  }();
  return fd;
}

}  // namespace

CommandOutcome RunCommand(const std::vector<std::string>& argv, std::string_view input, std::size_t errorBytes) {
  CommandOutcome outcome;
  std::vector<char*> words;
  words.reserve(argv.size() + 1);
  for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);

  Pipe in;
  const int errors = ErrorFile();
  if (!in.Make() || errors < 0 || ::ftruncate(errors, 0) != 0 || ::lseek(errors, 0, SEEK_SET) != 0) {
    outcome.startError = std::strerror(errno);
    return outcome;
  }
  // The same set-up serves every command whose input pipe has the same
  // number, which is every command of a run but the first: the pipes of one
  // are closed before the next is made. (Each action costs the C library a
  // look at the descriptor limit.)
  static std::unique_ptr<SpawnSetup> setup;
  static int setupFor = -1;
  if (!setup || setupFor != in.read.get()) {
    setup = std::make_unique<SpawnSetup>();
    setupFor = in.read.get();
    ::posix_spawn_file_actions_adddup2(setup->actions(), in.read.get(), STDIN_FILENO);
    if (DevNull() >= 0) {
      ::posix_spawn_file_actions_adddup2(setup->actions(), DevNull(), STDOUT_FILENO);
    } else {
      ::posix_spawn_file_actions_addopen(setup->actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    ::posix_spawn_file_actions_adddup2(setup->actions(), errors, STDERR_FILENO);
    // The pipe and the file are close-on-exec; whatever else the run
    // inherited is not the command's business.
    ::posix_spawn_file_actions_addclosefrom_np(setup->actions(), STDERR_FILENO + 1);
    // The run blocks its interrupt signals (a thread of its own takes them)
    // and ignores broken pipes; the command starts with neither.
    sigset_t none, reset;
    ::sigemptyset(&none);
    ::sigemptyset(&reset);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) ::sigaddset(&reset, signal);
    ::posix_spawnattr_setsigmask(setup->attributes(), &none);
    ::posix_spawnattr_setsigdefault(setup->attributes(), &reset);
    ::posix_spawnattr_setflags(setup->attributes(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  }
  pid_t child = 0;
  int spawned = ::posix_spawnp(&child, words[0], setup->actions(), setup->attributes(), words.data(), environ);
  if (spawned != 0) {
    outcome.startError = std::strerror(spawned);
    return outcome;
  }
  outcome.started = true;
  in.read.Close();

  // Its standard error goes to a file, so the command never waits on us
  // while we wait on its input: the input is written in plain blocking
  // writes.
  for (std::size_t written = 0; written < input.size();) {
    ssize_t n = ::write(in.write.get(), input.data() + written, input.size() - written);
    if (n > 0) {
      written += static_cast<std::size_t>(n);
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else {
      // It ended, or closed its input, before it read everything.
      outcome.inputTaken = false;
      outcome.inputError = std::strerror(n < 0 ? errno : EPIPE);
      break;
    }
  }
  in.write.Close();

  int status = 0;
  while (::waitpid(child, &status, 0) < 0) {
    if (errno != EINTR) {
      outcome.exited = false;
      outcome.signal = 0;
      return outcome;
    }
  }
  outcome.exited = WIFEXITED(status);
  outcome.status = outcome.exited ? WEXITSTATUS(status) : 0;
  outcome.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
  // What it said is read only when there is something to say it for.
  if (errorBytes > 0 && (!outcome.exited || outcome.status != 0 || !outcome.inputTaken)) {
    outcome.errorText.resize(errorBytes);
    ssize_t n = ::pread(errors, outcome.errorText.data(), errorBytes, 0);
    outcome.errorText.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  return outcome;
}

}  // namespace wirepost::host
