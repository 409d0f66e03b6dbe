#include "testing/run_program.h"

#include <windows.h>

#include <cstdio>
#include <cwctype>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <stdexcept>
#include <system_error>

#include "host/windows_text.h"
#include "tools/fixtures/files.h"

namespace wirepost::testing {
namespace {

std::wstring Wide(const std::string& utf8) {
  std::optional<std::wstring> wide = host::WideFromUtf8(utf8);
  if (!wide) throw std::invalid_argument("not UTF-8: " + utf8);
  return *wide;
}

// One argument as the C runtime's command-line parser splits it back out:
// quoted when it is empty or holds blanks or quotes, a quote escaped by a
// backslash, and backslashes doubled where a quote follows them.
void AppendQuoted(std::wstring& line, const std::wstring& arg) {
  if (!line.empty()) line += L' ';
  if (!arg.empty() && arg.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += arg;
    return;
  }
  line += L'"';
  std::size_t backslashes = 0;
  for (wchar_t c : arg) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    line.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  line.append(2 * backslashes, L'\\');
  line += L'"';
}

std::wstring CommandLine(const std::string& exe, const std::vector<std::string>& args) {
  std::wstring line;
  AppendQuoted(line, Wide(exe));
  for (const std::string& a : args) AppendQuoted(line, Wide(a));
  return line;
}

bool SameName(const std::wstring& a, const std::wstring& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::towupper(a[i]) != std::towupper(b[i])) return false;
  }
  return true;
}

// The test's own environment with the overrides put in: a Windows child gets
// a whole new block or none, never single changes. Names are case-insensitive
// there; the drive entries ("=C:=C:\...") begin with their "=".
std::wstring EnvironmentBlock(const std::vector<std::pair<std::string, std::string>>& overrides) {
  std::vector<std::wstring> entries;
  if (wchar_t* strings = ::GetEnvironmentStringsW()) {
    for (const wchar_t* p = strings; *p != L'\0'; p += entries.back().size() + 1) entries.emplace_back(p);
    ::FreeEnvironmentStringsW(strings);
  }
  auto nameOf = [](const std::wstring& entry) { return entry.substr(0, entry.find(L'=', 1)); };
  for (const auto& [name, value] : overrides) {
    std::wstring wideName = Wide(name);
    std::wstring entry = wideName + L"=" + Wide(value);
    bool replaced = false;
    for (std::wstring& e : entries) {
      if (SameName(nameOf(e), wideName)) {
        e = entry;
        replaced = true;
      }
    }
    if (!replaced) entries.push_back(entry);
  }
  std::wstring block;
  for (const std::wstring& e : entries) block += e + L'\0';
  block += L'\0';
  return block;
}

