// Publishing a file whole into a directory that other programs take files
// from (a netmail or inbound directory): they must never see half a file. The
// file is written under a temporary name that no FidoNet program takes for
// its own, flushed to the disk, and renamed to its final name without
// replacing anything; then the directory itself is flushed, so that the new
// name survives a power loss before anything that depends on it is done.
#ifndef WIREPOST_NETMAIL_PUBLICATION_H_
#define WIREPOST_NETMAIL_PUBLICATION_H_

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/host.h"

namespace wirepost {

// A file being written under a temporary name PREFIXn.TMP in a directory,
// created exclusively under the first free n and held (host::File::
// CreateHeld) while it is written. It is deleted unless it was published,
// so a run that ends early leaves nothing behind; an interrupt removes it
// too. Only a run killed outright leaves it, for the next run to remove
// (RemoveAbandonedPendingFiles).
class PendingFile {
 public:
  PendingFile(std::string_view directory, std::string_view prefix);
  ~PendingFile();
  PendingFile(const PendingFile&) = delete;
  PendingFile& operator=(const PendingFile&) = delete;

  host::File& file() { return file_; }
  const std::string& name() const { return name_; }

  // Flushes and closes the file, renames it to the first name that nameFor
  // gives which nobody has taken meanwhile, and flushes the directory. Gives
  // the final name. nameFor is asked again after each rename that found its
  // name taken.
  std::string Publish(const std::function<std::string()>& nameFor);

 private:
  std::string directory_;
  std::string name_;
  host::File file_;
  bool published_ = false;
};

// Removes the files PREFIXn.TMP in directory that no running program holds:
// what runs killed outright left behind. A directory that does not exist
// holds none.
void RemoveAbandonedPendingFiles(std::string_view directory, std::string_view prefix);

// A run of this many free numbers ends the search for a message number.
inline constexpr std::uint32_t kFreeRunLength = 50;

// The smallest n from first on for which none of n .. n+49 is taken, from
// the names of the directory's entries ("12.MSG" or "12.msg" takes 12).
std::uint32_t FreeMessageNumber(const std::vector<std::string>& names, std::uint32_t first = 1);
// The same over one listing of the directory.
std::uint32_t FindFreeMessageNumber(std::string_view directory, std::uint32_t first = 1);

std::string MessageFileName(std::string_view directory, std::uint32_t number, bool lowerCase);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_PUBLICATION_H_
