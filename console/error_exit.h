// How every run ends. InstallErrorTrap runs a program's whole run inside the
// only catch of the system: a FatalError thrown anywhere ends the run with the
// error window drawn over the status panel, a tone, one ERRORS.LOG line and
// an exit status that tells a script what happened.
//
// Error window: OpenCentredWindow (60, 11, green, "Exiting"), so columns
// 10-70 and rows 8-19 with the panel's shadow rule; the six lines on rows
// 12-17 from column 11, each in the table as its 40-character field and
// completed with its whole text (line 1 stays its field).
#ifndef WIREPOST_CONSOLE_ERROR_EXIT_H_
#define WIREPOST_CONSOLE_ERROR_EXIT_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/status_panel.h"
#include "host/fatal_error.h"
#include "host/host.h"

namespace wirepost {

// Exit statuses: 0 after a complete run, 1 after a configuration error, the
// run-time error number after a run-time error, 128 + the signal's number
// after an interrupt (host::InterruptExitStatus).
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitConfigError = 1;

inline constexpr std::size_t kStatusFieldWidth = kStatusLineWidth;
inline constexpr std::size_t kErrorScreenLines = 6;
inline constexpr int kErrorWindowWidth = 60;
inline constexpr int kErrorWindowHeight = 11;
inline constexpr int kErrorWindowColour = colour::kGreen;
inline constexpr std::string_view kErrorWindowTitle = "Exiting";

int ExitStatusFor(const FatalError& error);

// Status line 1 of the error screen as its 40-character field:
// " ■ " + the message, or " ■ Run-time Error #" + the number as an item.
std::string ErrorStatusField(const FatalError& error);

// The same field for an interrupted run: " ■ Interrupted (SIGINT)".
std::string InterruptStatusField(const host::Interrupt& interrupt);

// The six lines of the error screen, whole (line 1 is its 40-character field).
std::array<std::string, kErrorScreenLines> ErrorScreenLines(std::string_view programName,
                                                            std::string_view line1Field);

// "MM-DD-YYYY HH:MM:SS - NAME: " + characters 4 to 40 of the line 1 field.
std::string ErrorLogLine(const DateTime& when, std::string_view programName,
                         std::string_view line1Field);

// The error window with its six lines over what the panel shows.
void DrawErrorWindow(StatusPanel& panel, std::string_view programName,
                     std::string_view line1Field);

// Runs run() with the error trap in force and returns the exit status.
// programName is "WIREPOST" or "WIRESTAT". The run's console is active
// (ActiveConsole) for the whole run; this form shows it on the terminal when
// standard output is one.
int InstallErrorTrap(std::string_view programName, const std::function<void()>& run);
int InstallErrorTrap(std::string_view programName, Console& console,
                     const std::function<void()>& run);

// For a program whose exit statuses another program reads (the Internet
// gateway's, read by a mail system): run gives the status of a run that
// ended without an error, and statusFor the one for an error.
using ErrorStatus = int (*)(const FatalError& error);
int InstallErrorTrap(std::string_view programName, Console& console, const std::function<int()>& run,
                     ErrorStatus statusFor);

// A program's whole life, for its main(): the error trap on the host's
// terminal, and interrupts, which end the run at once: the terminal left as
// a run's end leaves it (no window is drawn), the run's temporary files
// removed (host::RemoveOnInterrupt), one ERRORS.LOG line, " ■ Interrupted
// (SIGINT)" as its field, also on standard error, and the exit status 128 +
// the signal's number. Once per process: the interrupt is taken for good.
int RunTrapped(std::string_view programName, const std::function<void()>& run);

// The same for a program whose exit statuses another program reads, with
// the status of an interrupted run, or kInterruptExitsBySignal.
inline constexpr int kInterruptExitsBySignal = -1;
int RunTrapped(std::string_view programName, Console& console, const std::function<int()>& run,
               ErrorStatus statusFor, int interruptStatus);

// The end of every run: the cursor to row 24, column 1, white on black, the
// panel left on the screen; gives the status with which the program ends.
// textFollows: standard error will write there next, so the terminal is
// cleared from the cursor on.
int NormalExit(Console& console, int status, bool textFollows = false);

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_ERROR_EXIT_H_
