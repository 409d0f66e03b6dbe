/*
 * Replaces a bulletin through a temporary file and a rename, with a guard object whose destructor
 * deletes the temporary file if an exception comes before the rename is done.
 */
#include "bulletins/bulletin_file.h"

#include "host/fatal_error.h"
#include "host/host.h"

namespace wirepost {
namespace {

// Removes the temporary file unless it became the bulletin; an interrupt
// removes it too.
class TemporaryBulletin {
 public:
  explicit TemporaryBulletin(std::string name) : name_(std::move(name)) { host::RemoveOnInterrupt(name_); }
  ~TemporaryBulletin() {
    if (!published_) host::DeleteFile(name_);
    host::ForgetOnInterrupt(name_);
  }
  TemporaryBulletin(const TemporaryBulletin&) = delete;
  TemporaryBulletin& operator=(const TemporaryBulletin&) = delete;
  const std::string& name() const { return name_; }
  void Published() {
    // From here the destructor must not delete the file.
    published_ = true;
    host::ForgetOnInterrupt(name_);
  }

 private:
  std::string name_;
  bool published_ = false;
};

}  // namespace

std::string TemporaryBulletinName(std::string_view fileName) {
  std::string name(fileName);
  // An empty name stays empty, since back() needs at least one character.
  if (!name.empty()) name.back() = '$';
  return name;
}

void WriteBulletinFile(std::string_view fileName, std::string_view bytes) {
  TemporaryBulletin temp(TemporaryBulletinName(fileName));
  {
    host::File file = host::File::Open(temp.name(), host::Access::kWrite, host::Sharing::kDenyNone,
                                       host::Disposition::kCreateTruncate);
    file.Write(bytes);
    file.Flush();
    // Closed before the rename, which some systems refuse for an open file.
    file.Close();
  }
  host::RenameReplacing(temp.name(), fileName);
  temp.Published();
}

}  // namespace wirepost
