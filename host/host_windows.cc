// The host layer on Windows. Files are opened with CreateFileW: the BBS's own
// files deny-none (read, write and delete shared), as DOS SHARE opened them,
// so that a multi-node BBS under NTVDM or DOSBox keeps working beside us;
// ERRORS.LOG without sharing. No C runtime stream touches a file, so nothing
// is ever translated (no CR LF for LF, no stop at byte 26). Names are UTF-8
// inside the programs and converted to UTF-16 here, explicitly: the "A"
// functions would go through the ANSI code page.
#include <windows.h>
// windows.h names its own DeleteFile so; ours is the host layer's.
#undef DeleteFile
#undef CreateDirectory

#include <algorithm>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/host_native.h"
#include "host/windows_text.h"

namespace wirepost::host {
namespace {

// One ReadFile or WriteFile moves at most this much: their counts are 32-bit.
constexpr std::size_t kMostPerCall = 1u << 30;

HANDLE AsHandle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t FromHandle(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Not in every SDK's headers.
constexpr DWORD kErrorDiskQuotaExceeded = 1295;

bool IsDirectory(const std::wstring& path) {
  DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

// The one table from Windows errors to run-time error numbers. Windows tells
// a missing file (53) from a missing directory of its path (76) itself.
// Errors the table does not name get the number of the nearest DOS condition,
// and anything unknown is a path/file access error (75).
int ErrorNumberFor(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND: return err::kFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
    case ERROR_DIRECTORY: return err::kPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:  // another program holds it deny-write
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
    case ERROR_NETWORK_ACCESS_DENIED: return err::kPermissionDenied;
    case ERROR_HANDLE_DISK_FULL:
    case ERROR_DISK_FULL:
    case kErrorDiskQuotaExceeded: return err::kDiskFull;
    case ERROR_NOT_READY: return err::kDiskNotReady;
    case ERROR_CRC:
    case ERROR_SEEK:
    case ERROR_SECTOR_NOT_FOUND: return err::kDiskMediaError;
    case ERROR_WRITE_FAULT:
    case ERROR_READ_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE: return err::kDeviceIoError;
    case ERROR_TOO_MANY_OPEN_FILES: return err::kTooManyFiles;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_NO_UNICODE_TRANSLATION: return err::kBadFileName;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return err::kFileAlreadyExists;
    case ERROR_INVALID_HANDLE: return err::kBadFileNumber;
    case ERROR_DEV_NOT_EXIST:
    case ERROR_NOT_SUPPORTED: return err::kDeviceUnavailable;
    case ERROR_SEM_TIMEOUT: return err::kDeviceTimeout;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY: return err::kOutOfMemory;
    default: return err::kPathFileAccessError;
  }
}

std::string SystemMessage(DWORD error) {
  wchar_t* text = nullptr;
  DWORD n = ::FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::string message = n > 0 ? Utf8FromWide(std::wstring_view(text, n)) : std::string();
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' ||
                              message.back() == ' ' || message.back() == '.')) {
    message.pop_back();
  }
  return message + (message.empty() ? "" : " ") + "(Windows error " + std::to_string(error) + ")";
}

// Windows, and Wine more often, may say "file not found" where a directory
// of the path is missing; that is the missing directory's error, as on the
// other hosts.
bool ParentMissing(const std::string& hostPath) {
  std::size_t cut = hostPath.find_last_of("\\/");
  if (cut == std::string::npos) return false;
  std::string parent = hostPath.substr(0, cut + 1);  // "C:\" stays a root
  std::optional<std::wstring> wide = WideFromUtf8(parent);
  if (!wide) return false;
  DWORD attributes = ::GetFileAttributesW(wide->c_str());
  return attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

[[noreturn]] void Fail(DWORD error, const char* operation, const std::string& dosName,
                       const std::string& hostPath = {}) {
  if (error == ERROR_FILE_NOT_FOUND && !hostPath.empty() && ParentMissing(hostPath)) {
    error = ERROR_PATH_NOT_FOUND;
  }
  std::string detail = std::string(operation) + " " + dosName;
  if (!hostPath.empty() && hostPath != dosName) detail += " (" + hostPath + ")";
  detail += ": " + SystemMessage(error);
  RunTimeErrorExit(ErrorNumberFor(error), detail);
}

// A host path as Windows takes it; a name that is not UTF-8 (a code page 437
// byte from a BBS file, say) is a bad file name, as on a host that checks.
// A component longer than any Windows file system takes is a bad name, as
// ENAMETOOLONG is elsewhere; Windows itself may call it a missing file.
constexpr std::size_t kLongestComponent = 255;

std::wstring WidePath(const std::string& hostPath, const std::string& dosName) {
  std::optional<std::wstring> wide = WideFromUtf8(hostPath);
  if (!wide) Fail(ERROR_NO_UNICODE_TRANSLATION, "cannot use the name", dosName, hostPath);
  std::size_t start = 0;
  for (;;) {
    std::size_t end = wide->find_first_of(L"\\/", start);
    std::size_t length = (end == std::wstring::npos ? wide->size() : end) - start;
    if (length > kLongestComponent) Fail(ERROR_FILENAME_EXCED_RANGE, "cannot use the name", dosName, hostPath);
    if (end == std::wstring::npos) break;
    start = end + 1;
  }
  return *wide;
}

// The Windows error a test build wants this operation to fail with, or 0.
DWORD InjectedFault(FileOperation operation, std::string_view dosName) {
  switch (BeforeFileOperation(operation, dosName)) {
    case Fault::kNone: return 0;
    case Fault::kDiskFull: return ERROR_DISK_FULL;
    case Fault::kDeviceError: return ERROR_IO_DEVICE;
    case Fault::kAccessDenied: return ERROR_ACCESS_DENIED;
  }
  return 0;
}

OVERLAPPED At(std::uint64_t offset) {
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  at.OffsetHigh = static_cast<DWORD>(offset >> 32);
  return at;
}

// A held file carries an exclusive lock on one byte far past any data, so
// that the lock keeps nobody from reading what the file holds.
constexpr std::uint64_t kHeldLockOffset = std::uint64_t{1} << 62;
constexpr DWORD kHeldLockLength = 1;

// Tries to create a held file of this name before giving up: each retry
// needs another program's clean-up to have deleted the file between its
// creation and its lock.
constexpr int kHeldCreationTries = 100;

}  // namespace

File File::Open(std::string_view dosName, Access access, Sharing sharing,
                Disposition disposition) {
  std::string name(dosName);
  std::string hostPath = ResolveDosPath(name, disposition != Disposition::kCreateNew);
  std::wstring widePath = WidePath(hostPath, name);
  DWORD desired = 0;
  switch (access) {
    case Access::kRead: desired = GENERIC_READ; break;
    case Access::kWrite: desired = GENERIC_WRITE; break;
    case Access::kReadWrite: desired = GENERIC_READ | GENERIC_WRITE; break;
  }
  DWORD creation = OPEN_EXISTING;
  switch (disposition) {
    case Disposition::kOpenExisting: creation = OPEN_EXISTING; break;
    case Disposition::kOpenOrCreate:
    case Disposition::kAppend: creation = OPEN_ALWAYS; break;
    case Disposition::kCreateTruncate: creation = CREATE_ALWAYS; break;
    case Disposition::kCreateNew: creation = CREATE_NEW; break;
  }
  DWORD share = sharing == Sharing::kDenyNone
                    ? FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE
                    : 0;
  bool creates = disposition == Disposition::kCreateTruncate ||
                 disposition == Disposition::kAppend || disposition == Disposition::kCreateNew;
  if (DWORD fault = InjectedFault(creates ? FileOperation::kCreate : FileOperation::kOpen, name)) {
    Fail(fault, "cannot open", name, hostPath);
  }
  HANDLE handle = ::CreateFileW(widePath.c_str(), desired, share, nullptr, creation,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    // Windows refuses a directory opened as a file as access denied; it is
    // the directory-as-file error, as on the other hosts.
    if (error == ERROR_ACCESS_DENIED && IsDirectory(widePath)) {
      RunTimeErrorExit(err::kPathFileAccessError, "cannot open " + name + " (" + hostPath +
                                                      "): it is a directory");
    }
    Fail(error, "cannot open", name, hostPath);
  }
  File file(FromHandle(handle), std::move(name));
  file.appends_ = disposition == Disposition::kAppend;
  return file;
}

File File::CreateHeld(std::string_view dosName) {
  for (int tries = 1;; ++tries) {
    File file = Open(dosName, Access::kWrite, Sharing::kDenyNone, Disposition::kCreateNew);
    HANDLE handle = AsHandle(file.handle_);
    OVERLAPPED at = At(kHeldLockOffset);
    // A file system without locks: the file is written unheld, and
    // DeleteIfNotHeld, which cannot lock it either, leaves it alone.
    if (!::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK, 0, kHeldLockLength, 0, &at)) return file;
    // A clean-up that took the file for an abandoned one between its
    // creation and the lock has marked it for deletion; the name is free
    // once this handle goes.
    FILE_STANDARD_INFO info{};
    if (!::GetFileInformationByHandleEx(handle, FileStandardInfo, &info, sizeof info) || !info.DeletePending) {
      return file;
    }
    if (tries == kHeldCreationTries) Fail(ERROR_FILE_EXISTS, "cannot create", file.Name());
  }
}

