#include "netmail/publication.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <utility>

#include "host/fatal_error.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kTempExtension = ".TMP";
constexpr std::string_view kMessageExtension = ".MSG";
constexpr std::string_view kLowerMessageExtension = ".msg";
constexpr std::size_t kMostDigits = 10;

// The number of a name that the writer gives: digits without a leading
// zero, then ".MSG" in any case. The name is taken apart in place: a
// directory may hold thousands.
std::optional<std::uint64_t> MessageNumberOf(std::string_view name) {
  std::size_t dot = name.find('.');
  if (dot == std::string_view::npos || name.size() - dot != kMessageExtension.size() ||
      !std::equal(kMessageExtension.begin(), kMessageExtension.end(),
                  name.begin() + static_cast<std::ptrdiff_t>(dot),
                  [](char want, char c) { return AsciiUpper(c) == want; })) {
    return std::nullopt;
  }
  std::string_view stem = name.substr(0, dot);
  if (stem.empty() || stem.size() > kMostDigits || stem[0] == '0' ||
      !std::all_of(stem.begin(), stem.end(), [](char c) { return IsAsciiDigit(c); })) {
    return std::nullopt;
  }
  std::uint64_t number = 0;
  for (char c : stem) number = number * 10 + static_cast<std::uint64_t>(c - '0');
  return number;
}

std::vector<std::uint64_t> SortedMessageNumbers(const std::vector<std::string>& names) {
  std::vector<std::uint64_t> numbers;
  numbers.reserve(names.size());
  for (std::string_view name : names) {
    if (std::optional<std::uint64_t> number = MessageNumberOf(name)) numbers.push_back(*number);
  }
  std::sort(numbers.begin(), numbers.end());
  return numbers;
}

// Moves candidate past every number of taken[next..] that lies in its run of
// 50, and next past the numbers that can no longer matter. The candidate
// only grows, so a search can go on from where the last one stopped.
// REQUIRES: taken is sorted, and taken[0..next) are all below candidate.
void PassTakenNumbers(const std::vector<std::uint64_t>& taken, std::size_t& next, std::uint64_t& candidate) {
  for (; next < taken.size() && taken[next] < candidate + kFreeRunLength; ++next) {
    if (taken[next] >= candidate) candidate = taken[next] + 1;
  }
}

std::uint32_t CheckedMessageNumber(std::uint64_t number) {
  if (number > std::numeric_limits<std::uint32_t>::max()) RunTimeErrorExit(err::kOverflow, "no free message number");
  return static_cast<std::uint32_t>(number);
}

}  // namespace

PendingFile::PendingFile(std::string_view directory, std::string_view prefix) : directory_(directory) {
  for (unsigned n = 1;; ++n) {
    name_ = directory_ + "\\" + std::string(prefix) + std::to_string(n) + std::string(kTempExtension);
    // Registered before it is made, so that an interrupt finds it however
    // soon it comes; for a name that turns out taken, only for a moment.
    host::RemoveOnInterrupt(name_, false);
    try {
      file_ = host::File::CreateHeld(name_);
      return;
    } catch (const FatalError& e) {
      host::ForgetOnInterrupt(name_);
      if (e.number() != err::kFileAlreadyExists) throw;
    }
  }
}

PendingFile::~PendingFile() {
  if (published_) return;
  file_ = host::File();  // closed first: a host that keeps open files cannot delete them
  host::DeleteFile(name_);
  host::ForgetOnInterrupt(name_);
}

std::string PendingFile::Publish(const std::function<std::string()>& nameFor) {
  std::string final = PublishInGroup(nameFor);
  host::FlushDirectory(directory_);
  return final;
}

std::string PendingFile::PublishInGroup(const std::function<std::string()>& nameFor) {
  file_.Flush();
  // Renamed while still held: another program's clean-up takes a pending
  // file that nobody holds for one a killed run left, and would remove a
  // whole one between a close and the rename. Both hosts rename open files.
  // Another program may take the name between the choice and the rename;
  // then the choice is made again.
  std::string final;
  do {
    final = nameFor();
  } while (!host::RenameNoReplace(name_, final));
  published_ = true;
  host::ForgetOnInterrupt(name_);
  file_.Close();
  return final;
}

void RemoveAbandonedPendingFiles(std::string_view directory, std::string_view prefix) {
  std::vector<std::string> names;
  try {
    names = host::ListDirectory(directory);
  } catch (const FatalError& e) {
    if (e.number() == err::kPathNotFound) return;
    throw;
  }
  for (std::string_view name : names) {
    // The names PendingFile gives: the prefix, digits, the extension.
    if (name.size() <= prefix.size() + kTempExtension.size() ||
        AsciiUpper(name.substr(0, prefix.size())) != AsciiUpper(prefix) ||
        AsciiUpper(name.substr(name.size() - kTempExtension.size())) != kTempExtension) {
      continue;
    }
    std::string_view number = name.substr(prefix.size(), name.size() - prefix.size() - kTempExtension.size());
    if (!std::all_of(number.begin(), number.end(), [](char c) { return IsAsciiDigit(c); })) continue;
    host::DeleteIfNotHeld(std::string(directory) + "\\" + std::string(name));
  }
}

std::uint32_t FreeMessageNumber(const std::vector<std::string>& names, std::uint32_t first) {
  std::vector<std::uint64_t> taken = SortedMessageNumbers(names);
  std::size_t next = 0;
  std::uint64_t candidate = first;
  PassTakenNumbers(taken, next, candidate);
  return CheckedMessageNumber(candidate);
}

std::uint32_t FindFreeMessageNumber(std::string_view directory, std::uint32_t first) {
  return FreeMessageNumber(host::ListDirectory(directory), first);
}

MessageNumbers::MessageNumbers(std::string directory, std::uint32_t first, bool lowerCase)
    : directory_(std::move(directory)),
      extension_(lowerCase ? kLowerMessageExtension : kMessageExtension),
      candidate_(first),
      probes_(kFreeRunLength) {}

std::uint32_t MessageNumbers::FindFreeMessageNumber() {
  if (!listed_) {
    taken_ = SortedMessageNumbers(host::ListDirectory(directory_));
    listed_ = true;
  }
  do {
    PassTakenNumbers(taken_, nextTaken_, candidate_);
  } while (WindowTaken());
  std::uint32_t number = CheckedMessageNumber(candidate_);
  ++candidate_;
  return number;
}

bool MessageNumbers::WindowTaken() {
  for (std::uint32_t k = 0; k < kFreeRunLength; ++k) {
    probes_[k] = std::to_string(candidate_ + k);
    probes_[k] += extension_;
  }
  std::vector<bool> exist = host::EntriesExist(directory_, probes_);
  // From the top: the highest name found moves the candidate furthest.
  for (std::uint32_t k = kFreeRunLength; k-- > 0;) {
    if (exist[k]) {
      candidate_ += k + 1;
      return true;
    }
  }
  return false;
}

std::string MessageFileName(std::string_view directory, std::uint32_t number, bool lowerCase) {
  return std::string(directory) + "\\" + std::to_string(number) + (lowerCase ? ".msg" : ".MSG");
}

}  // namespace wirepost
