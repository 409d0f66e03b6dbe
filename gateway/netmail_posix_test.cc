#include <filesystem>

#include <gtest/gtest.h>

#include "gateway/netmail.h"
#include "gateway/netmail_test.h"
#include "host/fatal_error.h"

namespace wirepost {
namespace {

namespace fs = std::filesystem;
using netmail_test::Config;
using netmail_test::NetmailWriterTest;

TEST_F(NetmailWriterTest, AFailureHalfwayLeavesNothingInTheNetmailDirectory) {
  // A signature that fails to read once the message is half written.
  fs::create_symlink("/proc/self/mem", "WIREPOST.SIG");
  try {
    WriteNetmailMessage(Message("Hi"), Config(), {}, numbers_);
    FAIL() << "no error";
  } catch (const FatalError& e) {
    EXPECT_EQ(e.number(), 57);
  }
  EXPECT_TRUE(NetmailFiles().empty());
  EXPECT_TRUE(fs::exists("WPST1"));  // the body stays for the next run's export
}

}  // namespace
}  // namespace wirepost
