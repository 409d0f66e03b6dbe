/*
 * Gives a fuzz process its own working directory and lays input files in it, aborting when the
 * directory or a file cannot be set up.
 */
#include "fuzz/fuzz_files.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace wirepost::fuzz {

void EnterScratchDirectory() {
  static bool entered = false;
  if (entered) return;
  std::string pattern = (std::filesystem::temp_directory_path() / "wirepost-fuzz-XXXXXX").string();
  // mkdtemp fills in the X's in place, so pattern then names the new directory for chdir.
  if (::mkdtemp(pattern.data()) == nullptr || ::chdir(pattern.c_str()) != 0) std::abort();
  entered = true;
}

void WriteFile(const char* name, std::string_view bytes) {
  std::FILE* f = std::fopen(name, "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

}  // namespace wirepost::fuzz
