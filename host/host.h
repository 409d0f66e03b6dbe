// The host layer: the only code that talks to the operating system.
//
// Both programs were written for DOS file services with file sharing: every
// file opened deny-none so that a running multi-node BBS can use it at the same
// time, random access by byte, text lines ending in CR LF. This interface keeps
// those semantics; host_posix.cc implements them on POSIX, host_windows.cc on Windows. Every failure of a
// file operation is thrown as a run-time error carrying its number from the
// fatal error table (see HostErrorNumber in host_errors.h), except where an
// operation says otherwise.
//
// Names given to the layer are DOS paths: "\" or "/" separate directories, a
// leading drive letter is mapped through the drive map (dos_path.h), and names
// are matched case-insensitively when the exact name does not exist.
#ifndef WIREPOST_HOST_HOST_H_
#define WIREPOST_HOST_HOST_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/date_time.h"

namespace wirepost::host {

enum class Access { kRead, kWrite, kReadWrite };

// kDenyNone lets other programs read and write the file meanwhile. kCompatibility
// is the DOS mode without a sharing flag, used for ERRORS.LOG alone. POSIX has
// no mandatory sharing, so both are plain opens there; the mode stays in the
// interface for hosts that enforce it.
enum class Sharing { kDenyNone, kCompatibility };

enum class Disposition {
  kOpenExisting,    // a missing file is error 53
  kOpenOrCreate,    // a missing file is created empty
  kCreateTruncate,  // the file is made empty (created if missing)
  kAppend,          // writes go to the end; created if missing
  kCreateNew,       // created; an existing file is error 58 and stays untouched
};

// An open file. Move-only; the destructor closes it (errors on that close are
// dropped: the only file open for output when a run ends early is one whose
// writing already failed or is abandoned).
class File {
 public:
  File() = default;
  ~File();
  File(File&& other) noexcept;
  File& operator=(File&& other) noexcept;
  File(const File&) = delete;
  File& operator=(const File&) = delete;

  // REQUIRES: dosName names a file, not a directory.
  static File Open(std::string_view dosName, Access access, Sharing sharing,
                   Disposition disposition);

  // Creates a new file as Open does with kWrite, kDenyNone and kCreateNew,
  // held by this program until it is closed: the host's lock on it tells a
  // running program's temporary file from one that a program killed
  // outright left behind, which DeleteIfNotHeld removes.
  static File CreateHeld(std::string_view dosName);

  // Opens for reading and writing, deny-none, creating a missing file empty;
  // when read-write access is refused, the file is opened for reading only and
  // a later write fails with that refusal.
  static File OpenSharedReadWrite(std::string_view dosName);

  bool IsOpen() const { return handle_ != kNoHandle; }
  const std::string& Name() const { return name_; }
  std::uint64_t Size() const;

  // Reads up to out.size() bytes at offset; fewer only at the end of the file.
  std::size_t ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const;

  // The one primitive for changing another program's file in place.
  void WriteByteAt(std::uint64_t offset, std::uint8_t value);

  // Writes at the current position: in sequence for a file created for
  // writing, at the end for one opened with kAppend.
  void Write(std::string_view bytes);

  // Fails as a write would when OpenSharedReadWrite could open the file for
  // reading only; a caller checks before work that only a write can finish.
  void RequireWritable() const;

  void Flush();  // to the disk, not just to the host's cache
  void Close();  // reports a failure of the close itself

  // Waits until this process holds the file's exclusive lock. The lock is
  // advisory: it keeps out only those who lock the same file too, and lets
  // them all read and write. It ends when the file is closed, or with the
  // process however it ends, so a run that dies never leaves it held.
  void Lock();

