// Runs a built program as a scheduler would: in a working directory, with no
// standard input (unless a test gives one), its standard output discarded
// and its standard error kept.
//
// Program names, arguments and environment values are UTF-8 on every host
// (testing::Utf8 gives a path as such text).
#ifndef WIREPOST_TESTING_RUN_PROGRAM_H_
#define WIREPOST_TESTING_RUN_PROGRAM_H_

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace wirepost::testing {

struct ProgramOptions {
  std::vector<std::string> args{};
  std::vector<std::pair<std::string, std::string>> environment{};  // set in the child only
  // Run in the child just before exec (limits, ...). POSIX only: a Windows
  // child is not a copy of the test, so there is nowhere to run it, and
  // starting a program with it set fails the start. A test that needs it is
  // a POSIX-only test.
  std::function<void()> inChild{};
  // The file the program reads as its standard input; empty: none. POSIX
  // only, as inChild: the programs that read it are POSIX programs.
  std::filesystem::path inputFile{};
};

struct ProgramOutcome {
  // The exit status; negative when the program ended abnormally: minus the
  // signal on POSIX, the NTSTATUS (0xC0000005 and the like) read as a
  // signed number on Windows.
  int status = 0;
  std::string stderrText;
};

ProgramOutcome RunProgram(const std::string& exe, const std::filesystem::path& workDir,
                          const ProgramOptions& options = {});

// A program started by StartProgram and not yet waited for. On POSIX the
// handle is the process id, for the POSIX-only tests that signal it; on
// Windows it is the process handle.
struct StartedProgram {
  std::intptr_t handle = -1;
};

// The same in two steps, for a test that acts while the program runs; the
// program's standard error is discarded. A start that fails gives a program
// that ends with status 127 at once, as a failed exec does.
StartedProgram StartProgram(const std::string& exe, const std::filesystem::path& workDir,
                            const ProgramOptions& options = {});

// The program's status (as ProgramOutcome::status) once it has ended. After
// either call has given the status, the program is gone and must not be
// asked again.
int WaitForProgram(StartedProgram program);
std::optional<int> StatusIfEnded(StartedProgram program);  // nothing while it runs

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_RUN_PROGRAM_H_
