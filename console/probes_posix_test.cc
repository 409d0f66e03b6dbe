/*
 * Checks the operating system probe of a POSIX host against a direct call of uname.
 */
#include <sys/utsname.h>

#include <algorithm>
#include <string>

#include <gtest/gtest.h>

#include "console/probes.h"

namespace wirepost {
namespace {

TEST(PosixProbesTest, TheSystemIsNamedByUname) {
  struct utsname name;
  ASSERT_EQ(::uname(&name), 0);
  Product system = ProbeOperatingSystem(HostDosServices());
  EXPECT_EQ(system.name, name.sysname);
  // The release's first two numbers, as "6.1" of "6.1.0-18-amd64".
  EXPECT_TRUE(std::string(name.release).starts_with(system.version)) << system.version;
  // The prefix check alone would also pass for an empty or uncut version.
  EXPECT_EQ(std::count(system.version.begin(), system.version.end(), '.'), 1) << system.version;
}

}  // namespace
}  // namespace wirepost
