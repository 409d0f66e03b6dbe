#include "netmail/publication.h"

#include <algorithm>
#include <limits>

#include "host/fatal_error.h"
#include "host/text.h"

namespace wirepost {
namespace {

constexpr std::string_view kTempExtension = ".TMP";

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
  file_.Flush();
  file_.Close();
  // Another program may take the name between the choice and the rename;
  // then the choice is made again.
  std::string final;
  do {
    final = nameFor();
  } while (!host::RenameNoReplace(name_, final));
  published_ = true;
  host::ForgetOnInterrupt(name_);
  host::FlushDirectory(directory_);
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
  constexpr std::size_t kMostDigits = 10;
  constexpr std::string_view kExtension = ".MSG";
  // Every export looks at every name in a directory that may hold
  // thousands: the names are taken apart in place, without copies.
  std::vector<std::uint64_t> taken;
  taken.reserve(names.size());
  for (std::string_view name : names) {
    std::size_t dot = name.find('.');
    if (dot == std::string_view::npos || name.size() - dot != kExtension.size() ||
        !std::equal(kExtension.begin(), kExtension.end(), name.begin() + static_cast<std::ptrdiff_t>(dot),
                    [](char want, char c) { return AsciiUpper(c) == want; })) {
      continue;
    }
    std::string_view stem = name.substr(0, dot);
    // Only the names that the writer gives: digits without a leading zero.
    if (stem.empty() || stem.size() > kMostDigits || stem[0] == '0' ||
        !std::all_of(stem.begin(), stem.end(), [](char c) { return IsAsciiDigit(c); })) {
      continue;
    }
    std::uint64_t number = 0;
    for (char c : stem) number = number * 10 + static_cast<std::uint64_t>(c - '0');
    taken.push_back(number);
  }
  std::sort(taken.begin(), taken.end());
  std::uint64_t candidate = first;
  for (std::uint64_t n : taken) {
    if (n >= candidate && n < candidate + kFreeRunLength) candidate = n + 1;
  }
  if (candidate > std::numeric_limits<std::uint32_t>::max()) RunTimeErrorExit(err::kOverflow, "no free message number");
  return static_cast<std::uint32_t>(candidate);
}

std::uint32_t FindFreeMessageNumber(std::string_view directory, std::uint32_t first) {
  return FreeMessageNumber(host::ListDirectory(directory), first);
}

std::string MessageFileName(std::string_view directory, std::uint32_t number, bool lowerCase) {
  return std::string(directory) + "\\" + std::to_string(number) + (lowerCase ? ".msg" : ".MSG");
}

}  // namespace wirepost
