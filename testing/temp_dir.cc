#include "testing/temp_dir.h"

#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

namespace wirepost::testing {

namespace fs = std::filesystem;

std::string Utf8(const fs::path& path) {
  std::u8string text = path.u8string();
  return {text.begin(), text.end()};
}

TempDir::TempDir() {
  // create_directory reports whether it made the directory, so a name that
  // another test process took meanwhile is simply passed over.
  std::random_device seed;
  std::mt19937_64 random(seed());
  const fs::path base = fs::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    fs::path candidate = base / ("wirepost-test-" + std::to_string(random()));
    if (fs::create_directory(candidate)) {
      path_ = fs::canonical(candidate);
      return;
    }
  }
  throw std::runtime_error("no fresh temporary directory under " + Utf8(base));
}

TempDir::~TempDir() {
  std::error_code ignored;  // a destructor cannot report; a leftover is harmless
  fs::remove_all(path_, ignored);
}

ScopedChdir::ScopedChdir(const fs::path& directory) : previous_(fs::current_path()) {
  fs::current_path(directory);
}

ScopedChdir::~ScopedChdir() {
  std::error_code ignored;
  fs::current_path(previous_, ignored);
}

}  // namespace wirepost::testing
