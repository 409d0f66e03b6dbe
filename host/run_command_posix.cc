#include "host/run_command.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

// The pipe's end is write-only and has no other status flag to keep.
bool SetNonBlocking(int fd) { return ::fcntl(fd, F_SETFL, O_NONBLOCK) == 0; }

// /dev/null, opened once for all the commands of a run.
int DevNull() {
  static const int fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  return fd;
}

}  // namespace

CommandOutcome RunCommand(const std::vector<std::string>& argv, std::string_view input, std::size_t errorBytes) {
  CommandOutcome outcome;
  std::vector<char*> words;
  words.reserve(argv.size() + 1);
  for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
  words.push_back(nullptr);

  Pipe in, err;
  if (!in.Make() || !err.Make()) {
    outcome.startError = std::strerror(errno);
    return outcome;
  }
  SpawnSetup setup;
  ::posix_spawn_file_actions_adddup2(setup.actions(), in.read.get(), STDIN_FILENO);
  if (DevNull() >= 0) {
    ::posix_spawn_file_actions_adddup2(setup.actions(), DevNull(), STDOUT_FILENO);
  } else {
    ::posix_spawn_file_actions_addopen(setup.actions(), STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  }
  ::posix_spawn_file_actions_adddup2(setup.actions(), err.write.get(), STDERR_FILENO);
  // The pipes are close-on-exec; whatever else the run inherited is not
  // the command's business.
  ::posix_spawn_file_actions_addclosefrom_np(setup.actions(), STDERR_FILENO + 1);
  // The run blocks its interrupt signals (a thread of its own takes them)
  // and ignores broken pipes; the command starts with neither.
  sigset_t none, reset;
  ::sigemptyset(&none);
  ::sigemptyset(&reset);
  for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD}) ::sigaddset(&reset, signal);
  ::posix_spawnattr_setsigmask(setup.attributes(), &none);
  ::posix_spawnattr_setsigdefault(setup.attributes(), &reset);
  ::posix_spawnattr_setflags(setup.attributes(), POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
  pid_t child = 0;
  int spawned = ::posix_spawnp(&child, words[0], setup.actions(), setup.attributes(), words.data(), environ);
  if (spawned != 0) {
    outcome.startError = std::strerror(spawned);
    return outcome;
  }
  outcome.started = true;
  in.read.Close();
  err.write.Close();

  // The input is written and the standard error read as each is ready, so
  // that neither side waits on the other's full pipe.
  std::size_t written = 0;
  if (input.empty()) in.write.Close();
  bool writable = in.write.get() >= 0 && SetNonBlocking(in.write.get());
  if (in.write.get() >= 0 && !writable) {
    outcome.inputTaken = false;
    outcome.inputError = std::strerror(errno);
    in.write.Close();
  }
  // Most messages fit the pipe at once: no wait for it to be ready.
  if (in.write.get() >= 0) {
    ssize_t n = ::write(in.write.get(), input.data(), input.size());
    if (n > 0) written = static_cast<std::size_t>(n);
    if (written == input.size()) in.write.Close();
  }
  char buffer[4096];
  while (in.write.get() >= 0 || err.read.get() >= 0) {
    pollfd fds[2];
    nfds_t count = 0;
    if (in.write.get() >= 0) fds[count++] = {in.write.get(), POLLOUT, 0};
    if (err.read.get() >= 0) fds[count++] = {err.read.get(), POLLIN, 0};
    if (::poll(fds, count, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (nfds_t i = 0; i < count; ++i) {
      if (fds[i].revents == 0) continue;
      if (fds[i].fd == in.write.get()) {
        ssize_t n = ::write(in.write.get(), input.data() + written, input.size() - written);
        if (n > 0) {
          written += static_cast<std::size_t>(n);
          if (written == input.size()) in.write.Close();
        } else if (n < 0 && errno != EAGAIN && errno != EINTR) {
          // It ended, or closed its input, before it read everything.
          outcome.inputTaken = false;
          outcome.inputError = std::strerror(errno);
          in.write.Close();
        }
      } else {
        ssize_t n = ::read(err.read.get(), buffer, sizeof buffer);
        if (n > 0) {
          std::size_t keep = std::min(static_cast<std::size_t>(n), errorBytes - std::min(errorBytes,
                                                                                          outcome.errorText.size()));
          outcome.errorText.append(buffer, keep);
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR)) {
          err.read.Close();
        }
      }
    }
  }
  in.write.Close();
  err.read.Close();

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
  return outcome;
}

}  // namespace wirepost::host