std::uint64_t File::Size() const {
  LARGE_INTEGER size;
  if (!::GetFileSizeEx(AsHandle(handle_), &size)) Fail(::GetLastError(), "cannot read the size of", name_);
  return static_cast<std::uint64_t>(size.QuadPart);
}

std::size_t File::ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) const {
  if (DWORD fault = InjectedFault(FileOperation::kRead, name_)) Fail(fault, "cannot read", name_);
  std::size_t done = 0;
  while (done < out.size()) {
    OVERLAPPED at = At(offset + done);
    DWORD want = static_cast<DWORD>(std::min(out.size() - done, kMostPerCall));
    DWORD got = 0;
    if (!::ReadFile(AsHandle(handle_), out.data() + done, want, &got, &at)) {
      DWORD error = ::GetLastError();
      if (error == ERROR_HANDLE_EOF) break;
      Fail(error, "cannot read", name_);
    }
    if (got == 0) break;
    done += got;
  }
  return done;
}

void File::WriteByteAt(std::uint64_t offset, std::uint8_t value) {
  if (DWORD fault = InjectedFault(FileOperation::kWrite, name_)) Fail(fault, "cannot write", name_);
  RequireWritable();
  OVERLAPPED at = At(offset);
  DWORD written = 0;
  if (!::WriteFile(AsHandle(handle_), &value, 1, &written, &at)) {
    Fail(::GetLastError(), "cannot write", name_);
  }
  if (written != 1) Fail(ERROR_DISK_FULL, "cannot write", name_);
}

