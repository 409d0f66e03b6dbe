// The NAMECAS2 name routines.
#include <vector>

#include "fuzz/fuzz_files.h"
#include "netmail/namecas2.h"

// The results are dropped, so an input can fail only by a crash, a hang, a sanitizer report or an
// escaping exception.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  std::string_view bytes = fuzz::Bytes(data, size);
  ProperCaseName(bytes);
  IsLowerInitial(bytes);
  std::vector<char> text(bytes.begin(), bytes.end());
  CapitalizeWords(text);
  return 0;
}
