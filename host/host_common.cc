// The parts of the host layer that are the same on every host: what uses
// only the File interface, and the clean-up of an interrupted run, which
// each host's signal thread or console handler starts.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

#include "host/dos_path.h"
#include "host/fatal_error.h"
#include "host/host.h"
#include "host/host_native.h"

namespace wirepost::host {
namespace {

// Large enough that a scan of a big log costs few reads, small enough that
// the block stays in the cache while its lines are taken apart.
constexpr std::size_t kLineChunk = 64 * 1024;
constexpr std::align_val_t kLineBlockAlignment{4096};
constexpr char kCtrlZ = 26;
constexpr std::size_t kDosNameLimit = 79;  // the 80-byte DOS name buffer

FaultHook& Hook() {
  static FaultHook hook = nullptr;
  return hook;
}

Clock& InstalledClockSlot() {
  static Clock clock = nullptr;
  return clock;
}

// The run's life as the interrupt sees it: running, being ended by an
// interrupt, or done with its work (an interrupt then comes too late). Only
// one of the last two can follow the first.
enum RunState : int { kRunning, kInterrupted, kEnded };
std::atomic<int> runState{kRunning};
std::atomic<InterruptHandler> interruptHandler{nullptr};
thread_local bool onInterruptThread = false;

// How long an interrupt lets a terminal write in progress finish.
constexpr auto kTerminalWriteWait = std::chrono::seconds(1);
constexpr int kParkedMilliseconds = 60 * 1000;

struct RemovedFile {
  std::string dosName;
  std::string hostPath;
};

// The registry of files to remove. The run's thread holds its lock only to
// change the list, never across a call that can wait, so the interrupt
// always gets it; the interrupt keeps it, so nothing is registered after.
std::mutex& RegistryLock() {
  static std::mutex lock;
  return lock;
}

std::vector<RemovedFile>& Registry() {
  static std::vector<RemovedFile> files;
  return files;
}

std::timed_mutex& TerminalLock() {
  static std::timed_mutex lock;
  return lock;
}

[[noreturn]] void Park() {
  for (;;) SleepMilliseconds(kParkedMilliseconds);
}

}  // namespace

File::~File() {
  if (handle_ != kNoHandle) CloseQuietly(handle_);
}

File::File(File&& other) noexcept
    : handle_(other.handle_),
      name_(std::move(other.name_)),
      appends_(other.appends_),
      writeRefusal_(other.writeRefusal_) {
  other.handle_ = kNoHandle;
}

File& File::operator=(File&& other) noexcept {
  if (this != &other) {
    if (handle_ != kNoHandle) CloseQuietly(handle_);
    handle_ = other.handle_;
    name_ = std::move(other.name_);
    appends_ = other.appends_;
    writeRefusal_ = other.writeRefusal_;
    other.handle_ = kNoHandle;
  }
  return *this;
}

File File::OpenSharedReadWrite(std::string_view dosName) {
  try {
    return Open(dosName, Access::kReadWrite, Sharing::kDenyNone, Disposition::kOpenOrCreate);
  } catch (const FatalError& e) {
    if (e.number() != err::kPermissionDenied) throw;
    File file = Open(dosName, Access::kRead, Sharing::kDenyNone, Disposition::kOpenExisting);
    // Without this a write would fail as a bad file number (52), hiding the
    // refusal the sysop has to fix.
    file.writeRefusal_ = kWriteRefused;
    return file;
  }
}

LineReader::LineReader(const File& file)
    : file_(file),
      block_(static_cast<std::uint8_t*>(::operator new[](kLineChunk, kLineBlockAlignment))) {}

void LineReader::BlockFree::operator()(std::uint8_t* block) const {
  ::operator delete[](block, kLineBlockAlignment);
}

bool LineReader::Fill() {
  if (ended_) return false;
  buffer_.erase(0, pos_);
  pos_ = 0;
  std::size_t n = file_.ReadAt(offset_, {block_.get(), kLineChunk});
  // Nothing after a Ctrl-Z is ever read: the text stops at it, so the
  // block does too, and the lines need no search for it.
  const void* ctrlZ = std::memchr(block_.get(), kCtrlZ, n);
  std::size_t kept = ctrlZ ? static_cast<std::size_t>(static_cast<const std::uint8_t*>(ctrlZ) - block_.get()) + 1 : n;
  buffer_.append(reinterpret_cast<const char*>(block_.get()), kept);
  offset_ += n;
  if (n == 0 || ctrlZ) ended_ = true;
  return n > 0;
}

bool LineReader::AtEnd() {
  if (pos_ >= buffer_.size() && !Fill()) return true;
  return buffer_[pos_] == kCtrlZ;
}

std::string LineReader::ReadLine() { return std::string(ReadLineView()); }

std::string_view LineReader::ReadLineView() {
  if (AtEnd()) RunTimeErrorExit(err::kInputPastEnd, "input past the end of " + file_.Name());
  std::size_t scanned = pos_;
  for (;;) {
    const void* lf = std::memchr(buffer_.data() + scanned, '\n', buffer_.size() - scanned);
    if (lf != nullptr) {
      std::size_t stop = static_cast<std::size_t>(static_cast<const char*>(lf) - buffer_.data());
      std::string_view line(buffer_.data() + pos_, stop - pos_);
      pos_ = stop + 1;
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      return line;
    }
    std::size_t searched = buffer_.size() - pos_;  // Fill() moves the text to pos_ 0
    if (!Fill()) {
      // Fill() keeps a Ctrl-Z only as the last byte.
      std::size_t end = buffer_.back() == kCtrlZ ? buffer_.size() - 1 : buffer_.size();
      std::string_view line(buffer_.data() + pos_, end - pos_);
      pos_ = end;  // a Ctrl-Z stays, so AtEnd() keeps saying so
      return line;
    }
    scanned = searched;
  }
}

std::string DosNameBuffer(std::string_view name) {
  std::string cut(IsHostPathName(name) ? name : name.substr(0, kDosNameLimit));
  return cut.substr(0, cut.find('\0'));
}

Fault BeforeFileOperation(FileOperation operation, std::string_view dosName) {
  StopIfInterrupted();
  if (onInterruptThread) return Fault::kNone;
  return Hook() == nullptr ? Fault::kNone : Hook()(operation, dosName);
}

void InstallFaultHook(FaultHook hook) { Hook() = hook; }

void InstallClock(Clock clock) { InstalledClockSlot() = clock; }

Clock InstalledClock() { return InstalledClockSlot(); }

void SetInterruptHandler(InterruptHandler handler) { interruptHandler = handler; }

bool TakeInterrupt() {
  onInterruptThread = true;
  int running = kRunning;
  return runState.compare_exchange_strong(running, kInterrupted);
}

bool InterruptTaken() { return runState == kInterrupted; }

void StopIfInterrupted() {
  if (runState == kInterrupted && !onInterruptThread) Park();
}

void EndInterruptedRun(const Interrupt& interrupt) {
  RegistryLock().lock();  // for good
  for (const RemovedFile& file : Registry()) RemoveHostFile(file.hostPath);
  // Taken for good too when it comes; a write that hangs is not waited for.
  (void)TerminalLock().try_lock_for(kTerminalWriteWait);
  InterruptHandler handler = interruptHandler;
  EndProcess(handler != nullptr ? handler(interrupt) : InterruptExitStatus(interrupt));
}

void RemoveOnInterrupt(std::string_view dosName, bool matchLast) {
  std::string hostPath;
  try {
    hostPath = ResolveDosPath(dosName, matchLast);
  } catch (const FatalError&) {
    return;  // a name that cannot be resolved cannot be made either
  }
  std::lock_guard<std::mutex> hold(RegistryLock());
  Registry().push_back({std::string(dosName), std::move(hostPath)});
}

void ForgetOnInterrupt(std::string_view dosName) {
  std::lock_guard<std::mutex> hold(RegistryLock());
  std::vector<RemovedFile>& files = Registry();
  auto found = std::find_if(files.begin(), files.end(),
                            [&](const RemovedFile& file) { return file.dosName == dosName; });
  if (found != files.end()) files.erase(found);
}

InterruptExclusion::InterruptExclusion() {
  TerminalLock().lock();
  // An interrupt that did not wait for this write's predecessor: the run's
  // thread writes nothing after its words.
  if (runState == kInterrupted && !onInterruptThread) {
    TerminalLock().unlock();
    Park();
  }
}

InterruptExclusion::~InterruptExclusion() { TerminalLock().unlock(); }

void EndOfRun() {
  int running = kRunning;
  if (!runState.compare_exchange_strong(running, kEnded) && running == kInterrupted) Park();
}

}  // namespace wirepost::host
