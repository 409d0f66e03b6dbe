// WIREPOST.CFG as the gateway loads it, and a FidoNet address by itself.
#include "fuzz/fuzz_files.h"
#include "host/fatal_error.h"
#include "netmail/gateway_config.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  fuzz::EnterScratchDirectory();
  std::string_view bytes = fuzz::Bytes(data, size);
  ParseFidoAddress(bytes);
  ConferenceText(bytes);
  fuzz::WriteFile(kGatewayConfigFile, bytes);
  try {
    LoadGatewayConfig();
  } catch (const FatalError&) {
  }
  return 0;
}
