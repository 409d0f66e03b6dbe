// Running a command of the host with bytes on its standard input, as a mail
// system's sendmail is run: without a shell, its standard output discarded,
// the first bytes it writes to standard error kept for the log. POSIX
// only (run_command_posix.cc): the programs that start commands are built
// for POSIX hosts alone.
//
// The command is started the cheapest way the host has (posix_spawn, which
// copies no page tables): a queue of a thousand messages starts it a
// thousand times. It gets the signal state of a freshly started program
// (no signal blocked or ignored) and no descriptor but its three standard
// ones, whatever the run holds open.
#ifndef WIREPOST_HOST_RUN_COMMAND_H_
#define WIREPOST_HOST_RUN_COMMAND_H_

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace wirepost::host {

struct CommandOutcome {
  bool started = false;
  std::string startError{};  // the system's words, when not started
  bool exited = false;       // else ended by a signal
  int status = 0;            // the exit status, when exited
  int signal = 0;            // the signal, when not exited
  bool inputTaken = true;    // false: it ended without reading all its input
  std::string inputError{};  // the system's words, when not
  std::string errorText{};   // the first bytes of its standard error
};

// Runs argv (argv[0] looked up on the PATH when it has no "/"), writes input
// to its standard input and waits for it to end. Its standard error goes to
// a nameless temporary file (in TMPDIR, else /tmp), of which the first
// errorBytes are kept when it failed. REQUIRES: !argv.empty(),
// and broken pipes ignored (IgnoreBrokenPipes), so that a command that ends
// before it has read its input leaves an error to report, not a signal.
CommandOutcome RunCommand(const std::vector<std::string>& argv, std::string_view input, std::size_t errorBytes);

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_RUN_COMMAND_H_
