// The one rule for a test that needs something of the host beyond the build
// (a running mail system, a checker in another language, root): on a
// developer's machine that lacks it the test is skipped and says why; under
// CI (the environment variable CI is set) it fails instead, because CI
// installs everything the tests need and a skip there would hide a broken
// set-up behind a green run.
#ifndef WIREPOST_TESTING_HOST_REQUIREMENT_H_
#define WIREPOST_TESTING_HOST_REQUIREMENT_H_

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace wirepost::testing {

inline bool RunningUnderCi() { return std::getenv("CI") != nullptr; }

}  // namespace wirepost::testing

// In a test body (it returns from it): `missing` is an
// std::optional<std::string>, the reason the host cannot serve the test, or
// nothing when it can.
#define WIREPOST_REQUIRE_HOST(missing)                                                          \
  do {                                                                                          \
    if (const std::optional<std::string> wirepostMissing = (missing)) {                         \
      if (::wirepost::testing::RunningUnderCi()) FAIL() << *wirepostMissing << " (CI is set)"; \
      GTEST_SKIP() << *wirepostMissing;                                                         \
    }                                                                                           \
  } while (false)

#endif  // WIREPOST_TESTING_HOST_REQUIREMENT_H_
