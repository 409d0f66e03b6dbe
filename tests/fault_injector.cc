// The fault injector, linked only into the test builds of the programs
// (wirepost_faulty, wirestat_faulty): the shipped programs never read these
// variables, since this file is not in them.
//
//   WIREPOST_FAULT="write 5 ENOSPC"   the 5th write of the run fails with no
//                                     space; the kinds are open, create, read,
//                                     write, flush, rename and delete, the
//                                     errors ENOSPC, EIO and EACCES
//   WIREPOST_FAULT_TRACE=file         one line per file operation, "write 5
//                                     WIREPOST.LOG", appended as it happens
//
// The trace of a run without a fault lists every point a fault can hit.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "host/host.h"

namespace {

using wirepost::host::Fault;
using wirepost::host::FileOperation;

constexpr const char* kKindNames[] = {"open", "create", "read", "write", "flush", "rename", "delete"};
constexpr int kKinds = sizeof kKindNames / sizeof kKindNames[0];

struct Injector {
  int failKind = -1;
  long failOrdinal = 0;
  Fault failError = Fault::kNone;
  std::FILE* trace = nullptr;
  long counts[kKinds] = {};
};

Injector injector;

// The POSIX names, on every host: each host fails with its own code for them.
Fault FaultNamed(const char* name) {
  if (std::strcmp(name, "ENOSPC") == 0) return Fault::kDiskFull;
  if (std::strcmp(name, "EIO") == 0) return Fault::kDeviceError;
  if (std::strcmp(name, "EACCES") == 0) return Fault::kAccessDenied;
  return Fault::kNone;
}

Fault Hook(FileOperation operation, std::string_view dosName) {
  int kind = static_cast<int>(operation);
  long ordinal = ++injector.counts[kind];
  if (injector.trace != nullptr) {
    std::string line = std::string(kKindNames[kind]) + " " + std::to_string(ordinal) + " " +
                       std::string(dosName) + "\n";
    // Unbuffered, one write per line: a line is whole whenever the run ends.
    if (std::fwrite(line.data(), 1, line.size(), injector.trace) != line.size()) std::abort();
  }
  return kind == injector.failKind && ordinal == injector.failOrdinal ? injector.failError : Fault::kNone;
}

// A malformed request is a mistake in the test: it must not pass for a run
// without a fault.
[[noreturn]] void BadRequest(const char* request) {
  std::fprintf(stderr, "WIREPOST_FAULT: cannot understand \"%s\"\n", request);
  std::exit(125);
}

struct Installer {
  Installer() {
    if (const char* trace = std::getenv("WIREPOST_FAULT_TRACE")) {
      // Binary: the trace's lines end in LF on every host.
      injector.trace = std::fopen(trace, "ab");
      if (injector.trace == nullptr) BadRequest(trace);
      std::setvbuf(injector.trace, nullptr, _IONBF, 0);
    }
    if (const char* request = std::getenv("WIREPOST_FAULT")) {
      char kind[16], error[16];
      if (std::sscanf(request, "%15s %ld %15s", kind, &injector.failOrdinal, error) != 3) {
        BadRequest(request);
      }
      for (int k = 0; k < kKinds; ++k) {
        if (std::strcmp(kind, kKindNames[k]) == 0) injector.failKind = k;
      }
      injector.failError = FaultNamed(error);
      if (injector.failKind < 0 || injector.failOrdinal < 1 || injector.failError == Fault::kNone) {
        BadRequest(request);
      }
    }
    wirepost::host::InstallFaultHook(Hook);
  }
};

Installer installer;

}  // namespace
