// The host layer on POSIX.
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>
#include <thread>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/host_native.h"

namespace wirepost::host {
namespace {


// The one table from host errors to run-time error numbers. ENOENT is split by
// context: the file missing is 53, a directory of its path missing is 76.
// Errors the table does not name get the number of the nearest DOS condition,
// and anything unknown is a path/file access error (75).
int ErrorNumberFor(int error, bool directoryMissing) {
  switch (error) {
    case ENOENT: return directoryMissing ? err::kPathNotFound : err::kFileNotFound;
    case ENOTDIR:
    case ELOOP: return err::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:      // DOS reports a write-protected disk as access denied
    case ETXTBSY:
    case EBUSY: return err::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return err::kDiskFull;
    case EIO: return err::kDeviceIoError;
    case EMFILE:
    case ENFILE: return err::kTooManyFiles;
    case ENAMETOOLONG:
    case EILSEQ: return err::kBadFileName;
    case EEXIST: return err::kFileAlreadyExists;
    case EBADF: return err::kBadFileNumber;
    case ENXIO:
    case ENODEV:
    case ENOMEDIUM: return err::kDeviceUnavailable;
    case ETIMEDOUT: return err::kDeviceTimeout;
    case ENOMEM: return err::kOutOfMemory;
    // A directory opened as a file ends here, and so does any error without a case of its own,
    // such as EPIPE.
    case EISDIR:
    default: return err::kPathFileAccessError;
  }
}

// A bare name such as "X.DAT" has an empty parent, which stands for the working directory and is
// never missing. A parent that exists but is a plain file counts as missing too, since nothing can
// lie beneath it.
bool ParentMissing(const std::string& hostPath) {
  std::filesystem::path parent = std::filesystem::path(hostPath).parent_path();
  if (parent.empty()) return false;
  struct stat st;
  return ::stat(parent.c_str(), &st) != 0 || !S_ISDIR(st.st_mode);
}

// Callers rely on this not returning. The error comes in by value because ParentMissing calls
// stat, which may overwrite errno before the message is built. Without a hostPath the parent
// cannot be looked at, and ENOENT then means a missing file.
[[noreturn]] void Fail(int error, const char* operation, const std::string& dosName,
                       const std::string& hostPath = {}) {
  // A caller that works on a directory passes its path with "/." added: the parent of "MAIL/." is
  // "MAIL", so the directory's own absence gives 76 instead of 53.
  bool directoryMissing = error == ENOENT && !hostPath.empty() && ParentMissing(hostPath);
  std::string detail = std::string(operation) + " " + dosName;
  if (!hostPath.empty() && hostPath != dosName) detail += " (" + hostPath + ")";
  detail += ": ";
  detail += std::strerror(error);
  RunTimeErrorExit(ErrorNumberFor(error, directoryMissing), detail);
}

// The host error a test build wants this operation to fail with, or 0.
int InjectedFault(FileOperation operation, std::string_view dosName) {
  switch (BeforeFileOperation(operation, dosName)) {
    case Fault::kNone: return 0;
    case Fault::kDiskFull: return ENOSPC;
    case Fault::kDeviceError: return EIO;
    case Fault::kAccessDenied: return EACCES;
  }
  return 0;
}

// An inode number is unique only within its device, so both must agree.
bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Tries to create a held file of this name can make before it gives up:
// each retry needs another program's clean-up to have removed the file
// between its creation and its lock.
constexpr int kHeldCreationTries = 100;

}  // namespace

// Sharing is not applied: a POSIX open has no deny modes, so other programs can always open the
// file too. Exclusion comes from Lock and CreateHeld, and only among programs that take the same
// lock.
File File::Open(std::string_view dosName, Access access, Sharing /*sharing*/,
                Disposition disposition) {
  std::string name(dosName);
  std::string hostPath = ResolveDosPath(name, disposition != Disposition::kCreateNew);
  // The descriptor, and with it any lock taken on it, does not pass to a program the run starts
  // with exec.
  int flags = O_CLOEXEC;
  switch (access) {
    case Access::kRead: flags |= O_RDONLY; break;
    case Access::kWrite: flags |= O_WRONLY; break;
    case Access::kReadWrite: flags |= O_RDWR; break;
  }
  switch (disposition) {
    case Disposition::kOpenExisting: break;
    case Disposition::kOpenOrCreate: flags |= O_CREAT; break;
    case Disposition::kCreateTruncate: flags |= O_CREAT | O_TRUNC; break;
    case Disposition::kAppend: flags |= O_CREAT | O_APPEND; break;
    case Disposition::kCreateNew: flags |= O_CREAT | O_EXCL; break;
  }
  // kOpenOrCreate is not counted here although it may create the file: the fault hook sees it as
  // an open.
  bool creates = disposition == Disposition::kCreateTruncate ||
                 disposition == Disposition::kAppend || disposition == Disposition::kCreateNew;
  // Asked before the host is, so a failure on purpose neither creates nor truncates anything.
  if (int fault = InjectedFault(creates ? FileOperation::kCreate : FileOperation::kOpen, name)) {
    Fail(fault, "cannot open", name, hostPath);
  }
  // The open can wait, on a named pipe for one, and a signal handler may break that wait off with
  // EINTR. The mode 0666 is narrowed by the process's umask.
  int fd;
  do {
    fd = ::open(hostPath.c_str(), flags, 0666);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) Fail(errno, "cannot open", name, hostPath);
  // Only a plain open for reading succeeds on a directory; every other open
  // of one fails with EISDIR by itself, and the run opens files by the
  // thousand.
  struct stat st;
  // O_RDONLY has no bit of its own to test, being zero on Linux, so the whole flag word is
  // compared.
  if (flags == (O_CLOEXEC | O_RDONLY) && ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    Fail(EISDIR, "cannot open", name, hostPath);
  }
  // From here the File holds the descriptor. Until now nothing else would have closed it, which is
  // why the directory case closes it by hand.
  return File(fd, std::move(name));
}

// Creates the file, locks it, then checks that the name still leads to the locked file. The lock
// is the one DeleteIfNotHeld tries for, so a clean-up leaves the file alone for as long as this
// handle stays open.
File File::CreateHeld(std::string_view dosName) {
  for (int tries = 1;; ++tries) {
    // kCreateNew fails when the name is taken, and Open then ends with "file already exists". Only
    // a file lost after its creation leads to another try.
    File file = Open(dosName, Access::kWrite, Sharing::kDenyNone, Disposition::kCreateNew);
    int fd = static_cast<int>(file.handle_);
    int locked;
    do {
      // This waits for a clean-up that has the lock at the moment. The check below then tells
      // whether that clean-up removed the file.
      locked = ::flock(fd, LOCK_EX);
    } while (locked != 0 && errno == EINTR);
    // A file system without locks: the file is written unheld, and
    // DeleteIfNotHeld, which cannot lock it either, leaves it alone.
    if (locked != 0) return file;
    // A clean-up that took the file for an abandoned one between its
    // creation and the lock has removed it; the name is free again.
    struct stat held, named;
    // Resolved with false, as Open does for kCreateNew, so that both mean the same host path.
    std::string hostPath = ResolveDosPath(dosName, false);
    // After a removal the name is either gone, and stat fails, or belongs to a file another
    // program has since created, and the inodes differ. In both cases the lock is on a file nobody
    // can find by name.
    if (::fstat(fd, &held) == 0 && ::stat(hostPath.c_str(), &named) == 0 && SameFile(held, named)) {
      return file;
    }
    // Tries 1 to 99 go round again with a fresh file; the hundredth ends the run.
    if (tries == kHeldCreationTries) Fail(EEXIST, "cannot create", file.Name(), hostPath);
  }
}

// Asked of the open file each time, so it follows what other programs have written since.
std::uint64_t File::Size() const {
  struct stat st;
  if (::fstat(static_cast<int>(handle_), &st) != 0) Fail(errno, "cannot read the size of", name_);
  return static_cast<std::uint64_t>(st.st_size);
}

// Fills out as far as the file reaches and gives the count read, leaving the file position alone.
// A count below out.size() means the end of the file, not an error: 8 bytes asked at offset 6 of a
// 10-byte file give 4, and at offset 100 give 0.
std::size_t File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (int fault = InjectedFault(FileOperation::kRead, name_)) Fail(fault, "cannot read", name_);
  std::size_t done = 0;
  while (done < out.size()) {
    // One call may give less than was asked, so each round continues at offset + done until the
    // span is full or pread gives 0.
    ssize_t n = ::pread(static_cast<int>(handle_), out.data() + done, out.size() - done,
                        static_cast<off_t>(offset + done));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, "cannot read", name_);
    }
    if (n == 0) break;
    done += static_cast<std::size_t>(n);
  }
  return done;
}

