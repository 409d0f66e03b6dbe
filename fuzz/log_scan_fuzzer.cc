// The activity log as the bulletin generator scans it, whole and by line.
#include "bulletins/log_scan.h"
#include "fuzz/fuzz_files.h"
#include "host/fatal_error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  fuzz::EnterScratchDirectory();
  std::string_view bytes = fuzz::Bytes(data, size);
  LogTotals totals;
  try {
    ScanLogLine(bytes, totals);
  } catch (const FatalError&) {
  }
  fuzz::WriteFile("WIREPOST.LOG", bytes);
  try {
    ScanActivityLog();
  } catch (const FatalError&) {
  }
  return 0;
}
