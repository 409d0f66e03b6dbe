#include "console/error_exit.h"

#include <cstdio>
#include <new>

#include "host/cp437.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kErrorsLog = "ERRORS.LOG";
// Characters 4 to 40 of the line 1 field: the text after " ■ ".
constexpr std::size_t kLogMessageStart = 3;

void AppendErrorsLog(const std::string& line) {
  std::string record = line + "\r\n";
  host::Disposition how =
      host::FileExists(kErrorsLog) ? host::Disposition::kAppend : host::Disposition::kCreateTruncate;
  host::File log = host::File::Open(kErrorsLog, host::Access::kWrite,
                                    host::Sharing::kCompatibility, how);
  log.Write(record);
  log.Close();
}

int ShowErrorScreen(Console& console, std::string_view programName, const FatalError& error,
                    ErrorStatus statusFor) {
  std::string field = ErrorStatusField(error);
  // A program without a panel (a tool) gets no window drawn over its output.
  if (console.panel().IsOpen()) {
    DrawErrorWindow(console.panel(), programName, field);
    console.Present();
    console.Bell();
  }
  bool windowShown = console.Showing();

  std::string line = ErrorLogLine(host::Now(), programName, field);
  bool logged = true;
  std::string logFailure;
  try {
    AppendErrorsLog(line);
  } catch (const FatalError& e) {
    logged = false;
    logFailure = e.detail();
  }
  // After NormalExit, so that on a terminal the words land below the panel
  // (from row 24) instead of across the window; the panel's last rows are
  // cleared for them only when they come to its terminal. The log line
  // itself only where no window showed it.
  bool wordsFollow = !error.detail().empty() || !logged;
  int status = NormalExit(console, statusFor(error), wordsFollow && console.StderrOnPanel());
  if (!windowShown) host::WriteStderr(Cp437ToUtf8(line) + "\n");
  if (!error.detail().empty()) host::WriteStderr(Cp437ToUtf8(error.detail()) + "\n");
  if (!logged) host::WriteStderr("cannot write ERRORS.LOG: " + logFailure + "\n");
  return status;
}

struct TrappedProgram {
  std::string name;
  Console* console = nullptr;
  int interruptStatus = kInterruptExitsBySignal;
};

// Set before interrupts are installed, read by the interrupt's thread only.
TrappedProgram& Trapped() {
  static TrappedProgram program;
  return program;
}

// On the interrupt's thread. The run's thread is stopped or stops at its
// next host call; the model of the panel is not touched, since that thread
// may have been changing it.
int OnInterrupt(const host::Interrupt& interrupt) {
  TrappedProgram& program = Trapped();
  program.console->LeaveInterrupted(program.console->StderrOnPanel());
  std::string line = ErrorLogLine(host::Now(), program.name, InterruptStatusField(interrupt));
  std::string failure;
  try {
    AppendErrorsLog(line);
  } catch (const FatalError& e) {
    failure = e.detail();
  }
  host::WriteStderr(Cp437ToUtf8(line) + "\n");
  if (!failure.empty()) host::WriteStderr("cannot write ERRORS.LOG: " + failure + "\n");
  return program.interruptStatus == kInterruptExitsBySignal ? host::InterruptExitStatus(interrupt)
                                                            : program.interruptStatus;
}

}  // namespace

int ExitStatusFor(const FatalError& error) {
  return error.kind() == FatalError::Kind::kConfig ? kExitConfigError : error.number();
}

std::string ErrorStatusField(const FatalError& error) {
  std::string text = error.kind() == FatalError::Kind::kConfig
                         ? Cp437(" ■ ") + error.message()
                         : Cp437(" ■ Run-time Error #") + NumberItem(error.number());
  return FixedField(text, kStatusFieldWidth);
}

std::string InterruptStatusField(const host::Interrupt& interrupt) {
  return FixedField(Cp437(" ■ Interrupted (") + interrupt.name + ")", kStatusFieldWidth);
}