 private:
  friend void TouchFile(std::string_view dosName);
  // A POSIX file descriptor or a Windows HANDLE; -1 is "none" on both.
  using Handle = std::intptr_t;
  static constexpr Handle kNoHandle = -1;
  File(Handle handle, std::string name) : handle_(handle), name_(std::move(name)) {}
  Handle handle_ = kNoHandle;
  std::string name_;  // the DOS name, for messages
  // Opened with kAppend: a host without an append mode of its own (Windows)
  // writes each piece at the end of the file as it stands then.
  bool appends_ = false;
  // Set when OpenSharedReadWrite fell back to reading only: the host error
  // that refused writing, which every write then fails with.
  int writeRefusal_ = 0;
};

// Reads text lines the DOS way: a line ends at CR LF, which is dropped; a byte
// 26 (Ctrl-Z) ends the text. A line ended by LF alone is accepted too (with a
// CR before it dropped), since sysops edit these files on the host as well.
// Reading a line when the text has ended is error 62. The last line may lack
// its line end.
class LineReader {
 public:
  explicit LineReader(const File& file);
  std::string ReadLine();
  // The same without a copy, valid until the next read: a scan of millions
  // of lines then neither allocates nor copies per line.
  std::string_view ReadLineView();
  bool AtEnd();

 private:
  struct BlockFree {
    void operator()(std::uint8_t* block) const;
  };
  bool Fill();
  const File& file_;
  // Reads land in a page-aligned block, which the kernel fills several
  // times faster than a buffer that is not, and are appended to buffer_.
  std::unique_ptr<std::uint8_t[], BlockFree> block_;
  std::string buffer_;
  std::size_t pos_ = 0;
  std::uint64_t offset_ = 0;
  bool ended_ = false;
};

// True when this program can open the file for reading at this moment. Never
// throws: any failure (missing file, missing drive mapping, device fault)
// counts as missing. The name is cut to 79 characters first.
bool FileExists(std::string_view dosName);

// Which of names (plain names, without a directory part) the directory
// holds, each matched as the host matches names: exactly where names have a
// case (POSIX), ignoring it where they do not (Windows). A probe for many
// names a run: unlike FileExists it never lists the directory, and the
// directory is looked up once for all the names. Never throws; a directory
// that cannot be found holds nothing.
std::vector<bool> EntriesExist(std::string_view dosDirectory, const std::vector<std::string>& names);

// 0 when the file was deleted, else a nonzero DOS error code (2 file not found,
// 3 path not found, 5 access denied, 31 general failure). Never throws. The name
// is cut to 79 characters first.
int DeleteFile(std::string_view dosName);

// Deletes the file unless a running program holds it (File::CreateHeld):
// true when it was deleted. Never throws; a file that cannot be looked at
// (not a plain file, no lock on this file system, no rights) is left alone.
bool DeleteIfNotHeld(std::string_view dosName);

// Renames a file without ever replacing one: false, and nothing changed, when
// to already exists. Other failures are run-time errors.
bool RenameNoReplace(std::string_view fromDosName, std::string_view toDosName);

// Renames a file over another in one step: whoever opens to meanwhile finds
// either the old file or the new one, never neither.
void RenameReplacing(std::string_view fromDosName, std::string_view toDosName);

// The names in a directory (not "." and ".."), in no particular order.
std::vector<std::string> ListDirectory(std::string_view dosDirectory);

// Makes the directory's entries (a rename, a new file) durable on the disk.
void FlushDirectory(std::string_view dosDirectory);

// Makes a host directory (as the command line gave it, not a DOS path) the
// working directory.
void ChangeDirectory(std::string_view hostDirectory);

// Creates the directory unless it exists.
void CreateDirectory(std::string_view dosDirectory);

// All of standard input, or nothing once it has given more than limit bytes
// (the rest is left unread).
std::optional<std::string> ReadStandardInput(std::size_t limit);

// Creates the file empty when it is missing, and sets its modification time
// to now: the flag files that wake a mailer.
void TouchFile(std::string_view dosName);

DateTime Now();  // the host's local date and time, or the installed clock's

// Milliseconds since 1970-01-01 UTC, and the local time's offset from UTC in
// minutes (east positive), from the host's clock.
std::int64_t UnixTimeMilliseconds();
int UtcOffsetMinutes();
void SleepMilliseconds(int milliseconds);

// Replaces the clock that Now() reads (tests fix the time with it); nullptr
// restores the host's clock.
using Clock = DateTime (*)();
void InstallClock(Clock clock);

// Fault injection, for test builds only. A hook installed here is asked before
// every file operation that can fail, with the operation's kind and the DOS
// name; an answer other than kNone makes the operation fail as if the host had
// refused it that way (each host fails with its own error code for it, so the
// whole mapping onto run-time errors is exercised). FileExists, being a probe
// that never fails, is not asked. The programs never install a hook; the fault
// injector linked only into the test builds of the programs does.
enum class FileOperation { kOpen, kCreate, kRead, kWrite, kFlush, kRename, kDelete };
enum class Fault { kNone, kDiskFull, kDeviceError, kAccessDenied };
using FaultHook = Fault (*)(FileOperation operation, std::string_view dosName);
void InstallFaultHook(FaultHook hook);  // nullptr removes it

// A program that writes into pipes (a mail system's command that may end
// before it has read everything) hears of a closed pipe as a failed write,
// not as a signal that ends it.
void IgnoreBrokenPipes();

bool StdoutIsTerminal();
// True when standard error writes to the terminal that standard output is.
bool StderrSharesTerminal();
void WriteStderr(std::string_view text);

// Interrupts: Ctrl-C (SIGINT), a request to stop (SIGTERM) and a terminal
// that went away (SIGHUP); on Windows the console's Ctrl-C, Ctrl-Break,
// close, logoff and shutdown. Once a handler is installed, an interrupt ends
// the program at once wherever the run is, also inside a call that waits on
// a file that does not answer: it is taken on a thread of its own, which
// removes the files registered with RemoveOnInterrupt, calls the handler and
// ends the process with the status it gives (128 + the signal's number, as
// a shell reads it, unless the program's reader wants another). The run's own
// thread stops for good at its next host call (a file operation, standard
// error, an InterruptExclusion, EndOfRun), so the clean-up runs beside at
// most the one call that was in progress. A second interrupt during the
// clean-up ends the program outright. A signal that was ignored when the
// program started (nohup) stays ignored.
struct Interrupt {
  int signal;        // as POSIX numbers them: 1 SIGHUP, 2 SIGINT, 15 SIGTERM
  const char* name;  // "SIGINT", or on Windows "Ctrl-C", "console closed", ...
};
using InterruptHandler = int (*)(const Interrupt& interrupt);  // gives the exit status
void InstallInterruptHandler(InterruptHandler handler);

inline constexpr int kInterruptStatusBase = 128;
inline int InterruptExitStatus(const Interrupt& interrupt) {
  return kInterruptStatusBase + interrupt.signal;
}

// A file of the run's own that must not outlive an interrupted run (a
// temporary file being written): an interrupt removes it until it is
// forgotten. Registered before the file is made, so that no moment is left
// where it exists unregistered. The host path is taken now, as
// ResolveDosPath (dos_path.h) takes it with matchLast, so that the clean-up
// needs nothing of the run's state.
void RemoveOnInterrupt(std::string_view dosName, bool matchLast = true);
void ForgetOnInterrupt(std::string_view dosName);

// Held by the run's thread around each terminal write: an interrupt's last
// words to the terminal then follow a whole write, never land inside one,
// and nothing of the run reaches the terminal after them. An interrupt waits
// a moment at most for a write that hangs (a terminal stopped by Ctrl-S).
class InterruptExclusion {
 public:
  InterruptExclusion();
  ~InterruptExclusion();
  InterruptExclusion(const InterruptExclusion&) = delete;
  InterruptExclusion& operator=(const InterruptExclusion&) = delete;
};

// The run's work is done: an interrupt from now on comes too late and is
// ignored. When one came first, this never returns: the interrupt ends the
// program.
void EndOfRun();

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_HOST_H_
