// A header record and its text blocks through extraction, and the address
// rewrites of its To-name and subject. The input is the record (its first
// 256 bytes) and then the text file.
#include <filesystem>

#include "fuzz/fuzz_files.h"
#include "gateway/message_base.h"
#include "gateway/outbound.h"
#include "host/fatal_error.h"
#include "host/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  constexpr std::size_t kRecord = 256;
  fuzz::EnterScratchDirectory();
  std::string_view bytes = fuzz::Bytes(data, size);
  std::string_view record = bytes.substr(0, kRecord);
  std::string_view text = bytes.size() > kRecord ? bytes.substr(kRecord) : std::string_view();
  fuzz::WriteFile("SFMSG07.PTR", record);
  fuzz::WriteFile("SFMSG07.DAT", text);
  GatewaySettings settings;
  RewriteAddress(record.substr(0, kRecord / 2), record.substr(std::min(record.size(), kRecord / 2)), settings);
  WithoutControlBytes(record);
  try {
    MessageBase base{".", "07"};
    HeaderFile headers(base.HeaderFileName());
    for (std::uint64_t i = 0; i < headers.RecordCount(); ++i) ExtractOutgoingMessage(headers, i, base, settings);
  } catch (const FatalError&) {
  }
  // Each extraction leaves its body file for the netmail writer.
  for (const auto& entry : std::filesystem::directory_iterator(".")) {
    if (entry.path().filename().string().starts_with("WPST")) std::filesystem::remove(entry.path());
  }
  return 0;
}