void File::Write(std::string_view bytes) {
  if (DWORD fault = InjectedFault(FileOperation::kWrite, name_)) Fail(fault, "cannot write", name_);
  RequireWritable();
  while (!bytes.empty()) {
    DWORD want = static_cast<DWORD>(std::min(bytes.size(), kMostPerCall));
    DWORD written = 0;
    // An offset of all ones is Windows' "at the end of the file", taken
    // afresh for each write, as O_APPEND does.
    OVERLAPPED atEnd = At(~std::uint64_t{0});
    if (!::WriteFile(AsHandle(handle_), bytes.data(), want, &written, appends_ ? &atEnd : nullptr)) {
      Fail(::GetLastError(), "cannot write", name_);
    }
    if (written == 0) Fail(ERROR_DISK_FULL, "cannot write", name_);
    bytes.remove_prefix(written);
  }
}

void File::RequireWritable() const {
  if (writeRefusal_ != 0) Fail(static_cast<DWORD>(writeRefusal_), "cannot write", name_);
}

void File::Flush() {
  if (DWORD fault = InjectedFault(FileOperation::kFlush, name_)) Fail(fault, "cannot flush", name_);
  if (!::FlushFileBuffers(AsHandle(handle_))) {
    DWORD error = ::GetLastError();
    // Devices and pipes cannot be flushed; there is nothing to lose there.
    if (error != ERROR_INVALID_FUNCTION && error != ERROR_INVALID_HANDLE) {
      Fail(error, "cannot flush", name_);
    }
  }
}

