// How an action ended, for tests that expect a run to stop with an error.
#ifndef WIREPOST_TESTING_FATAL_ERRORS_H_
#define WIREPOST_TESTING_FATAL_ERRORS_H_

#include <functional>
#include <string>

#include "host/fatal_error.h"

namespace wirepost::testing {

// The run-time error number the action ended with; 0 when it ended normally
// or with a configuration error.
inline int ErrorNumberOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.number();
  }
  return 0;
}

// The message of a configuration error, "#n" for run-time error n, or ""
// when the action ended normally.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const FatalError& e) {
    return e.kind() == FatalError::Kind::kConfig ? e.message() : "#" + std::to_string(e.number());
  }
  return "";
}

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTING_FATAL_ERRORS_H_
