// Inside the host layer: what dos_path.cc needs of the host to turn a DOS
// path into a host path, implemented by each host, and what the hosts share
// (host_common.cc). Nothing outside the host layer uses it. Host paths are
// UTF-8 on every host.
#ifndef WIREPOST_HOST_HOST_NATIVE_H_
#define WIREPOST_HOST_HOST_NATIVE_H_

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace wirepost::host {

// The separator that joins host path components.
extern const char kHostSeparator;

// The host root for an unmapped DOS drive letter (upper case): a real drive
// on a host that has drive letters, none where the drive must be mapped.
std::optional<std::string> UnmappedDriveRoot(char drive);

// The host path that a DOS path beginning with "\" starts from when no drive
// is mapped.
std::string HostRootPath();

// True when something (file or directory) exists under this host path.
bool HostPathExists(const std::string& hostPath);

// The names in a host directory ("" is the working directory); empty when it
// cannot be read.
std::vector<std::string> HostDirectoryNames(const std::string& hostDirectory);

// The host error a write fails with after OpenSharedReadWrite could open
// the file for reading only.
extern const int kWriteRefused;

// Closes a File's handle, ignoring a failure.
void CloseQuietly(std::intptr_t handle);

// Shared by the host implementations (host_common.cc).
std::string DosNameBuffer(std::string_view name);  // cut at 79 bytes or a NUL
// Asked before every file operation that can fail: stops the run's thread
// once an interrupt is being handled, then asks the fault hook (the
// interrupt's own thread is never failed on purpose).
Fault BeforeFileOperation(FileOperation operation, std::string_view dosName);
Clock InstalledClock();  // nullptr: the host's own

// Interrupts, as the hosts take them (host_common.cc): the host's signal
// thread or console handler calls TakeInterrupt, and when it gives true,
// EndInterruptedRun. TakeInterrupt is false once the run has ended or
// another interrupt is ending it; InterruptTaken tells the latter.
void SetInterruptHandler(InterruptHandler handler);
bool TakeInterrupt();
bool InterruptTaken();
[[noreturn]] void EndInterruptedRun(const Interrupt& interrupt);
// Stops the calling thread for good when an interrupt is being handled,
// unless it is the interrupt's own thread.
void StopIfInterrupted();

// Per host.
[[noreturn]] void EndProcess(int status);  // at once: no exit handlers run
void RemoveHostFile(const std::string& hostPath);  // quietly

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_HOST_NATIVE_H_