void File::Close() {
  if (handle_ == kNoHandle) return;
  HANDLE handle = AsHandle(handle_);
  handle_ = kNoHandle;
  if (!::CloseHandle(handle)) Fail(::GetLastError(), "cannot close", name_);
}

const char kHostSeparator = '\\';

const int kWriteRefused = ERROR_ACCESS_DENIED;

void CloseQuietly(std::intptr_t handle) { ::CloseHandle(AsHandle(handle)); }

std::optional<std::string> UnmappedDriveRoot(char drive) { return std::string(1, drive) + ":\\"; }

// The root of the current drive, which Windows resolves itself.
std::string HostRootPath() { return "\\"; }

bool HostPathExists(const std::string& hostPath) {
  std::optional<std::wstring> wide = WideFromUtf8(hostPath);
  return wide && ::GetFileAttributesW(wide->c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// Calls each name in the directory; false, with the error, when it cannot be
// read. An empty listing of a drive's root directory is not an error.
template <typename Each>
DWORD ForEachName(const std::wstring& directory, Each each) {
  std::wstring pattern = directory;
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW found;
  HANDLE find = ::FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (find == INVALID_HANDLE_VALUE) {
    DWORD error = ::GetLastError();
    return error == ERROR_FILE_NOT_FOUND ? 0 : error;
  }
  do {
    std::wstring_view name = found.cFileName;
    if (name != L"." && name != L"..") each(Utf8FromWide(name));
  } while (::FindNextFileW(find, &found));
  DWORD error = ::GetLastError();
  ::FindClose(find);
  return error == ERROR_NO_MORE_FILES ? 0 : error;
}

}  // namespace

std::vector<std::string> HostDirectoryNames(const std::string& hostDirectory) {
  std::vector<std::string> names;
  std::optional<std::wstring> wide = WideFromUtf8(hostDirectory.empty() ? "." : hostDirectory);
  if (wide) ForEachName(*wide, [&](std::string name) { names.push_back(std::move(name)); });
  return names;
}

bool FileExists(std::string_view dosName) {
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return false;
  try {
    std::optional<std::wstring> wide = WideFromUtf8(ResolveDosPath(name));
    if (!wide) return false;
    HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) return false;
    ::CloseHandle(handle);
    return !IsDirectory(*wide);
  } catch (const FatalError&) {
    return false;
  }
}

std::vector<bool> EntriesExist(std::string_view dosDirectory, const std::vector<std::string>& names) {
  std::vector<bool> exist(names.size(), false);
  std::optional<std::wstring> directory;
  try {
    directory = WideFromUtf8(ResolveDosPath(dosDirectory));
  } catch (const FatalError&) {
    return exist;
  }
  if (!directory) return exist;
  for (std::size_t i = 0; i < names.size(); ++i) {
    std::optional<std::wstring> name = WideFromUtf8(names[i]);
    // An empty name would test the directory itself.
    exist[i] = name && !name->empty() &&
               ::GetFileAttributesW((*directory + L"\\" + *name).c_str()) != INVALID_FILE_ATTRIBUTES;
  }
  return exist;
}

