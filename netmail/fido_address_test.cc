#include "netmail/fido_address.h"

#include <gtest/gtest.h>

namespace wirepost {
namespace {

TEST(FidoAddressTest, TheCheckAndTheSplit) {
  struct Case {
    const char* text;
    std::optional<FidoAddress> address;
  } cases[] = {
      {"2:345/67", FidoAddress{2, 345, 67, 0}},
      {"2:345/67.8", FidoAddress{2, 345, 67, 8}},
      {" 2: 345/ 67", FidoAddress{2, 345, 67, 0}},
      {"2:345/67@fidonet", FidoAddress{2, 345, 67, 0}},
      {"a:1/2", FidoAddress{0, 1, 2, 0}},        // something stands before the colon
      {"1/2:3", FidoAddress{1, 3, 2, 0}},        // the order is not checked
      {"2:3.5/6", FidoAddress{2, 3, 6, 5}},      // the first "." gives the point
      {"1:-5/3", FidoAddress{1, -5, 3, 0}},
      {"1:32767/1", FidoAddress{1, 32767, 1, 0}},
      {"1:-32768/1", FidoAddress{1, -32768, 1, 0}},
      {"1:32768/1", std::nullopt},               // beyond 16 bits: not an address
      {"1:2/3.99999999999", std::nullopt},
      {":1/2", std::nullopt},
      {"1:2", std::nullopt},
      {"1/2", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseFidoAddress(c.text), c.address) << c.text;
}

}  // namespace
}  // namespace wirepost
