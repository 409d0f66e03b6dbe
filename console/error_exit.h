// How every run ends. InstallErrorTrap runs a program's whole run inside the
// only catch of the system: a FatalError thrown anywhere ends the run with the
// error screen's status lines, one ERRORS.LOG line and an exit status that
// tells a script what happened.
#ifndef WIREPOST_CONSOLE_ERROR_EXIT_H_
#define WIREPOST_CONSOLE_ERROR_EXIT_H_

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "console/fatal_error.h"
#include "console/host.h"

namespace wirepost {

// Exit statuses: 0 after a complete run, 1 after a configuration error, the
// run-time error number after a run-time error.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitConfigError = 1;

inline constexpr std::size_t kStatusFieldWidth = 40;
inline constexpr std::size_t kErrorScreenLines = 6;

int ExitStatusFor(const FatalError& error);

// Status line 1 of the error screen as its 40-character field:
// " ■ " + the message, or " ■ Run-time Error #" + the number as an item.
std::string ErrorStatusField(const FatalError& error);

// The six lines of the error screen, whole (line 1 is its 40-character field).
std::array<std::string, kErrorScreenLines> ErrorScreenLines(std::string_view programName,
                                                            std::string_view line1Field);

// "MM-DD-YYYY HH:MM:SS - NAME: " + characters 4 to 40 of the line 1 field.
std::string ErrorLogLine(const DateTime& when, std::string_view programName,
                         std::string_view line1Field);

// Runs run() with the error trap in force and returns the exit status.
// programName is "WIREPOST" or "WIRESTAT".
int InstallErrorTrap(std::string_view programName, const std::function<void()>& run);

// The end of every run: gives the status with which the program ends.
int NormalExit(int status);

}  // namespace wirepost

#endif  // WIREPOST_CONSOLE_ERROR_EXIT_H_
