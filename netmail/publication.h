// Publishing a file whole into a directory that other programs take files
// from (a netmail or inbound directory): they must never see half a file. The
// file is written under a temporary name that no FidoNet program takes for
// its own, flushed to the disk, and renamed to its final name without
// replacing anything; then the directory itself is flushed, so that the new
// name survives a power loss before anything that depends on it is done. A
// writer publishing several files flushes the directory once for all of
// them.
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

  // Flushes the file, renames it to the first name that nameFor gives which
  // nobody has taken meanwhile, closes it and flushes the directory. Gives
  // the final name. nameFor is asked again after each rename that found its
  // name taken.
  std::string Publish(const std::function<std::string()>& nameFor);
  // The same without the directory flush, for a writer that publishes a
  // group of files: the name is durable only once the writer has flushed the
  // directory (host::FlushDirectory), once for the whole group, and nothing
  // that depends on the name may be done before.
  std::string PublishInGroup(const std::function<std::string()>& nameFor);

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
// The same over one listing of the directory, for a writer of a single
// message; a writer of many keeps a MessageNumbers.
std::uint32_t FindFreeMessageNumber(std::string_view directory, std::uint32_t first = 1);

// The message numbers of one netmail directory as a run sees them. The
// directory is listed once, when the first number is asked for, and every
// number given out counts as taken from then on: the run renames a message
// to it, or the rename finds that someone else got there first. Since other
// programs may write into the directory meanwhile, the 50 names that make a
// number free are tested on the disk before it is given, in the case the run
// writes (the case that the setting for it makes the mailer's and tosser's
// own); the rename without replacing stays the last guard. When nobody else writes into the
// directory, the numbers are those of FreeMessageNumber over a fresh listing
// before each message, without a listing per message: beside thousands of
// messages a listing costs more than writing one.
class MessageNumbers {
 public:
  MessageNumbers(std::string directory, std::uint32_t first, bool lowerCase);

  // The smallest n, from first and from every number given before, for which
  // none of n .. n+49 is taken; n counts as taken afterwards.
  std::uint32_t FindFreeMessageNumber();

 private:
  // True when one of candidate_ .. candidate_+49 exists on the disk;
  // candidate_ is then moved past the highest of them.
  bool WindowTaken();

  std::string directory_;
  std::string_view extension_;
  std::uint64_t candidate_;
  bool listed_ = false;
  std::vector<std::uint64_t> taken_;  // the listing's numbers, sorted
  std::size_t nextTaken_ = 0;         // the first of them not below candidate_
  std::vector<std::string> probes_;
};

std::string MessageFileName(std::string_view directory, std::uint32_t number, bool lowerCase);

}  // namespace wirepost

#endif  // WIREPOST_NETMAIL_PUBLICATION_H_
