// The operations a test build of a program lists with WIREPOST_FAULT_TRACE
// (tests/fault_injector.cc): one line each, "kind ordinal name", where the
// ordinal counts the operations of that kind.
#ifndef WIREPOST_TESTS_FAULT_TRACE_H_
#define WIREPOST_TESTS_FAULT_TRACE_H_

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tools/fixtures/files.h"

namespace wirepost::testing {

struct Operation {
  std::string kind;
  int ordinal = 0;
  std::string name;
};

inline std::vector<Operation> ReadTrace(const std::filesystem::path& trace) {
  std::vector<Operation> ops;
  std::istringstream in(fixtures::ReadBytes(trace));
  for (Operation op; in >> op.kind >> op.ordinal && std::getline(in >> std::ws, op.name);) ops.push_back(op);
  return ops;
}

}  // namespace wirepost::testing

#endif  // WIREPOST_TESTS_FAULT_TRACE_H_
