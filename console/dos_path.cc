/*
 * Turns a DOS path into a host path: backslashes become slashes, a drive letter or leading slash
 * selects a root from the installed drive map, and the components are then added one at a time,
 * matched to existing names whatever their case. The map is shared by the whole process, so it has
 * to be installed before paths that need it are resolved.
 */
#include "console/dos_path.h"

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <vector>

#include "console/fatal_error.h"
#include "console/text.h"

namespace wirepost::host {
namespace {

DriveMap& Installed() {
  static DriveMap map;
  return map;
}

[[noreturn]] void UnmappedDrive(char drive, std::string_view dosPath) {
  RunTimeErrorExit(err::kPathNotFound,
                   std::string("drive ") + drive + ": is not mapped (path " +
                       std::string(dosPath) + "); add the line \"" + drive +
                       " = <host directory>\" to the [Drives] section of WIREPOST.INI");
}

// The existing name in directory dir that equals name ignoring ASCII case, or
// name itself when there is none.
bool EqualIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  }
  return true;
}

std::string MatchComponent(const std::filesystem::path& dir, const std::string& name) {
  std::error_code ec;
  // An exact match wins, and the directory is searched only without one.
  if (std::filesystem::exists(dir / name, ec)) return name;
  std::vector<std::string> matches;
  // An unreadable or absent directory sets ec, which ends the loop at once and leaves the name as
  // given.
  std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
  for (; !ec && it != std::filesystem::directory_iterator(); it.increment(ec)) {
    const std::string& entry = it->path().native();
    std::string_view base = std::string_view(entry).substr(entry.rfind('/') + 1);
    if (EqualIgnoringCase(base, name)) matches.emplace_back(base);
  }
  if (matches.empty()) return name;
  // Directory order is not fixed, so the smallest name in byte order is taken: of TIPS and Tips,
  // TIPS.
  return *std::min_element(matches.begin(), matches.end());
}

}  // namespace

bool DriveMap::Empty() const {
  return std::none_of(roots.begin(), roots.end(), [](const auto& r) { return r.has_value(); });
}

void InstallDriveMap(DriveMap map) { Installed() = std::move(map); }
const DriveMap& InstalledDriveMap() { return Installed(); }

std::string ResolveDosPath(std::string_view dosPath, bool matchLast) {
  std::string path(dosPath);
  std::replace(path.begin(), path.end(), '\\', '/');

  std::filesystem::path base;
  std::string_view rest = path;
  const DriveMap& drives = Installed();
  if (rest.size() >= 2 && rest[1] == ':' && IsAsciiLetter(rest[0])) {
    char drive = AsciiUpper(rest[0]);
    const auto& root = drives.roots[drive - 'A'];
    if (!root) UnmappedDrive(drive, dosPath);
    base = *root;
    rest.remove_prefix(2);
  } else if (!rest.empty() && rest[0] == '/') {
    // With no drives mapped, a leading slash is the host's own root; otherwise it means drive C.
    if (drives.Empty()) {
      base = "/";
    } else {
      const auto& root = drives.roots['C' - 'A'];
      if (!root) UnmappedDrive('C', dosPath);
      base = *root;
    }
  }

  std::filesystem::path result = base;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string component(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
    // Skips the empty piece before a leading slash, so C:\TIPS and C:TIPS give the same result.
    if (component.empty()) continue;
    bool last = rest.empty();
    // Without matchLast the final name stays as written, while the directories before it are still
    // matched.
    if (component != "." && component != ".." && (matchLast || !last)) {
      component = MatchComponent(result, component);
    }
    result /= component;
  }
  return result.empty() ? std::string(".") : result.string();
}

}  // namespace wirepost::host