class Handle {
 public:
  explicit Handle(HANDLE h = INVALID_HANDLE_VALUE) : h_(h) {}
  ~Handle() {
    if (valid()) ::CloseHandle(h_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  bool valid() const { return h_ != INVALID_HANDLE_VALUE && h_ != nullptr; }
  HANDLE get() const { return h_; }

 private:
  HANDLE h_;
};

HANDLE OpenInheritable(const wchar_t* name, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return ::CreateFileW(name, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                       &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

constexpr int kStartAttempts = 4;

// A start that failed: waiting for it gives 127 at once, as for a failed exec.
constexpr std::intptr_t kFailedStart = -127;
// Says why on the test's standard error, where ctest shows it with the test.
StartedProgram FailedStart(const char* step) {
  std::fprintf(stderr, "cannot start the program: %s failed with Windows error %lu\n", step,
               static_cast<unsigned long>(::GetLastError()));
  return {kFailedStart};
}

// Wine signals a process that has ended a little before the child's handles
// are closed (tens of milliseconds), and so before its working directory may
// be removed, which is what a test does next. Windows closes them first. So
// the wait goes on until the directory can be opened for deletion; the test's
// own working directory never can be, and is not waited for.
std::mutex workDirsLock;
std::map<std::intptr_t, std::filesystem::path> workDirs;

void Remember(StartedProgram program, const std::filesystem::path& workDir) {
  std::lock_guard<std::mutex> hold(workDirsLock);
  workDirs[program.handle] = workDir;
}

void WaitUntilWorkDirIsFree(StartedProgram program) {
  std::filesystem::path workDir;
  {
    std::lock_guard<std::mutex> hold(workDirsLock);
    auto it = workDirs.find(program.handle);
    if (it == workDirs.end()) return;
    workDir = it->second;
    workDirs.erase(it);
  }
  std::error_code ignored;
  if (std::filesystem::equivalent(workDir, std::filesystem::current_path(), ignored)) return;
  // Bounded, for a directory that something else holds: the test then fails
  // on it as it would have.
  for (int attempt = 0; attempt < 5000; ++attempt) {
    HANDLE directory = ::CreateFileW(workDir.c_str(), DELETE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (directory != INVALID_HANDLE_VALUE) {
      ::CloseHandle(directory);
      return;
    }
    if (::GetLastError() != ERROR_SHARING_VIOLATION) return;
    ::Sleep(1);
  }
}

StartedProgram Start(const std::string& exe, const std::filesystem::path& workDir, const ProgramOptions& options,
                     const std::filesystem::path& stderrPath) {
  if (options.inChild) throw std::invalid_argument("ProgramOptions::inChild is POSIX only");
  if (!options.inputFile.empty()) throw std::invalid_argument("ProgramOptions::inputFile is POSIX only");
  Handle null(OpenInheritable(L"NUL", OPEN_EXISTING));
  Handle err(stderrPath.empty() ? INVALID_HANDLE_VALUE : OpenInheritable(stderrPath.c_str(), CREATE_ALWAYS));
  if (!null.valid()) return FailedStart("opening NUL");
  if (!stderrPath.empty() && !err.valid()) return FailedStart("creating the standard error file");

  // Only these are passed on: a handle the test holds open (a file it writes
  // meanwhile) must not stay open in the child.
  HANDLE inherited[] = {null.get(), err.valid() ? err.get() : null.get()};
  SIZE_T attributesSize = 0;
  ::InitializeProcThreadAttributeList(nullptr, 1, 0, &attributesSize);
  std::vector<char> attributesBuffer(attributesSize);
  auto attributes = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(attributesBuffer.data());
  if (!::InitializeProcThreadAttributeList(attributes, 1, 0, &attributesSize)) {
    return FailedStart("InitializeProcThreadAttributeList");
  }
  bool listed = ::UpdateProcThreadAttribute(attributes, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited,
                                            (err.valid() ? 2 : 1) * sizeof(HANDLE), nullptr, nullptr);

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = null.get();
  startup.StartupInfo.hStdOutput = null.get();
  startup.StartupInfo.hStdError = err.valid() ? err.get() : null.get();
  startup.lpAttributeList = listed ? attributes : nullptr;

  std::wstring application = Wide(exe);
  std::wstring commandLine = CommandLine(exe, options.args);
  std::wstring environment = EnvironmentBlock(options.environment);
  std::wstring directory = workDir.wstring();
  PROCESS_INFORMATION process{};
  BOOL started = FALSE;
  // Wine's CreateProcessW waits until the new process has set itself up, and
  // under load that set-up now and then fails before the program's own code
  // has started: the call then answers ERROR_INTERNAL_ERROR, which Windows
  // does not give for a start. Nothing of the program ran, so it is started
  // again, and each retry is reported. Any other failure, or a program that
  // ran and failed, counts as it is.
  for (int attempt = 1; attempt <= kStartAttempts; ++attempt) {
    started = ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                               CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW |
                                   (listed ? EXTENDED_STARTUPINFO_PRESENT : 0),
                               environment.data(), directory.c_str(), &startup.StartupInfo, &process);
    if (started || ::GetLastError() != ERROR_INTERNAL_ERROR || attempt == kStartAttempts) break;
    std::fprintf(stderr, "the program's set-up died before it ran (Windows error 1359); starting it again\n");
    ::Sleep(50 * attempt);
  }
  if (!started) {
    StartedProgram failed = FailedStart("CreateProcessW");
    ::DeleteProcThreadAttributeList(attributes);
    return failed;
  }
  ::DeleteProcThreadAttributeList(attributes);
  ::CloseHandle(process.hThread);
  StartedProgram program{reinterpret_cast<std::intptr_t>(process.hProcess)};
  Remember(program, workDir);
  return program;
}

// Exit codes from 0xC0000000 up are NTSTATUS values of a process that the
// system ended (an access violation, a stack overflow): read as a signed
// number they are negative, as a signal is in the POSIX status.
int StatusOf(DWORD code) {
  return code >= 0xC0000000u ? static_cast<int>(static_cast<std::int32_t>(code)) : static_cast<int>(code);
}

}  // namespace

int WaitForProgram(StartedProgram program) {
  if (program.handle == kFailedStart) return 127;
  HANDLE process = reinterpret_cast<HANDLE>(program.handle);
  ::WaitForSingleObject(process, INFINITE);
  DWORD code = 0;
  BOOL known = ::GetExitCodeProcess(process, &code);
  ::CloseHandle(process);
  WaitUntilWorkDirIsFree(program);
  return known ? StatusOf(code) : 127;
}

std::optional<int> StatusIfEnded(StartedProgram program) {
  if (program.handle == kFailedStart) return 127;
  if (::WaitForSingleObject(reinterpret_cast<HANDLE>(program.handle), 0) == WAIT_TIMEOUT) return std::nullopt;
  return WaitForProgram(program);
}

StartedProgram StartProgram(const std::string& exe, const std::filesystem::path& workDir,
                            const ProgramOptions& options) {
  return Start(exe, workDir, options, {});
}

ProgramOutcome RunProgram(const std::string& exe, const std::filesystem::path& workDir,
                          const ProgramOptions& options) {
  // Outside the working directory, so that the run's own files are all it holds.
  std::random_device seed;
  std::filesystem::path stderrPath =
      std::filesystem::temp_directory_path() / ("wirepost-stderr-" + std::to_string(seed()) + std::to_string(seed()));
  ProgramOutcome outcome;
  outcome.status = WaitForProgram(Start(exe, workDir, options, stderrPath));
  std::error_code ignored;
  if (std::filesystem::exists(stderrPath, ignored)) {
    outcome.stderrText = fixtures::ReadBytes(stderrPath);
    std::filesystem::remove(stderrPath, ignored);
  }
  return outcome;
}

}  // namespace wirepost::testing
