// What every fuzz target shares: a private working directory (both programs
// read their files from the current directory) and a way to lay a file in it.
#ifndef WIREPOST_FUZZ_FUZZ_FILES_H_
#define WIREPOST_FUZZ_FUZZ_FILES_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace wirepost::fuzz {

// Makes a fresh directory under the temporary directory the working
// directory, once per process.
void EnterScratchDirectory();

void WriteFile(const char* name, std::string_view bytes);

inline std::string_view Bytes(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

}  // namespace wirepost::fuzz

#endif  // WIREPOST_FUZZ_FUZZ_FILES_H_
