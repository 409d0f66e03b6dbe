// The netmail directory and body file that the netmail writer's tests write
// messages from, shared by the tests every host runs and the POSIX-only ones.
#ifndef WIREPOST_GATEWAY_NETMAIL_TEST_H_
#define WIREPOST_GATEWAY_NETMAIL_TEST_H_

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gateway/netmail.h"
#include "testing/temp_dir.h"
#include "tools/fixtures/files.h"

namespace wirepost::netmail_test {

namespace fs = std::filesystem;

// The own address has a point and the gateway has none, so the default kludges are INTL and FMPT.
// Each call gives a new object that a test may change freely.
inline GatewayConfig Config() {
  GatewayConfig c;
  c.bbsName = "Sample BBS";
  c.ownAddressText = "1:234/567.8";
  c.ownAddress = {1, 234, 567, 8};
  c.gatewayAddressText = "1:1/31";
  c.gatewayAddress = {1, 1, 31, 0};
  c.netmailDir = "NETMAIL";
  return c;
}

// The leading colons select GoogleTest, because inside wirepost a plain "testing" means
// wirepost::testing.
class NetmailWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directory("NETMAIL"); }
  // Every message uses the same WPST1, so write one before making the next.
  OutgoingMessage Message(const std::string& body) {
    fixtures::WriteBytes("WPST1", "To: jdoe@example.com\r\n\r\n" + body);
    return {.sender = "Mike Waters", .address = "jdoe@example.com", .subject = "Lunch",
            .dateTime = "01-05-94 09:03:07", .tempFileName = "WPST1"};
  }
  std::vector<std::string> NetmailFiles() {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator("NETMAIL")) names.push_back(testing::Utf8(e.path().filename()));
    std::sort(names.begin(), names.end());
    return names;
  }
  // The text behind the fixed header; substr throws if the file is shorter than the header.
  std::string Text(const std::string& file) { return fixtures::ReadBytes("NETMAIL/" + file).substr(kNetmailHeaderSize); }

  wirepost::testing::TempDir dir_;
  // Declared after dir_ and so destroyed before it. It is constructed before SetUp runs, so the
  // relative name NETMAIL lands in the temporary directory.
  wirepost::testing::ScopedChdir cd_{dir_.path()};
  // Constructed before SetUp creates NETMAIL and before a test adds files to it.
  MessageNumbers numbers_{"NETMAIL", 1, false};
  const std::string kKludges = "\x01INTL 1:1/31 1:234/567.8\r\x01" "FMPT 8\r";
  const std::string kTagline = " * Sent via Wirepost from Sample BBS\r\n";
};

}  // namespace wirepost::netmail_test

#endif  // WIREPOST_GATEWAY_NETMAIL_TEST_H_
