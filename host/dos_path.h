// DOS paths on the host. The BBS runs as a DOS program (in DOSBox, dosemu, ...)
// on the same disk, so configured directories and the paths the BBS stores in
// its own files are DOS paths. This is the one place that turns them into host
// paths:
//   - "\" and "/" both separate directories;
//   - a leading drive letter "X:" is replaced by the host directory mapped to X
//     (the [Drives] section of WIREPOST.INI); an unmapped drive is the host's
//     own drive of that letter on a host that has drive letters (Windows),
//     and error 76 on one that has not;
//   - "X:NAME" (drive-relative) is taken from the root of X;
//   - a path that begins with "\" is on the current drive: drive C when drives
//     are mapped (the drive DOSBox and dosemu start on), the host's root
//     directory (of the current drive, on Windows) when none are;
//   - any other path is relative to the working directory;
//   - a name made by HostPathName (it begins with "\\?\") is a host path that
//     the mail system or the sysop's shell gave: it is used as it stands.
// Names are matched case-insensitively, one component at a time, when the
// exact name does not exist (as DOSBox does): of several matches the one in
// exact case wins, else the first in byte order.
#ifndef WIREPOST_HOST_DOS_PATH_H_
#define WIREPOST_HOST_DOS_PATH_H_

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace wirepost::host {

// Host directory of each drive letter A..Z; none mapped by default.
struct DriveMap {
  std::array<std::optional<std::string>, 26> roots;
  bool Empty() const;
};

// A host path (a Maildir, a directory from the command line) as a name that
// every operation of the host layer takes unchanged: no drive, no case
// matching, no cut to the DOS length.
std::string HostPathName(std::string_view hostPath);
bool IsHostPathName(std::string_view name);

// Installed once at start-up, before any file is opened.
void InstallDriveMap(DriveMap map);
const DriveMap& InstalledDriveMap();

// The host path for a DOS path. Components that exist under another case are
// replaced by their existing names; components that do not exist are kept as
// given (so a new file is created under the name the program gives it).
// Throws error 76 for a drive that is neither mapped nor the host's own.
//
// A name that is about to be created where nothing may be replaced (a new
// file, a rename's target) needs no search for its last component: pass
// matchLast false, and a crowded directory is not read for it.
std::string ResolveDosPath(std::string_view dosPath, bool matchLast = true);

}  // namespace wirepost::host

#endif  // WIREPOST_HOST_DOS_PATH_H_
