// Working directories for tests. Both programs work in the current directory,
// so a test makes a fresh directory, changes into it and leaves nothing behind.
#ifndef WIREPOST_TESTING_TEMP_DIR_H_
#define WIREPOST_TESTING_TEMP_DIR_H_

#include <filesystem>
#include <string>

namespace wirepost::testing {

// The path as UTF-8 text, the form that the host layer's names and the
// programs' arguments take: path.string() goes through the ANSI code page on
// Windows, which cannot hold every name.
std::string Utf8(const std::filesystem::path& path);

// A new, empty directory under the system's temporary directory, removed
// with everything in it when the TempDir goes.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Makes directory the working directory until the ScopedChdir goes, then
// returns to the one before. Declare it after the TempDir it enters, so the
// directory is left before it is removed.
class ScopedChdir {
 public:
  explicit ScopedChdir(const std::filesystem::path& directory);
  ~ScopedChdir();
  ScopedChdir(const ScopedChdir&) = delete;
  ScopedChdir& operator=(const ScopedChdir&) = delete;

 private:
  std::filesystem::path previous_;
};

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_TEMP_DIR_H_