int DeleteFile(std::string_view dosName) {
  constexpr int kDosFileNotFound = 2, kDosPathNotFound = 3, kDosAccessDenied = 5,
                kDosGeneralFailure = 31;
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return kDosFileNotFound;
  std::optional<std::wstring> wide;
  try {
    wide = WideFromUtf8(ResolveDosPath(name));
  } catch (const FatalError&) {
    return kDosPathNotFound;
  }
  if (!wide) return kDosFileNotFound;
  if (IsDirectory(*wide)) return kDosAccessDenied;
  DWORD error = InjectedFault(FileOperation::kDelete, name);
  if (error == 0) {
    if (::DeleteFileW(wide->c_str())) return 0;
    error = ::GetLastError();
  }
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
      return ParentMissing(Utf8FromWide(*wide)) ? kDosPathNotFound : kDosFileNotFound;
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return kDosPathNotFound;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_WRITE_PROTECT: return kDosAccessDenied;
    default: return kDosGeneralFailure;
  }
}

bool DeleteIfNotHeld(std::string_view dosName) {
  std::string name = DosNameBuffer(dosName);
  if (name.empty()) return false;
  std::optional<std::wstring> wide;
  try {
    wide = WideFromUtf8(ResolveDosPath(name));
  } catch (const FatalError&) {
    return false;
  }
  if (!wide || InjectedFault(FileOperation::kDelete, name) != 0) return false;
  HANDLE handle = ::CreateFileW(wide->c_str(), GENERIC_READ | DELETE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION about;
  OVERLAPPED at = At(kHeldLockOffset);
  // Its one member is named after a macro of windows.h; set by position.
  FILE_DISPOSITION_INFO disposition{TRUE};
  // Marked for deletion through the handle that holds the lock, so that it
  // is this file, not one made meanwhile under its name, that goes.
  bool deleted = ::GetFileInformationByHandle(handle, &about) &&
                 (about.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) == 0 &&
                 ::LockFileEx(handle, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, kHeldLockLength, 0,
                              &at) &&
                 ::SetFileInformationByHandle(handle, FileDispositionInfo, &disposition, sizeof disposition);
  ::CloseHandle(handle);
  return deleted;
}

bool RenameNoReplace(std::string_view fromDosName, std::string_view toDosName) {
  std::string fromName(fromDosName);
  std::string from = ResolveDosPath(fromDosName);
  std::string to = ResolveDosPath(toDosName, false);
  if (DWORD fault = InjectedFault(FileOperation::kRename, fromDosName)) {
    Fail(fault, "cannot rename", fromName, from);
  }
  // Without MOVEFILE_REPLACE_EXISTING the move never replaces a file.
  if (::MoveFileExW(WidePath(from, fromName).c_str(), WidePath(to, std::string(toDosName)).c_str(),
                    MOVEFILE_WRITE_THROUGH)) {
    return true;
  }
  DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) return false;
  Fail(error, "cannot rename", fromName, from);
}

