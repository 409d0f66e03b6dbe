// What only the Windows probes report: the Windows version.
#include <optional>
#include <regex>

#include <gtest/gtest.h>

#include "console/probes.h"

namespace wirepost {
namespace {

TEST(WindowsProbesTest, TheOperatingSystemIsWindowsByItsVersion) {
  std::optional<Product> system = HostDosServices().NativeSystem();
  ASSERT_TRUE(system.has_value());
  EXPECT_EQ(system->name, "Windows");
  // major.minor.build, as the ver command shows it.
  EXPECT_TRUE(std::regex_match(system->version, std::regex(R"(\d+\.\d+\.\d+)"))) << system->version;
}

}  // namespace
}  // namespace wirepost
