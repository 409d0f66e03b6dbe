// A stored message of any bytes, as wiregate send finds it in the directory
// of netmail for the gateway: taken apart and judged. What it sends must
// carry no control byte in the address or the sender's name, and a text's
// lines and kludges hold no line end of their own.
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_files.h"
#include "internet/outbound_netmail.h"
#include "netmail/stored_message.h"

namespace {

void Require(bool holds) {
  if (!holds) std::abort();
}

bool HasControlBytes(std::string_view text) {
  for (char c : text) {
    if (static_cast<unsigned char>(c) < 32) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace wirepost;
  static const GatewayConfig config = [] {
    GatewayConfig c;
    c.ownAddressText = "1:234/567";
    c.ownAddress = {1, 234, 567, 0};
    c.gatewayAddressText = "1:1/31";
    c.gatewayAddress = {1, 1, 31, 0};
    return c;
  }();
  static const InternetSettings internet = [] {
    InternetSettings s;
    s.domain = "bbs.example.org";
    return s;
  }();
  std::string_view bytes = fuzz::Bytes(data, size);
  MessageText text = SplitMessageText(bytes);
  for (const std::string& line : text.lines) {
    Require(line.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  }
  for (const std::string& kludge : text.kludges) {
    Require(kludge.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos);
  }
  NetmailReading reading = ReadOutboundNetmail(bytes, config, {}, internet);
  if (reading.verdict == Verdict::kSend) {
    const OutboundNetmail& n = reading.netmail;
    Require(!HasControlBytes(n.address) && !HasControlBytes(n.header.fromUserName));
    Require(n.header.fromUserName.find('@') == std::string::npos);
    Require(n.header.fromUserName.find_first_not_of(' ') != std::string::npos);
    Require(n.msgid.size() <= kMostKludgeLength);
  } else {
    Require(!reading.reason.empty());
  }
  return 0;
}