std::array<std::string, kErrorScreenLines> ErrorScreenLines(std::string_view programName,
                                                            std::string_view line1Field) {
  std::string name(programName);
  return {std::string(line1Field),
          Cp437(" ■ ") + name + " is probably not configured properly.",
          Cp437(" ■ Please refer to ") + name + ".DOC for instructions.",
          Cp437(" ■ The cause is also in ERRORS.LOG."),
          Cp437(" ■ More help: the Wirepost README and"),
          Cp437(" ■ the wirepost(1) and wirestat(1) pages.")};
}

std::string ErrorLogLine(const DateTime& when, std::string_view programName,
                         std::string_view line1Field) {
  std::string field = FixedField(line1Field, kStatusFieldWidth);
  return DateText(when) + " " + TimeText(when) + " - " + std::string(programName) + ": " +
         field.substr(kLogMessageStart);
}

void DrawErrorWindow(StatusPanel& panel, std::string_view programName,
                     std::string_view line1Field) {
  panel.OpenCentredWindow(kErrorWindowWidth, kErrorWindowHeight, kErrorWindowColour,
                          kErrorWindowTitle);
  std::array<std::string, kErrorScreenLines> lines = ErrorScreenLines(programName, line1Field);
  const int count = static_cast<int>(lines.size());
  for (int n = 1; n <= count; ++n) panel.SetStatusLine(n, lines[static_cast<std::size_t>(n - 1)]);
  panel.ShowStatusLines(count);
  for (int n = 1; n <= count; ++n) {
    panel.ActivateStatusLine(n);
    panel.CompleteStatusLine(n, lines[static_cast<std::size_t>(n - 1)]);
  }
}

int InstallErrorTrap(std::string_view programName, const std::function<void()>& run) {
  Console console(HostTerminal());
  return InstallErrorTrap(programName, console, run);
}

int InstallErrorTrap(std::string_view programName, Console& console,
                     const std::function<void()>& run) {
  return InstallErrorTrap(programName, console, [&] {
    run();
    return kExitSuccess;
  }, ExitStatusFor);
}

int InstallErrorTrap(std::string_view programName, Console& console, const std::function<int()>& run,
                     ErrorStatus statusFor) {
  ScopedActiveConsole active(console);
  int status = kExitSuccess;
  try {
    try {
      status = run();
    } catch (const std::bad_alloc&) {
      RunTimeErrorExit(err::kOutOfMemory, "out of memory");
    } catch (const FatalError&) {
      throw;
    } catch (const std::exception& e) {
      // A fault of the program itself still ends in the error window and
      // ERRORS.LOG rather than in an abort that leaves no trace.
      RunTimeErrorExit(err::kIllegalFunctionCall, e.what());
    }
  } catch (const FatalError& error) {
    return ShowErrorScreen(console, programName, error, statusFor);
  }
  status = NormalExit(console, status);
  console.ShowSummary();
  return status;
}

int RunTrapped(std::string_view programName, const std::function<void()>& run) {
  Console console(HostTerminal());
  return RunTrapped(programName, console, [&] {
    run();
    return kExitSuccess;
  }, ExitStatusFor, kInterruptExitsBySignal);
}

int RunTrapped(std::string_view programName, Console& console, const std::function<int()>& run,
               ErrorStatus statusFor, int interruptStatus) {
  Trapped() = {std::string(programName), &console, interruptStatus};
  host::InstallInterruptHandler(OnInterrupt);
  int status = InstallErrorTrap(programName, console, run, statusFor);
  host::EndOfRun();
  return status;
}

int NormalExit(Console& console, int status, bool textFollows) {
  StatusPanel& panel = console.panel();
  panel.Locate(kExitRow, 1);
  panel.SetColour(colour::kWhite, colour::kBlack);
  console.Leave(textFollows);
  std::fflush(stdout);
  return status;
}

}  // namespace wirepost
