// Says it started, then dies of an access violation that nothing handles:
// the program a test runs to prove that a crash under the test runner's
// Windows emulation ends with a failing status (Wine's debugger, when it is
// allowed to catch one, lets the process exit with 0).
#include <windows.h>

#include <cstdio>

int main() {
  std::fputs("started\n", stdout);
  std::fflush(stdout);
  ::RaiseException(EXCEPTION_ACCESS_VIOLATION, EXCEPTION_NONCONTINUABLE, 0, nullptr);
  return 0;
}