void RenameReplacing(std::string_view fromDosName, std::string_view toDosName) {
  std::string fromName(fromDosName);
  std::string from = ResolveDosPath(fromDosName);
  std::string to = ResolveDosPath(toDosName);
  if (DWORD fault = InjectedFault(FileOperation::kRename, fromDosName)) {
    Fail(fault, "cannot rename", fromName, from);
  }
  if (!::MoveFileExW(WidePath(from, fromName).c_str(), WidePath(to, std::string(toDosName)).c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    Fail(::GetLastError(), "cannot rename", fromName, from);
  }
}

std::vector<std::string> ListDirectory(std::string_view dosDirectory) {
  std::string directory(dosDirectory);
  std::string path = ResolveDosPath(dosDirectory);
  if (DWORD fault = InjectedFault(FileOperation::kOpen, dosDirectory)) {
    Fail(fault, "cannot list", directory, path);
  }
  std::vector<std::string> names;
  DWORD error = ForEachName(WidePath(path, directory),
                            [&](std::string name) { names.push_back(std::move(name)); });
  // A file where the directory should be: Windows says the directory name
  // is invalid, which is the missing directory's error.
  if (error != 0) Fail(error, "cannot list", directory, path);
  return names;
}

void FlushDirectory(std::string_view dosDirectory) {
  std::string directory(dosDirectory);
  std::string path = ResolveDosPath(dosDirectory);
  if (DWORD fault = InjectedFault(FileOperation::kFlush, dosDirectory)) {
    Fail(fault, "cannot flush", directory, path);
  }
  std::wstring wide = WidePath(path, directory);
  if (!IsDirectory(wide)) {
    DWORD attributes = ::GetFileAttributesW(wide.c_str());
    Fail(attributes == INVALID_FILE_ATTRIBUTES ? ::GetLastError() : ERROR_DIRECTORY, "cannot open",
         directory, path);
  }
  // NTFS journals its directories, so a rename is durable without this;
  // where the file system lets a directory be flushed (FAT), it is. A
  // refusal to open the directory for writing is not a failure of the run.
  HANDLE handle = ::CreateFileW(wide.c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return;
  ::FlushFileBuffers(handle);
  ::CloseHandle(handle);
}

void File::Lock() {
  // One byte far beyond any data, so that the lock, which Windows enforces,
  // never stands in the way of reading and writing the file itself.
  OVERLAPPED at{};
  at.Offset = 0xFFFFFFFEu;
  at.OffsetHigh = 0x7FFFFFFFu;
  if (!::LockFileEx(AsHandle(handle_), LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &at)) {
    Fail(::GetLastError(), "cannot lock", name_);
  }
}

void ChangeDirectory(std::string_view hostDirectory) {
  std::string path(hostDirectory);
  if (!::SetCurrentDirectoryW(WidePath(path, path).c_str())) {
    DWORD error = ::GetLastError();
    Fail(error == ERROR_FILE_NOT_FOUND ? ERROR_PATH_NOT_FOUND : error, "cannot change to", path);
  }
}

void CreateDirectory(std::string_view dosDirectory) {
  std::string directory(dosDirectory);
  std::string path = ResolveDosPath(dosDirectory);
  if (DWORD fault = InjectedFault(FileOperation::kCreate, dosDirectory)) {
    Fail(fault, "cannot create the directory", directory, path);
  }
  std::wstring wide = WidePath(path, directory);
  if (::CreateDirectoryW(wide.c_str(), nullptr)) return;
  DWORD error = ::GetLastError();
  if (error == ERROR_ALREADY_EXISTS && IsDirectory(wide)) return;
  Fail(error, "cannot create the directory", directory, path);
}

std::optional<std::string> ReadStandardInput(std::size_t limit) {
  constexpr DWORD kChunk = 64 * 1024;
  HANDLE in = ::GetStdHandle(STD_INPUT_HANDLE);
  std::string input;
  for (;;) {
    std::size_t at = input.size();
    input.resize(at + kChunk);
    DWORD n = 0;
    if (!::ReadFile(in, input.data() + at, kChunk, &n, nullptr)) {
      DWORD error = ::GetLastError();
      if (error != ERROR_BROKEN_PIPE && error != ERROR_HANDLE_EOF) Fail(error, "cannot read", "standard input");
      n = 0;
    }
    input.resize(at + n);
    if (input.size() > limit) return std::nullopt;
    if (n == 0) return input;
  }
}

void TouchFile(std::string_view dosName) {
  File file = File::Open(dosName, Access::kWrite, Sharing::kDenyNone, Disposition::kAppend);
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  if (!::SetFileTime(AsHandle(file.handle_), nullptr, &now, &now)) {
    Fail(::GetLastError(), "cannot touch", file.Name());
  }
  file.Close();
}

std::int64_t UnixTimeMilliseconds() {
  FILETIME now;
  ::GetSystemTimeAsFileTime(&now);
  // FILETIME counts 100 ns from 1601-01-01.
  constexpr std::int64_t kFrom1601To1970 = 11644473600LL * 10000000LL;
  std::int64_t ticks = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime);
  return (ticks - kFrom1601To1970) / 10000;
}

void SleepMilliseconds(int milliseconds) { ::Sleep(static_cast<DWORD>(milliseconds)); }

int UtcOffsetMinutes() {
  TIME_ZONE_INFORMATION zone;
  DWORD which = ::GetTimeZoneInformation(&zone);
  // Windows counts the bias the other way: UTC = local time + bias.
  long bias = zone.Bias;
  if (which == TIME_ZONE_ID_DAYLIGHT) bias += zone.DaylightBias;
  if (which == TIME_ZONE_ID_STANDARD) bias += zone.StandardBias;
  return static_cast<int>(-bias);
}

DateTime Now() {
  if (Clock clock = InstalledClock()) return clock();
  SYSTEMTIME t;
  ::GetLocalTime(&t);
  return {t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond};
}

// Windows has no such signal: a write into a closed pipe fails.
void IgnoreBrokenPipes() {}

bool StdoutIsTerminal() {
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
}

bool StderrSharesTerminal() {
  // A process has one console at most: both on a console is both on this one.
  DWORD mode;
  return ::GetConsoleMode(::GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0 &&
         ::GetConsoleMode(::GetStdHandle(STD_ERROR_HANDLE), &mode) != 0;
}

void WriteStderr(std::string_view text) {
  StopIfInterrupted();
  HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  if (err == nullptr || err == INVALID_HANDLE_VALUE) return;
  DWORD mode;
  if (::GetConsoleMode(err, &mode)) {
    // A console takes UTF-16; bytes would be shown in its code page.
    std::wstring wide = WideFromUtf8Lossy(text);
    DWORD written;
    ::WriteConsoleW(err, wide.data(), static_cast<DWORD>(wide.size()), &written, nullptr);
    return;
  }
  while (!text.empty()) {
    DWORD written = 0;
    if (!::WriteFile(err, text.data(), static_cast<DWORD>(std::min(text.size(), kMostPerCall)),
                     &written, nullptr) ||
        written == 0) {
      return;
    }
    text.remove_prefix(written);
  }
}

namespace {

// The console's events as the POSIX signals that stand for the same.
constexpr int kSighup = 1, kSigint = 2, kSigterm = 15;

// Windows calls this on a thread of its own for each event, while the run's
// thread goes on; the run's thread stops at its next host call.
BOOL WINAPI OnConsoleEvent(DWORD event) {
  Interrupt interrupt{};
  switch (event) {
    case CTRL_C_EVENT: interrupt = {kSigint, "Ctrl-C"}; break;
    case CTRL_BREAK_EVENT: interrupt = {kSigint, "Ctrl-Break"}; break;
    case CTRL_CLOSE_EVENT: interrupt = {kSighup, "console closed"}; break;
    case CTRL_LOGOFF_EVENT: interrupt = {kSigterm, "logoff"}; break;
    case CTRL_SHUTDOWN_EVENT: interrupt = {kSigterm, "shutdown"}; break;
    default: return FALSE;
  }
  if (!TakeInterrupt()) {
    // A second interrupt during the clean-up ends the program at once; one
    // after the run's end is ignored.
    if (InterruptTaken()) EndProcess(InterruptExitStatus(interrupt));
    return TRUE;
  }
  EndInterruptedRun(interrupt);
}

}  // namespace

void InstallInterruptHandler(InterruptHandler handler) {
  SetInterruptHandler(handler);
  ::SetConsoleCtrlHandler(OnConsoleEvent, TRUE);
}

// Not ExitProcess, which would run the DLLs' detach code beside a run's
// thread that may hold their locks.
void EndProcess(int status) {
  ::TerminateProcess(::GetCurrentProcess(), static_cast<UINT>(status));
  ::ExitProcess(static_cast<UINT>(status));
}

void RemoveHostFile(const std::string& hostPath) {
  if (std::optional<std::wstring> wide = WideFromUtf8(hostPath)) ::DeleteFileW(wide->c_str());
}

}  // namespace wirepost::host