// Needs a file not opened with kAppend: Linux adds to the end of such a file whatever the offset.
// Writing at or past the end makes the file longer.
void File::WriteByteAt(std::uint64_t offset, std::uint8_t value) {
  if (int fault = InjectedFault(FileOperation::kWrite, name_)) Fail(fault, "cannot write", name_);
  RequireWritable();
  for (;;) {
    ssize_t n = ::pwrite(static_cast<int>(handle_), &value, 1, static_cast<off_t>(offset));
    if (n == 1) return;
    if (n < 0 && errno == EINTR) continue;
    // A write that takes nothing without an error leaves errno unset, so it is reported as a full
    // disk.
    Fail(n < 0 ? errno : ENOSPC, "cannot write", name_);
  }
}

// Writes at the file position, or at the end of the file when it was opened with kAppend. Empty
// text still asks the fault hook and still fails on a file that may not be written.
void File::Write(std::string_view bytes) {
  if (int fault = InjectedFault(FileOperation::kWrite, name_)) Fail(fault, "cannot write", name_);
  RequireWritable();
  while (!bytes.empty()) {
    ssize_t n = ::write(static_cast<int>(handle_), bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) Fail(n < 0 ? errno : ENOSPC, "cannot write", name_);
    // The host may take only part: if it accepts 4 of 10 bytes, the next round offers the other 6.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// A file opened for reading only because writing was refused opens without complaint; the refusal
// kept in writeRefusal_ surfaces here, at the first write.
void File::RequireWritable() const {
  if (writeRefusal_ != 0) Fail(writeRefusal_, "cannot write", name_);
}

// Write hands its bytes straight to the host, so there is no buffer of our own to empty; fsync
// asks the host to bring them to the device.
void File::Flush() {
  if (int fault = InjectedFault(FileOperation::kFlush, name_)) Fail(fault, "cannot flush", name_);
  // Devices and pipes cannot be synchronised; there is nothing to lose there.
  if (::fsync(static_cast<int>(handle_)) != 0 && errno != EINVAL && errno != EROFS) Fail(errno, "cannot flush", name_);
}

// A second call does nothing. The handle is forgotten before the close, so a failure raised by
// Fail cannot lead to closing the same number twice, when it may already belong to another file.
void File::Close() {
  if (handle_ == kNoHandle) return;
  int fd = static_cast<int>(handle_);
  handle_ = kNoHandle;
  // After EINTR Linux has already released the descriptor, so the close is not repeated.
  if (::close(fd) != 0 && errno != EINTR) Fail(errno, "cannot close", name_);
}

// Waits without a limit. The lock belongs to this open of the file: a second open excludes it even
// within one process, and the host drops the lock when the last descriptor of this open is closed,
// also when the process is killed.
void File::Lock() {
  while (::flock(static_cast<int>(handle_), LOCK_EX) != 0) {
    if (errno != EINTR) Fail(errno, "cannot lock", name_);
  }
}

const char kHostSeparator = '/';

const int kWriteRefused = EACCES;

void CloseQuietly(std::intptr_t handle) { ::close(static_cast<int>(handle)); }

std::optional<std::string> UnmappedDriveRoot(char) { return std::nullopt; }

std::string HostRootPath() { return "/"; }

// stat follows symbolic links, so a link whose target is gone does not count as existing.
bool HostPathExists(const std::string& hostPath) {
  struct stat st;
  return ::stat(hostPath.c_str(), &st) == 0;
}

// Unlike ListDirectory this takes a host path, asks no fault hook and never fails: an error part
// way through simply ends the list.
std::vector<std::string> HostDirectoryNames(const std::string& hostDirectory) {
  std::vector<std::string> names;
  DIR* dir = ::opendir(hostDirectory.empty() ? "." : hostDirectory.c_str());
  if (dir == nullptr) return names;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  ::closedir(dir);
  return names;
}

// Never raises. The name is cut as DosNameBuffer cuts it, so it means the same file here as in
// DeleteFile.
bool FileExists(std::string_view dosName) {
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return false;
  try {
    std::string hostPath = ResolveDosPath(name);
    // The file is opened, not merely looked up, so one the user may not read counts as not there.
    // A directory opens as well and is ruled out by its type.
    int fd = ::open(hostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st;
    bool isFile = ::fstat(fd, &st) == 0 && !S_ISDIR(st.st_mode);
    ::close(fd);
    return isFile;
  } catch (const FatalError&) {
    return false;
  }
}

// Gives one answer for each name, in the same order, and all false when the directory cannot be
// resolved or opened. The directory is resolved and opened once, however many names there are.
std::vector<bool> EntriesExist(std::string_view dosDirectory, const std::vector<std::string>& names) {
  std::vector<bool> exist(names.size(), false);
  int dir = -1;
  try {
    dir = ::open(ResolveDosPath(dosDirectory).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } catch (const FatalError&) {
    return exist;
  }
  if (dir < 0) return exist;
  struct stat st;
  // Names go to the host as they are: case counts, a backslash is an ordinary character, and an
  // empty name is never found. Unlike FileExists, this counts a subdirectory as existing.
  for (std::size_t i = 0; i < names.size(); ++i) exist[i] = ::fstatat(dir, names[i].c_str(), &st, 0) == 0;
  ::close(dir);
  return exist;
}

// Gives 0 or a DOS error code, not a run-time error number, and leaves it to the caller whether a
// failure matters.
int DeleteFile(std::string_view dosName) {
  constexpr int kDosFileNotFound = 2, kDosPathNotFound = 3, kDosAccessDenied = 5,
                kDosGeneralFailure = 31;
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return kDosFileNotFound;
  std::string hostPath;
  try {
    hostPath = ResolveDosPath(name);
  } catch (const FatalError&) {
    return kDosPathNotFound;
  }
  struct stat st;
  // Checked first because unlink on a directory gives EISDIR on Linux, which would come out below
  // as a general failure (31) instead of access denied (5).
  if (::stat(hostPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return kDosAccessDenied;
  // A failure on purpose skips the unlink and takes the same way through the switch: access denied
  // gives 5, a full disk gives 31.
  int error = InjectedFault(FileOperation::kDelete, name);
  if (error == 0) {
    if (::unlink(hostPath.c_str()) == 0) return 0;
    error = errno;
  }
  switch (error) {
    case ENOENT: return ParentMissing(hostPath) ? kDosPathNotFound : kDosFileNotFound;
    case ENOTDIR: return kDosPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
    case EBUSY: return kDosAccessDenied;
    default: return kDosGeneralFailure;
  }
}

// True only when this call removed the file. False covers a held file, a missing one, anything but
// a regular file, and every failure.
bool DeleteIfNotHeld(std::string_view dosName) {
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return false;
  std::string hostPath;
  try {
    hostPath = ResolveDosPath(name);
  } catch (const FatalError&) {
    return false;
  }
  if (InjectedFault(FileOperation::kDelete, name) != 0) return false;
  // Not blocking on a named pipe, not following a link; write access where
  // it is given, since a lock over NFS needs it.
  constexpr int kLookOnly = O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(hostPath.c_str(), O_RDWR | kLookOnly);
  if (fd < 0) fd = ::open(hostPath.c_str(), O_RDONLY | kLookOnly);
  if (fd < 0) return false;
  struct stat held, named;
  // The order matters, and each step runs only if those before it succeeded. LOCK_NB makes a held
  // file fail at once instead of waiting for its holder. The name is compared after the lock,
  // since the file may have been replaced since the open. The unlink comes while the lock is still
  // ours, so a CreateHeld waiting for it finds the name gone and tries again.
  bool deleted = ::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
                 ::stat(hostPath.c_str(), &named) == 0 && SameFile(held, named) &&
                 ::unlink(hostPath.c_str()) == 0;
  ::close(fd);
  return deleted;
}

// False means only that the target exists, with both files left as they were; any other failure
// ends the run.
bool RenameNoReplace(std::string_view fromDosName, std::string_view toDosName) {
  std::string from = ResolveDosPath(fromDosName);
  std::string to = ResolveDosPath(toDosName, false);
  if (int fault = InjectedFault(FileOperation::kRename, fromDosName)) {
    Fail(fault, "cannot rename", std::string(fromDosName), from);
  }
  // The host checks and renames in one step, so no other program can create the target in between.
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) Fail(errno, "cannot rename", std::string(fromDosName), from);
  // A file system without the no-replace rename: a hard link cannot replace
  // either.
  if (::link(from.c_str(), to.c_str()) != 0) {
    if (errno == EEXIST) return false;
    Fail(errno, "cannot rename", std::string(fromDosName), from);
  }
  // Until this unlink both names lead to the same file, and if it fails both remain.
  if (::unlink(from.c_str()) != 0) Fail(errno, "cannot remove", std::string(fromDosName), from);
  return true;
}

void RenameReplacing(std::string_view fromDosName, std::string_view toDosName) {
  std::string from = ResolveDosPath(fromDosName);
  // Resolved without the false that RenameNoReplace passes: "old.bbs" must find an existing
  // OLD.BBS and replace it, not appear beside it.
  std::string to = ResolveDosPath(toDosName);
  if (int fault = InjectedFault(FileOperation::kRename, fromDosName)) {
    Fail(fault, "cannot rename", std::string(fromDosName), from);
  }
  // rename replaces the target in one step: a reader finds the old file or the new one, never
  // neither.
  if (::rename(from.c_str(), to.c_str()) != 0) Fail(errno, "cannot rename", std::string(fromDosName), from);
}

std::vector<std::string> ListDirectory(std::string_view dosDirectory) {
  std::string path = ResolveDosPath(dosDirectory);
  if (int fault = InjectedFault(FileOperation::kOpen, dosDirectory)) {
    Fail(fault, "cannot list", std::string(dosDirectory), path + "/.");
  }
  DIR* dir = ::opendir(path.c_str());
  if (dir == nullptr) {
    // The added "/." makes a missing directory "path not found" (76).
    Fail(errno, "cannot list", std::string(dosDirectory), path + "/.");
  }
  std::vector<std::string> names;
  // readdir gives null both at the end and on an error; only errno tells them apart, so it must be
  // zero beforehand.
  errno = 0;
  while (struct dirent* entry = ::readdir(dir)) {
    std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  int error = errno;
  ::closedir(dir);
  // A list cut short by an error is never handed out as if it were whole.
  if (error != 0) Fail(error, "cannot list", std::string(dosDirectory), path);
  return names;
}

// Flushing a file does not promise that its name is on the disk; the entries made by a creation or
// a rename belong to the directory and need this.
void FlushDirectory(std::string_view dosDirectory) {
  std::string path = ResolveDosPath(dosDirectory);
  if (int fault = InjectedFault(FileOperation::kFlush, dosDirectory)) {
    Fail(fault, "cannot flush", std::string(dosDirectory), path);
  }
  int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) Fail(errno, "cannot open", std::string(dosDirectory), path + "/.");
  int result = ::fsync(fd);
  // Kept before the close, which may change errno.
  int error = errno;
  ::close(fd);
  // EINVAL comes from a file system that cannot synchronise directories and is let pass.
  if (result != 0 && error != EINVAL) Fail(error, "cannot flush", std::string(dosDirectory), path);
}

// Takes a host path as it stands, without ResolveDosPath. A missing directory is passed on as
// ENOTDIR because Fail gets no host path here and would report ENOENT as a missing file (53)
// instead of 76.
void ChangeDirectory(std::string_view hostDirectory) {
  std::string path(hostDirectory);
  if (::chdir(path.c_str()) != 0) Fail(errno == ENOENT ? ENOTDIR : errno, "cannot change to", path);
}

void CreateDirectory(std::string_view dosDirectory) {
  std::string path = ResolveDosPath(dosDirectory);
  if (int fault = InjectedFault(FileOperation::kCreate, dosDirectory)) {
    Fail(fault, "cannot create the directory", std::string(dosDirectory), path);
  }
  // Creating first and looking afterwards lets two programs create the same directory at once and
  // both succeed.
  if (::mkdir(path.c_str(), 0777) == 0) return;
  int error = errno;
  struct stat st;
  // Only an existing directory is good enough; a plain file of that name still fails with EEXIST.
  if (error == EEXIST && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
  Fail(error, "cannot create the directory", std::string(dosDirectory), path);
}

// Reads to the end of the input, or gives nothing once it is longer than limit. At most one chunk
// beyond the limit is ever read.
std::optional<std::string> ReadStandardInput(std::size_t limit) {
  constexpr std::size_t kChunk = 64 * 1024;
  std::string input;
  for (;;) {
    std::size_t at = input.size();
    input.resize(at + kChunk);
    ssize_t n = ::read(STDIN_FILENO, input.data() + at, kChunk);
    if (n < 0 && errno == EINTR) {
      // Takes back the room added for this read, or the zero bytes would stay in the input.
      input.resize(at);
      continue;
    }
    if (n < 0) Fail(errno, "cannot read", "standard input");
    input.resize(at + static_cast<std::size_t>(n));
    // Exactly limit bytes are allowed: 204800 bytes pass with a limit of 204800 and are refused
    // with 204799.
    if (input.size() > limit) return std::nullopt;
    if (n == 0) return input;
  }
}

void TouchFile(std::string_view dosName) {
  // kAppend creates a missing file and keeps the contents of an existing one. Nothing is written,
  // so the times are set explicitly.
  File file = File::Open(dosName, Access::kWrite, Sharing::kDenyNone, Disposition::kAppend);
  if (::futimens(static_cast<int>(file.handle_), nullptr) != 0) Fail(errno, "cannot touch", file.Name());
  file.Close();
}

// Always the host's clock: a clock installed for Now does not change it.
std::int64_t UnixTimeMilliseconds() {
  struct timespec ts;
  ::clock_gettime(CLOCK_REALTIME, &ts);
  return static_cast<std::int64_t>(ts.tv_sec) * 1000 + ts.tv_nsec / 1000000;
}

// A sleep broken off by a signal leaves the remaining time in ts, so the loop sleeps only the
// rest. 1500 becomes 1 second and 500000000 nanoseconds; a negative time is refused by nanosleep
// and returns at once.
void SleepMilliseconds(int milliseconds) {
  struct timespec ts = {milliseconds / 1000, (milliseconds % 1000) * 1000000L};
  while (::nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

// The offset in force now, summer time included, positive east of Greenwich: 19800 seconds give
// 330 minutes.
int UtcOffsetMinutes() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  return static_cast<int>(tm.tm_gmtoff / 60);
}

DateTime Now() {
  if (Clock clock = InstalledClock()) return clock();
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  ::localtime_r(&t, &tm);
  // tm counts years from 1900 and months from 0, so 99 and 0 become 1999 and 1.
  return {tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec};
}

// With the signal ignored, a write to a closed pipe fails with EPIPE, which Write reports and
// WriteStderr drops, instead of killing the process.
void IgnoreBrokenPipes() { ::signal(SIGPIPE, SIG_IGN); }

bool StdoutIsTerminal() { return ::isatty(STDOUT_FILENO) == 1; }

bool StderrSharesTerminal() {
  struct stat out, err;
  // st_rdev names the terminal device itself, so two different terminals do not pass for one.
  return ::isatty(STDOUT_FILENO) == 1 && ::isatty(STDERR_FILENO) == 1 && ::fstat(STDOUT_FILENO, &out) == 0 &&
         ::fstat(STDERR_FILENO, &err) == 0 && out.st_rdev == err.st_rdev;
}

// Gives up silently on an error, as there is no other place to report it.
void WriteStderr(std::string_view text) {
  StopIfInterrupted();
  while (!text.empty()) {
    ssize_t n = ::write(STDERR_FILENO, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(n));
  }
}

namespace {

constexpr int kInterruptSignals[] = {SIGHUP, SIGINT, SIGTERM};

const char* SignalName(int signal) {
  switch (signal) {
    case SIGHUP: return "SIGHUP";
    case SIGINT: return "SIGINT";
    case SIGTERM: return "SIGTERM";
  }
  return "a signal";
}

// The signal thread: waits for the interrupt signals, which every other
// thread blocks, and ends the run on the first that comes in time.
void TakeSignals(sigset_t taken) {
  for (;;) {
    int signal = 0;
    // A failed wait, or a signal that TakeInterrupt turns down, is dropped, and the thread waits
    // for the next.
    if (::sigwait(&taken, &signal) != 0 || !TakeInterrupt()) continue;
    // A second interrupt during the clean-up ends the program the host's
    // way, at once.
    struct sigaction byDefault {};
    byDefault.sa_handler = SIG_DFL;
    for (int other : kInterruptSignals) {
      // Only the signals taken over are reset; one that was ignored at the start stays ignored.
      // This must come before the unblocking, which lets a waiting second signal through at once.
      if (::sigismember(&taken, other) == 1) ::sigaction(other, &byDefault, nullptr);
    }
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
    EndInterruptedRun({signal, SignalName(signal)});
  }
}

}  // namespace

// The signals are blocked in every thread and taken by sigwait on a thread
// of their own: the clean-up then runs in an ordinary thread, free to
// allocate and to use the clock, while the run's thread, never interrupted,
// waits wherever it is (in an open() of a named pipe, say) until the
// process ends.
void InstallInterruptHandler(InterruptHandler handler) {
  // Stored first, since the signal thread may need it as soon as it starts.
  SetInterruptHandler(handler);
  sigset_t taken;
  ::sigemptyset(&taken);
  for (int signal : kInterruptSignals) {
    struct sigaction now;
    // A signal the program was started with ignored, as nohup does with SIGHUP, is left out and
    // stays ignored.
    if (::sigaction(signal, nullptr, &now) == 0 && now.sa_handler != SIG_IGN) ::sigaddset(&taken, signal);
  }
  ::pthread_sigmask(SIG_BLOCK, &taken, nullptr);
  try {
    // The thread inherits the blocked signals, as sigwait needs. Threads started before this call
    // would not have them blocked, so install the handler before starting any.
    std::thread(TakeSignals, taken).detach();
  } catch (const std::system_error&) {
    // No thread to take them: the signals end the program the host's way,
    // as they did before.
    ::pthread_sigmask(SIG_UNBLOCK, &taken, nullptr);
  }
}

void EndProcess(int status) { ::_exit(status); }

void RemoveHostFile(const std::string& hostPath) { ::unlink(hostPath.c_str()); }

}  // namespace wirepost::host
