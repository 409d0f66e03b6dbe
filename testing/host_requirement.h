// The one rule for a test that needs something of the host beyond the build
// (a mail system, a tosser, a checker in another language, root): on a
// developer's machine that lacks it the test is skipped and says why; under
// CI (the environment variable CI set and not empty) it fails instead,
// because CI installs everything the tests need and a skip there would hide
// a broken set-up behind a green run.
#ifndef WIREPOST_TESTING_HOST_REQUIREMENT_H_
#define WIREPOST_TESTING_HOST_REQUIREMENT_H_

#include <cstdlib>
#include <string>

#include <gtest/gtest.h>

namespace wirepost::testing {

inline bool RunningUnderCi() {
  const char* ci = std::getenv("CI");
  return ci != nullptr && *ci != '\0';
}

}  // namespace wirepost::testing

// In a test body or SetUp (it returns from it): `missing` is a std::string,
// the reason the host cannot serve the test, empty when it can.
#define WIREPOST_REQUIRE_HOST(missing)                                                          \
  do {                                                                                          \
    if (const std::string wirepostMissing = (missing); !wirepostMissing.empty()) {              \
      if (::wirepost::testing::RunningUnderCi()) FAIL() << wirepostMissing << " (CI is set)";   \
      GTEST_SKIP() << wirepostMissing;                                                          \
    }                                                                                           \
  } while (false)

#endif  // WIREPOST_TESTING_HOST_REQUIREMENT_H_
