// WIRESTAT.CFG, after a valid WIREPOST.CFG.
#include "bulletins/bulletin_config.h"
#include "fuzz/fuzz_files.h"
#include "host/fatal_error.h"
#include "netmail/gateway_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  fuzz::EnterScratchDirectory();
  // Written afresh on each run, so that no input depends on what an earlier one left behind.
  fuzz::WriteFile(kGatewayConfigFile, "The Sample Board BBS\r\nC:\\SF\r\n7\r\n1:234/567\r\n1:1/31\r\n");
  fuzz::WriteFile(kBulletinConfigFile, fuzz::Bytes(data, size));
  // FatalError is an accepted outcome for malformed input; another exception would escape and stop
  // the fuzzer.
  try {
    LoadBulletinConfig();
  } catch (const FatalError&) {
  }
  return 0;
}
