/*
 * Turns a DOS path into a host path. ResolveDosPath first picks a base from the drive letter or
 * leading slash, using the one installed DriveMap, then adds the components from left to right.
 * Each is matched without regard to case in the directory resolved so far, so InstallDriveMap must
 * run before paths that rely on its drives are resolved.
 */
#include "host/dos_path.h"

#include <algorithm>
#include <vector>

#include "host/fatal_error.h"
#include "host/host_native.h"
#include "host/text.h"

namespace wirepost::host {
namespace {

DriveMap& Installed() {
  static DriveMap map;
  return map;
}

constexpr std::string_view kHostPathPrefix = "\\\\?\\";

[[noreturn]] void UnmappedDrive(char drive, std::string_view dosPath) {
  RunTimeErrorExit(err::kPathNotFound,
                   std::string("drive ") + drive + ": is not mapped (path " +
                       std::string(dosPath) + "); add the line \"" + drive +
                       " = <host directory>\" to the [Drives] section of WIREPOST.INI");
}

// An empty dir adds no separator, which keeps a relative path relative.
std::string Join(const std::string& dir, const std::string& name) {
  if (dir.empty()) return name;
  char last = dir.back();
  if (last == '/' || last == kHostSeparator) return dir + name;
  return dir + kHostSeparator + name;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

// The existing name in directory dir that equals name ignoring ASCII case, or
// name itself when there is none.
std::string MatchComponent(const std::string& dir, const std::string& name) {
  // An exact match wins and saves listing the directory.
  if (HostPathExists(Join(dir, name))) return name;
  std::vector<std::string> matches;
  for (std::string& entry : HostDirectoryNames(dir)) {
    if (EqualIgnoringCase(entry, name)) matches.push_back(std::move(entry));
  }
  if (matches.empty()) return name;
  // The smallest in byte order, so the choice doesn't hang on the listing's order: of README and
  // Readme it is README.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool DriveMap::Empty() const {
  return std::none_of(roots.begin(), roots.end(), [](const auto& r) { return r.has_value(); });
}

// Marks a path as already the host's; ResolveDosPath takes the prefix off again and changes
// nothing else.
std::string HostPathName(std::string_view hostPath) { return std::string(kHostPathPrefix) + std::string(hostPath); }

bool IsHostPathName(std::string_view name) { return name.starts_with(kHostPathPrefix); }

void InstallDriveMap(DriveMap map) { Installed() = std::move(map); }
const DriveMap& InstalledDriveMap() { return Installed(); }

// With matchLast false the last component keeps the caller's spelling, even if a name in other
// case exists.
std::string ResolveDosPath(std::string_view dosPath, bool matchLast) {
  if (IsHostPathName(dosPath)) return std::string(dosPath.substr(kHostPathPrefix.size()));
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::string base;
  std::string_view rest = path;
  const DriveMap& drives = Installed();
  if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
    char drive = AsciiUpper(rest[0]);
    const auto& root = drives.roots[drive - 'A'];
    std::optional<std::string> unmapped = root ? std::nullopt : UnmappedDriveRoot(drive);
    if (!root && !unmapped) UnmappedDrive(drive, dosPath);
    base = root ? *root : *unmapped;
    // What follows the colon starts at the drive's root with or without a slash: D:FILE and
    // D:\FILE give the same path.
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    // A rooted path without a drive means the host's root while no drive is mapped. Once one is,
    // it means C:, so a map with only D: ends in the error.
    if (drives.Empty()) {
      base = HostRootPath();
    } else {
      const auto& root = drives.roots['C' - 'A'];
      if (!root) UnmappedDrive('C', dosPath);
      base = *root;
    }
  }

  std::string result = base;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string component(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Passes over the leading slash and doubled ones.
    if (component.empty()) continue;
    bool last = rest.empty();
    if (component != "." && component != ".." && (matchLast || !last)) {
      component = MatchComponent(result, component);
    }
    result = Join(result, component);
  }
  return result.empty() ? std::string(".") : result;
}

}  // namespace wirepost::host
