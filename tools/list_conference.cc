// Lists the gateway's conference as the gateway sees it, run from the gateway
// directory (where WIREPOST.CFG and WIREPOST.INI are): one line per record
// with its flags, names and subject, shown in UTF-8.
#include <cstdio>
#include <string>

#include "console/cp437.h"
#include "console/error_exit.h"
#include "console/settings.h"
#include "gateway/gateway_config.h"
#include "gateway/message_base.h"

namespace wirepost {
namespace {

void ListConference() {
  LoadSettings();
  GatewayConfig config = LoadGatewayConfig();
  MessageBase base{FindMessageDirectory(config.spitfireDir), config.conference};
  std::printf("Message directory: %s\n", Cp437ToUtf8(base.directory).c_str());
  std::printf("Header file:       %s\n\n", Cp437ToUtf8(base.HeaderFileName()).c_str());
  HeaderFile headers(base.HeaderFileName());
  std::printf("%5s %4s %6s  %-22s %-28s %s\n", "rec", "sent", "second", "from", "to", "subject");
  for (std::uint64_t i = 0; i < headers.RecordCount(); ++i) {
    std::printf("%5llu %4u %6u  %-22s %-28s %s\n", static_cast<unsigned long long>(i),
                ReadHeaderByte(headers, i, kSentFlagOffset),
                ReadHeaderByte(headers, i, kSecondFlagOffset),
                Cp437ToUtf8(ReadHeaderString(headers, i, kFromNameOffset)).c_str(),
                Cp437ToUtf8(ReadHeaderString(headers, i, kToNameOffset)).c_str(),
                Cp437ToUtf8(ReadHeaderString(headers, i, kSubjectOffset)).c_str());
  }
}

}  // namespace
}  // namespace wirepost

int main() { return wirepost::InstallErrorTrap("LISTCONF", wirepost::ListConference); }
